#include "cloud/functions/crew_invitations.h"

#include "cloud/callable_error.h"
#include "cloud/functions/crew_arguments.h"
#include "cloud/functions/crew_permission_keys.h"
#include "cloud/standins/vendor_http.h"

#include <QRegularExpression>

namespace pelorin::cloud {

namespace {

QString normalisedEmail(const QString& email)
{
    return email.trimmed().toLower();
}

QString inviteeEmail(const Json& data)
{
    const QString email = normalisedEmail(crewTextArgument(data, "email"));
    static const QRegularExpression shape(QStringLiteral("^[^@\\s]+@[^@\\s]+$"));
    if (!shape.match(email).hasMatch())
        throw CallableError(CallableStatus::InvalidArgument, "email is not an e-mail address.");
    return email;
}

// The permission map as stored: an object of crew permission keys, each true or false.
QString invitePermissions(const Json& data)
{
    const auto it = data.find("permissions");
    if (it == data.end() || it->is_null())
        return QStringLiteral("{}");
    if (!it->is_object())
        throw CallableError(CallableStatus::InvalidArgument, "permissions must be an object.");
    for (const auto& [key, value] : it->items()) {
        if (!value.is_boolean() || !isCrewPermissionKey(key))
            throw CallableError(CallableStatus::InvalidArgument, "permissions must map names to true or false.");
    }
    return QString::fromStdString(it->dump());
}

SqlValue textOrNull(const QString& text)
{
    return text.isEmpty() ? SqlValue() : SqlValue(text);
}

Json jsonTextOrNull(const SqlValue& value)
{
    return value.isNull() ? Json(nullptr) : Json(value.toText().toStdString());
}

// The caller's e-mail, only when the token vouches for it.
QString verifiedEmail(const VerifiedCaller& caller)
{
    const QString email = normalisedEmail(caller.email);
    if (email.isEmpty() || !caller.emailVerified)
        throw CallableError(CallableStatus::FailedPrecondition, "Verify your e-mail address to see crew invitations.");
    return email;
}

void requireWorkspaceOwner(Database& db, const QString& workspaceId, const QString& uid)
{
    const Rows rows = db.query(
        QStringLiteral("SELECT w.owner_uid = ?2 AS owner, EXISTS (SELECT 1 FROM crew_members m WHERE m.workspace_id = w.id"
                       " AND m.uid = ?2) AS member FROM crew_workspaces w WHERE w.id = ?1"),
        {workspaceId, uid});
    // Strangers learn nothing about workspaces they have no part in.
    if (rows.empty() || (rows.front()["owner"].toInt() == 0 && rows.front()["member"].toInt() == 0))
        throw CallableError(CallableStatus::NotFound, "Shared boat not found.");
    if (rows.front()["owner"].toInt() == 0)
        throw CallableError(CallableStatus::PermissionDenied, "Only the owner can invite crew.");
}

} // namespace

CrewInvitations::CrewInvitations(CloudStore& store) : m_store(store)
{
    m_store.withDatabase([](Database& db) {
        db.executeScript(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS crew_invites ("
            " id TEXT PRIMARY KEY, workspace_id TEXT NOT NULL, owner_uid TEXT NOT NULL, owner_email TEXT NOT NULL,"
            " email TEXT NOT NULL, role TEXT NOT NULL, first_name TEXT, last_name TEXT, phone TEXT, crew_title TEXT,"
            " custom_crew_title TEXT, permissions TEXT NOT NULL, status TEXT NOT NULL, answered_uid TEXT,"
            " created_ms INTEGER NOT NULL, answered_ms INTEGER);"
            "CREATE INDEX IF NOT EXISTS crew_invites_email ON crew_invites (email, status);"
            "CREATE INDEX IF NOT EXISTS crew_invites_owner ON crew_invites (owner_uid, status);"));
    });
}

Json CrewInvitations::invite(const VerifiedCaller& caller, const Json& data)
{
    const QString workspaceId = crewTextArgument(data, "boatId");
    const QString email = inviteeEmail(data);
    const QString role = crewTextArgument(data, "role");
    if (role == QLatin1String("owner"))
        throw CallableError(CallableStatus::InvalidArgument, "A workspace has one owner.");
    const QString permissions = invitePermissions(data);
    const QString firstName = optionalCrewName(data, "firstName");
    const QString lastName = optionalCrewName(data, "lastName");
    const QString phone = optionalCrewText(data, "phone");
    const QString crewTitle = optionalCrewText(data, "crewTitle");
    const QString customCrewTitle = optionalCrewText(data, "customCrewTitle");
    m_store.inTransaction([&](Database& db) {
        requireWorkspaceOwner(db, workspaceId, caller.uid);
        if (email == normalisedEmail(caller.email))
            throw CallableError(CallableStatus::FailedPrecondition, "You cannot invite yourself.");
        const SqlValue pending = db.scalar(
            QStringLiteral("SELECT id FROM crew_invites WHERE workspace_id = ? AND email = ? AND status = 'pending'"),
            {workspaceId, email});
        if (!pending.isNull())
            throw CallableError(CallableStatus::AlreadyExists, "An invitation to this e-mail is already pending.");
        db.execute(QStringLiteral("INSERT INTO crew_invites (id, workspace_id, owner_uid, owner_email, email, role, first_name,"
                                  " last_name, phone, crew_title, custom_crew_title, permissions, status, created_ms)"
                                  " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'pending', ?)"),
                   {QStringLiteral("i_") + QString::fromStdString(vendor::randomBase64Url(18)), workspaceId, caller.uid,
                    normalisedEmail(caller.email), email, role, textOrNull(firstName), textOrNull(lastName),
                    textOrNull(phone), textOrNull(crewTitle), textOrNull(customCrewTitle), permissions, vendor::nowMs()});
    });
    return Json::object();
}

Json CrewInvitations::listInvites(const VerifiedCaller& caller)
{
    const QString email = verifiedEmail(caller);
    const Rows rows = m_store.withDatabase([&](Database& db) {
        return db.query(QStringLiteral("SELECT i.id, w.name, i.owner_email, i.role, i.permissions FROM crew_invites i"
                                       " JOIN crew_workspaces w ON w.id = i.workspace_id"
                                       " WHERE i.email = ? AND i.status = 'pending' ORDER BY i.created_ms, i.id"),
                        {email});
    });
    Json invites = Json::array();
    for (const Row& row : rows) {
        Json invite = Json::object();
        invite["id"] = row["id"].toText().toStdString();
        invite["boatName"] = row["name"].toText().toStdString();
        invite["ownerEmail"] = row["owner_email"].toText().toStdString();
        invite["role"] = row["role"].toText().toStdString();
        invite["permissions"] = Json::parse(row["permissions"].toText().toStdString());
        invites.push_back(std::move(invite));
    }
    return Json{{"invites", invites}};
}

Json CrewInvitations::answer(const VerifiedCaller& caller, const Json& data, bool accept)
{
    const QString inviteId = crewTextArgument(data, "inviteId");
    const QString email = verifiedEmail(caller);
    m_store.inTransaction([&](Database& db) {
        const Rows rows = db.query(QStringLiteral("SELECT * FROM crew_invites WHERE id = ? AND email = ?"), {inviteId, email});
        // Someone else's invitation is answered as if it did not exist.
        if (rows.empty())
            throw CallableError(CallableStatus::NotFound, "Invitation not found.");
        const Row& invite = rows.front();
        if (invite["status"].toText() != QLatin1String("pending"))
            throw CallableError(CallableStatus::FailedPrecondition, "The invitation has already been answered.");
        const QString workspaceId = invite["workspace_id"].toText();
        if (accept) {
            if (invite["owner_uid"].toText() == caller.uid)
                throw CallableError(CallableStatus::FailedPrecondition, "You already own this boat.");
            db.execute(QStringLiteral("INSERT INTO crew_members (workspace_id, uid, role, permissions, crew_title,"
                                      " custom_crew_title, created_ms) VALUES (?, ?, ?, ?, ?, ?, ?)"
                                      " ON CONFLICT (workspace_id, uid) DO UPDATE SET role = excluded.role,"
                                      " permissions = excluded.permissions, crew_title = excluded.crew_title,"
                                      " custom_crew_title = excluded.custom_crew_title"),
                       {workspaceId, caller.uid, invite["role"], invite["permissions"], invite["crew_title"],
                        invite["custom_crew_title"], vendor::nowMs()});
        }
        db.execute(QStringLiteral("UPDATE crew_invites SET status = ?, answered_uid = ?, answered_ms = ? WHERE id = ?"),
                   {accept ? QStringLiteral("accepted") : QStringLiteral("declined"), caller.uid, vendor::nowMs(), inviteId});
    });
    return Json::object();
}

Json CrewInvitations::listInviteResponses(const VerifiedCaller& caller)
{
    const Rows rows = m_store.withDatabase([&](Database& db) {
        return db.query(QStringLiteral("SELECT i.status, i.email, w.name, i.crew_title FROM crew_invites i"
                                       " JOIN crew_workspaces w ON w.id = i.workspace_id"
                                       " WHERE i.owner_uid = ? AND i.status <> 'pending' ORDER BY i.answered_ms, i.id"),
                        {caller.uid});
    });
    Json responses = Json::array();
    for (const Row& row : rows) {
        Json response = Json::object();
        response["status"] = row["status"].toText().toStdString();
        response["email"] = row["email"].toText().toStdString();
        response["boatName"] = row["name"].toText().toStdString();
        response["crewTitle"] = jsonTextOrNull(row["crew_title"]);
        responses.push_back(std::move(response));
    }
    return Json{{"responses", responses}};
}

void CrewInvitations::forgetWorkspace(Database& db, const QString& workspaceId)
{
    db.execute(QStringLiteral("DELETE FROM crew_invites WHERE workspace_id = ?"), {workspaceId});
}

} // namespace pelorin::cloud
