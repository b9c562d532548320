/*
 * Carries an invitation from sending to answer as one row whose status moves from pending to
 * accepted or declined, and no further. Expiry is not written to the row: the queries and the
 * answer compare its creation time with the current limit, so an expired row still says pending.
 * Sender and invitee are matched differently, the invitee by a verified e-mail and the sender by
 * uid. Addresses pass through the same normalisation before they are stored or compared, and the
 * checks before a write share its transaction.
 */
#include "cloud/functions/crew_invitations.h"

#include "cloud/callable_error.h"
#include "cloud/functions/crew_arguments.h"
#include "cloud/functions/crew_invite_lifetime.h"
#include "cloud/functions/crew_manager_rules.h"
#include "cloud/functions/crew_member_fields.h"
#include "cloud/functions/crew_member_store.h"
#include "cloud/functions/crew_workspace_access.h"
#include "cloud/server_support.h"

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
    // Only a rough shape: one @ with something on both sides and no white space. "a@b" passes,
    // "a@b@c" and "@b" do not. The pattern is built once and reused.
    static const QRegularExpression shape(QStringLiteral("^[^@\\s]+@[^@\\s]+$"));
    if (!shape.match(email).hasMatch())
        throw CallableError(CallableStatus::InvalidArgument, "email is not an e-mail address.");
    return email;
}

// Optional fields left empty are stored as NULL, which jsonTextOrNull turns into a JSON null when
// a title is read back.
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

} // namespace

CrewInvitations::CrewInvitations(CloudStore& store) : m_store(store)
{
}

Json CrewInvitations::invite(const VerifiedCaller& caller, const Json& data)
{
    const QString workspaceId = crewTextArgument(data, "boatId");
    const QString email = inviteeEmail(data);
    // The shape of the request is checked before the transaction. Whether this manager may grant
    // these rights depends on his own access, so that follows inside it.
    const CrewMemberFields fields = crewMemberFields(data, CrewPermissionMapShape::SomeKeys);
    m_store.inTransaction([&](Database& db) {
        const CrewWorkspaceAccess manager = crewManagerAccess(db, workspaceId, caller);
        requireCrewManagerMaySet(manager, QStringLiteral("crew"), fields, Json::object());
        if (email == normalisedEmail(caller.email))
            throw CallableError(CallableStatus::FailedPrecondition, "You cannot invite yourself.");
        // An invitation would only ever change who the person already is on board.
        const SqlValue member = db.scalar(
            QStringLiteral("SELECT 1 FROM crew_members WHERE workspace_id = ? AND email = ?"
                           " UNION ALL SELECT 1 FROM crew_workspaces WHERE id = ? AND owner_email = ?"),
            {workspaceId, email, workspaceId, email});
        if (!member.isNull())
            throw CallableError(CallableStatus::AlreadyExists, "This e-mail already belongs to a member of this boat.");
        // The time limit belongs to the test: an invitation sent eight days ago still has the
        // status pending but no longer counts, so the person can be invited again without the old
        // row being touched.
        const SqlValue pending = db.scalar(
            QStringLiteral("SELECT id FROM crew_invites WHERE workspace_id = ? AND email = ? AND status = 'pending'"
                           " AND created_ms >= ?"),
            {workspaceId, email, crewInviteOpenSinceMs()});
        if (!pending.isNull())
            throw CallableError(CallableStatus::AlreadyExists, "An invitation to this e-mail is already pending.");
        // The owner_uid and owner_email columns take the sender, who may be a captain and not the
        // boat's owner. listInviteResponses finds a sender's invitations by this uid, so it must
        // stay the caller's.
        db.execute(QStringLiteral(
                       "INSERT INTO crew_invites (id, workspace_id, owner_uid, owner_email, email, role, first_name,"
                       " last_name, phone, crew_title, custom_crew_title, permissions, status, created_ms)"
                       " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'pending', ?)"),
                   {QStringLiteral("i_") + QString::fromStdString(server::randomBase64Url(18)), workspaceId, caller.uid,
                    normalisedEmail(caller.email), email, fields.role, textOrNull(fields.firstName),
                    textOrNull(fields.lastName), textOrNull(fields.phone), textOrNull(fields.crewTitle),
                    textOrNull(fields.customCrewTitle), QString::fromStdString(fields.permissions.dump()),
                    server::nowMs()});
    });
    return Json::object();
}

