#include "cloud/functions/crew_member_store.h"

namespace pelorin::cloud {

void createCrewMemberTables(Database& db)
{
    db.executeScript(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS crew_members ("
        " workspace_id TEXT NOT NULL, uid TEXT NOT NULL, role TEXT NOT NULL, permissions TEXT NOT NULL,"
        " crew_title TEXT, custom_crew_title TEXT, created_ms INTEGER NOT NULL, PRIMARY KEY (workspace_id, uid));"
        "CREATE TABLE IF NOT EXISTS crew_revoked_members ("
        " workspace_id TEXT NOT NULL, uid TEXT NOT NULL, revision INTEGER NOT NULL, revoked_ms INTEGER NOT NULL,"
        " PRIMARY KEY (workspace_id, uid));"));
    // Data folders from before member changes gain the revision and the contact fields, which
    // until then were read from the newest invitation the member accepted.
    if (db.tableColumns(QStringLiteral("crew_members")).contains(QStringLiteral("revision")))
        return;
    db.executeScript(QStringLiteral(
        "ALTER TABLE crew_members ADD COLUMN revision INTEGER NOT NULL DEFAULT 1;"
        "ALTER TABLE crew_members ADD COLUMN email TEXT;"
        "ALTER TABLE crew_members ADD COLUMN first_name TEXT;"
        "ALTER TABLE crew_members ADD COLUMN last_name TEXT;"
        "ALTER TABLE crew_members ADD COLUMN phone TEXT;"));
    if (!db.tableColumns(QStringLiteral("crew_invites")).isEmpty())
        db.executeScript(QStringLiteral(
            "UPDATE crew_members SET (email, first_name, last_name, phone) = (SELECT i.email, i.first_name, i.last_name,"
            " i.phone FROM crew_invites i WHERE i.workspace_id = crew_members.workspace_id AND i.answered_uid = crew_members.uid"
            " AND i.status = 'accepted' ORDER BY i.answered_ms DESC, i.id DESC LIMIT 1);"));
}

bool crewMemberExists(Database& db, const QString& workspaceId, const QString& uid)
{
    return !db.scalar(QStringLiteral("SELECT 1 FROM crew_members WHERE workspace_id = ? AND uid = ?"), {workspaceId, uid})
                .isNull();
}

void joinCrewMember(Database& db, const Row& invite, const QString& uid, qint64 nowMs)
{
    const QString workspaceId = invite["workspace_id"].toText();
    const SqlValue revoked = db.scalar(
        QStringLiteral("SELECT revision FROM crew_revoked_members WHERE workspace_id = ? AND uid = ?"), {workspaceId, uid});
    db.execute(QStringLiteral("INSERT INTO crew_members (workspace_id, uid, role, permissions, crew_title, custom_crew_title,"
                              " created_ms, revision, email, first_name, last_name, phone) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {workspaceId, uid, invite["role"], invite["permissions"], invite["crew_title"], invite["custom_crew_title"], nowMs,
                revoked.isNull() ? qint64(1) : revoked.toInt() + 1, invite["email"], invite["first_name"],
                invite["last_name"], invite["phone"]});
    db.execute(QStringLiteral("DELETE FROM crew_revoked_members WHERE workspace_id = ? AND uid = ?"), {workspaceId, uid});
}

void revokeCrewMember(Database& db, const QString& workspaceId, const QString& uid, qint64 revision, qint64 nowMs)
{
    db.execute(QStringLiteral("DELETE FROM crew_members WHERE workspace_id = ? AND uid = ?"), {workspaceId, uid});
    db.execute(QStringLiteral("INSERT INTO crew_revoked_members (workspace_id, uid, revision, revoked_ms) VALUES (?, ?, ?, ?)"
                              " ON CONFLICT (workspace_id, uid) DO UPDATE SET revision = excluded.revision,"
                              " revoked_ms = excluded.revoked_ms"),
               {workspaceId, uid, revision + 1, nowMs});
}

void forgetCrewMembers(Database& db, const QString& workspaceId)
{
    db.execute(QStringLiteral("DELETE FROM crew_members WHERE workspace_id = ?"), {workspaceId});
    db.execute(QStringLiteral("DELETE FROM crew_revoked_members WHERE workspace_id = ?"), {workspaceId});
}

} // namespace pelorin::cloud
