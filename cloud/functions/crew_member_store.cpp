/*
 * Moves people between three tables: active members, revisions kept for removed members, and notes
 * about deleted workspaces. Joining takes up a kept revision and clears it; revoking writes it.
 * When a workspace is deleted, noteCrewWorkspaceDeleted must run before forgetCrewMembers, since
 * it finds the people to tell in the rows the other removes. Nothing here opens a transaction, so
 * functions with several statements need the caller's to stay whole.
 */
#include "cloud/functions/crew_member_store.h"

#include "cloud/server_support.h"

namespace pelorin::cloud {

bool crewMemberExists(Database& db, const QString& workspaceId, const QString& uid)
{
    return !db.scalar(QStringLiteral("SELECT 1 FROM crew_members WHERE workspace_id = ? AND uid = ?"),
                      {workspaceId, uid})
                .isNull();
}

// A newcomer starts at revision 1. Someone revoked at revision 4 had 5 kept and comes back at 6,
// so no number from the earlier membership is valid again.
void joinCrewMember(Database& db, const Row& invite, const QString& uid, qint64 nowMs)
{
    const QString workspaceId = invite["workspace_id"].toText();
    const SqlValue revoked = db.scalar(
        QStringLiteral("SELECT revision FROM crew_revoked_members WHERE workspace_id = ? AND uid = ?"),
        {workspaceId, uid});
    db.execute(
        QStringLiteral(
            "INSERT INTO crew_members (workspace_id, uid, role, permissions, crew_title, custom_crew_title,"
            " created_ms, revision, email, first_name, last_name, phone) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {workspaceId, uid, invite["role"], invite["permissions"], invite["crew_title"], invite["custom_crew_title"],
         nowMs, revoked.isNull() ? qint64(1) : revoked.toInt() + 1, invite["email"], invite["first_name"],
         invite["last_name"], invite["phone"]});
    // The kept revision may go only after it was read above; from here the member's own row
    // carries the count on.
    db.execute(QStringLiteral("DELETE FROM crew_revoked_members WHERE workspace_id = ? AND uid = ?"),
               {workspaceId, uid});
}

void revokeCrewMember(Database& db, const QString& workspaceId, const QString& uid, qint64 revision, qint64 nowMs)
{
    db.execute(QStringLiteral("DELETE FROM crew_members WHERE workspace_id = ? AND uid = ?"), {workspaceId, uid});
    // Stores one more than the member's last revision and replaces a row that is already there.
    db.execute(
        QStringLiteral("INSERT INTO crew_revoked_members (workspace_id, uid, revision, revoked_ms) VALUES (?, ?, ?, ?)"
                       " ON CONFLICT (workspace_id, uid) DO UPDATE SET revision = excluded.revision,"
                       " revoked_ms = excluded.revoked_ms"),
        {workspaceId, uid, revision + 1, nowMs});
}

// The last statement numbers each affected member's notes from the newest down and deletes those
// past 100. A member with 100 notes who gets a newer one has 101, and the oldest, at position 101,
// goes.
void noteCrewWorkspaceDeleted(Database& db, const QString& workspaceId, qint64 nowMs)
{
    // 720 hours are 2,592,000,000 ms, more than a signed 32-bit integer holds, hence the 64-bit
    // type.
    const qint64 lifetimeMs = std::chrono::milliseconds(kCrewDeletionNoteLifetime).count();
    // Clears old notes of all users, not just of this workspace's members. A note exactly as old
    // as the lifetime stays, which matches the bound in crewDeletedWorkspaceDigests.
    db.execute(QStringLiteral("DELETE FROM crew_deleted_memberships WHERE deleted_ms < ?"), {nowMs - lifetimeMs});
    const QString digest = QString::fromStdString(server::sha256Hex(workspaceId.toStdString()));
    db.execute(QStringLiteral("INSERT OR REPLACE INTO crew_deleted_memberships (uid, workspace_digest, deleted_ms)"
                              " SELECT uid, ?, ? FROM crew_members WHERE workspace_id = ?"),
               {digest, nowMs, workspaceId});
    // No more is kept for a member than a listing can tell, however many boats went.
    db.execute(
        QStringLiteral("DELETE FROM crew_deleted_memberships WHERE rowid IN (SELECT rowid FROM ("
                       "SELECT rowid, ROW_NUMBER() OVER (PARTITION BY uid ORDER BY deleted_ms DESC, rowid DESC)"
                       " AS position FROM crew_deleted_memberships"
                       " WHERE uid IN (SELECT uid FROM crew_members WHERE workspace_id = ?)) WHERE position > ?)"),
        {workspaceId, qint64(kCrewDeletionNotesListed)});
}

std::vector<QString> crewDeletedWorkspaceDigests(Database& db, const QString& uid, qint64 nowMs)
{
    const qint64 lifetimeMs = std::chrono::milliseconds(kCrewDeletionNoteLifetime).count();
    // The age is tested again because old notes are cleared only when some workspace is deleted,
    // so stale ones can still be in the table.
    const Rows rows = db.query(
        QStringLiteral("SELECT workspace_digest FROM crew_deleted_memberships"
                       " WHERE uid = ? AND deleted_ms >= ? ORDER BY deleted_ms DESC, rowid DESC LIMIT ?"),
        {uid, nowMs - lifetimeMs, qint64(kCrewDeletionNotesListed)});
    std::vector<QString> workspaces;
    for (const Row& row : rows)
        workspaces.push_back(row["workspace_digest"].toText());
    return workspaces;
}

void forgetCrewMembers(Database& db, const QString& workspaceId)
{
    db.execute(QStringLiteral("DELETE FROM crew_members WHERE workspace_id = ?"), {workspaceId});
    db.execute(QStringLiteral("DELETE FROM crew_revoked_members WHERE workspace_id = ?"), {workspaceId});
}

} // namespace pelorin::cloud