Json CrewInvitations::listInvites(const VerifiedCaller& caller)
{
    const QString email = verifiedEmail(caller);
    // The boat's name comes from the workspace at the time of reading, so a renamed boat shows its
    // new name. The id settles the order of invitations created in the same millisecond.
    const Rows rows = m_store.withDatabase([&](Database& db) {
        // The boat's owner, also on an invitation a captain sent.
        return db.query(
            QStringLiteral("SELECT i.id, w.name, COALESCE(w.owner_email, '') AS owner_email, i.role, i.permissions"
                           " FROM crew_invites i"
                           " JOIN crew_workspaces w ON w.id = i.workspace_id"
                           " WHERE i.email = ? AND i.status = 'pending' AND i.created_ms >= ?"
                           " ORDER BY i.created_ms, i.id"),
            {email, crewInviteOpenSinceMs()});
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
        // Both id and e-mail have to match, so knowing an id is not enough to answer the
        // invitation.
        const Rows rows = db.query(QStringLiteral("SELECT * FROM crew_invites WHERE id = ? AND email = ?"),
                                   {inviteId, email});
        // Someone else's invitation is answered as if it did not exist.
        if (rows.empty())
            throw CallableError(CallableStatus::NotFound, "Invitation not found.");
        const Row& invite = rows.front();
        // Comes before the expiry test, so an old invitation that was answered in time is reported
        // as answered and not as expired. It also keeps a second answer from overwriting the
        // first.
        if (invite["status"].toText() != QLatin1String("pending"))
            throw CallableError(CallableStatus::FailedPrecondition, "The invitation has already been answered.");
        if (!crewInviteOpen(invite["created_ms"].toInt()))
            throw CallableError(CallableStatus::FailedPrecondition, "This invitation has expired. Ask for a new one.");
        // Only accepting depends on who the caller already is on board. Declining goes straight to
        // the status change, so an owner or member can still turn down an invitation that reached
        // him.
        if (accept) {
            // Whoever sent it, the workspace's owner never joins his own crew.
            const SqlValue ownerUid = db.scalar(QStringLiteral("SELECT owner_uid FROM crew_workspaces WHERE id = ?"),
                                                {invite["workspace_id"]});
            if (ownerUid.toText() == caller.uid)
                throw CallableError(CallableStatus::FailedPrecondition, "You already own this boat.");
            // A member keeps the role and rights given to him; an invitation never rewrites them.
            if (crewMemberExists(db, invite["workspace_id"].toText(), caller.uid))
                throw CallableError(CallableStatus::FailedPrecondition, "You are already a member of this boat.");
            joinCrewMember(db, invite, caller.uid, server::nowMs());
        }
        // Reached only when nothing above has thrown: a refused acceptance leaves the invitation
        // pending, and it can still be declined. The time set here is what listInviteResponses
        // sorts by.
        db.execute(
            QStringLiteral("UPDATE crew_invites SET status = ?, answered_uid = ?, answered_ms = ? WHERE id = ?"),
            {accept ? QStringLiteral("accepted") : QStringLiteral("declined"), caller.uid, server::nowMs(), inviteId});
    });
    return Json::object();
}

Json CrewInvitations::listInviteResponses(const VerifiedCaller& caller)
{
    const Rows rows = m_store.withDatabase([&](Database& db) {
        // An invitation that expired without an answer keeps the status pending, so it does not
        // show up here as a response.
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

// Deletes answered invitations as well as pending ones, so the senders' lists of responses lose
// this workspace's entries too.
void CrewInvitations::forgetWorkspace(Database& db, const QString& workspaceId)
{
    db.execute(QStringLiteral("DELETE FROM crew_invites WHERE workspace_id = ?"), {workspaceId});
}

} // namespace pelorin::cloud
