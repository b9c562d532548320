/*
 * Carries out the changes a manager makes to existing invitations and members. Each method reads
 * its arguments first, then in one transaction obtains the caller's manager access, loads the
 * entry as it is stored, applies the manager rules to it and writes last, so a refusal comes
 * before the entry is touched. Changes to a member must also name the revision they were based on.
 * Success returns an empty object, so a client has to read the new state separately.
 */
#include "cloud/functions/crew_membership_changes.h"

#include "cloud/callable_error.h"
#include "cloud/functions/crew_arguments.h"
#include "cloud/functions/crew_invite_lifetime.h"
#include "cloud/functions/crew_manager_rules.h"
#include "cloud/functions/crew_member_fields.h"
#include "cloud/functions/crew_member_store.h"
#include "cloud/functions/crew_workspace_access.h"
#include "cloud/server_support.h"

namespace pelorin::cloud {

namespace {

// Blank optional fields are stored as NULL, so a query has one form of "not given" to look for.
SqlValue membershipTextOrNull(const QString& text)
{
    return text.isEmpty() ? SqlValue() : SqlValue(text);
}

// Writes the map as the JSON text that storedCrewPermissions reads back.
QString membershipPermissions(const CrewMemberFields& fields)
{
    return QString::fromStdString(fields.permissions.dump());
}

// The pending invitation's role and map; NOT_FOUND for any other id. An expired one is refused
// unless it is only to be removed.
enum class ExpiredInvite { Refused, Taken };
// Expiry follows from created_ms and does not change the status, so a row can be 'pending' and
// expired at once; that is why the age is tested apart from the query. Matching the workspace as
// well keeps a manager of one boat from reaching another boat's invitation by its id.
Row pendingCrewInvite(Database& db, const QString& workspaceId, const QString& inviteId, ExpiredInvite expired)
{
    const Rows rows = db.query(QStringLiteral("SELECT role, permissions, created_ms FROM crew_invites WHERE id = ?"
                                              " AND workspace_id = ? AND status = 'pending'"),
                               {inviteId, workspaceId});
    if (rows.empty())
        throw CallableError(CallableStatus::NotFound, "Invitation not found.");
    if (expired == ExpiredInvite::Refused && !crewInviteOpen(rows.front()["created_ms"].toInt()))
        throw CallableError(CallableStatus::FailedPrecondition,
                            "This invitation has expired. Invite the e-mail again.");
    return rows.front();
}

// The member's role, map and revision at the revision the change was read at.
Row currentCrewMember(Database& db, const CrewWorkspaceAccess& manager, const QString& memberId, qint64 revision)
{
    // The owner is tested before the member rows, so naming him gives PERMISSION_DENIED and not a
    // misleading NOT_FOUND.
    const SqlValue ownerUid = db.scalar(QStringLiteral("SELECT owner_uid FROM crew_workspaces WHERE id = ?"),
                                        {manager.workspaceId});
    if (memberId == ownerUid.toText())
        throw CallableError(CallableStatus::PermissionDenied, "The owner's entry cannot be changed.");
    const Rows rows = db.query(
        QStringLiteral("SELECT role, permissions, revision FROM crew_members WHERE workspace_id = ? AND uid = ?"),
        {manager.workspaceId, memberId});
    if (rows.empty())
        throw CallableError(CallableStatus::NotFound, "Crew member not found.");
    // Guards against overwriting a change the caller has not seen. If two managers both read
    // revision 7, the first to save raises it to 8 and the second, still sending 7, is told to
    // refresh.
    if (rows.front()["revision"].toInt() != revision)
        throw CallableError(CallableStatus::FailedPrecondition, "This crew member changed. Refresh the roster.");
    return rows.front();
}

} // namespace

Json CrewMembershipChanges::updateInvite(const VerifiedCaller& caller, const Json& data)
{
    const QString workspaceId = crewTextArgument(data, "boatId");
    const QString inviteId = crewTextArgument(data, "inviteId");
    // The update replaces every field, so a client must send the full entry: an optional field
    // left out clears the stored one.
    const CrewMemberFields fields = crewMemberFields(data, CrewPermissionMapShape::EveryKey);
    m_store.inTransaction([&](Database& db) {
        const CrewWorkspaceAccess manager = crewManagerAccess(db, workspaceId, caller);
        const Row invite = pendingCrewInvite(db, workspaceId, inviteId, ExpiredInvite::Refused);
        // Compares with the rights stored now, not with what the client believes they are. A
        // captain may resend as true a right he lacks if the entry already has it, but not if it
        // is stored as false.
        requireCrewManagerMaySet(manager, invite["role"].toText(), fields,
                                 storedCrewPermissions(invite["permissions"].toText()));
        // The id alone is enough here, since pendingCrewInvite matched it to the workspace in this
        // transaction. created_ms stays as it was, so editing an invitation does not extend its
        // seven days.
        db.execute(
            QStringLiteral("UPDATE crew_invites SET role = ?, first_name = ?, last_name = ?, phone = ?, crew_title = ?,"
                           " custom_crew_title = ?, permissions = ?, revision = revision + 1 WHERE id = ?"),
            {fields.role, membershipTextOrNull(fields.firstName), membershipTextOrNull(fields.lastName),
             membershipTextOrNull(fields.phone), membershipTextOrNull(fields.crewTitle),
             membershipTextOrNull(fields.customCrewTitle), membershipPermissions(fields), inviteId});
    });
    return Json::object();
}

Json CrewMembershipChanges::cancelInvite(const VerifiedCaller& caller, const Json& data)
{
    const QString workspaceId = crewTextArgument(data, "boatId");
    const QString inviteId = crewTextArgument(data, "inviteId");
    m_store.inTransaction([&](Database& db) {
        const CrewWorkspaceAccess manager = crewManagerAccess(db, workspaceId, caller);
        // An expired invitation can still be cancelled. One that is no longer pending is
        // NOT_FOUND, so this cannot undo a membership that came from it.
        requireCrewManagerMayRemove(
            manager, pendingCrewInvite(db, workspaceId, inviteId, ExpiredInvite::Taken)["role"].toText());
        // The row is deleted, not marked, so a second cancel of the same id finds nothing and is
        // refused.
        db.execute(QStringLiteral("DELETE FROM crew_invites WHERE id = ?"), {inviteId});
    });
    return Json::object();
}

Json CrewMembershipChanges::updateMember(const VerifiedCaller& caller, const Json& data)
{
    const QString workspaceId = crewTextArgument(data, "boatId");
    const QString memberId = crewTextArgument(data, "memberId");
    const qint64 revision = crewRevisionArgument(data);
    const CrewMemberFields fields = crewMemberFields(data, CrewPermissionMapShape::EveryKey);
    m_store.inTransaction([&](Database& db) {
        const CrewWorkspaceAccess manager = crewManagerAccess(db, workspaceId, caller);
        // Loading the member also tests the owner and the revision, so it has to come before the
        // rules and the write.
        const Row member = currentCrewMember(db, manager, memberId, revision);
        requireCrewManagerMaySet(manager, member["role"].toText(), fields,
                                 storedCrewPermissions(member["permissions"].toText()));
        // Raising the revision makes every copy read before this change stale. The e-mail is not
        // among the columns set, so it stays as it was when the member joined.
        db.execute(
            QStringLiteral("UPDATE crew_members SET role = ?, first_name = ?, last_name = ?, phone = ?, crew_title = ?,"
                           " custom_crew_title = ?, permissions = ?, revision = revision + 1"
                           " WHERE workspace_id = ? AND uid = ?"),
            {fields.role, membershipTextOrNull(fields.firstName), membershipTextOrNull(fields.lastName),
             membershipTextOrNull(fields.phone), membershipTextOrNull(fields.crewTitle),
             membershipTextOrNull(fields.customCrewTitle), membershipPermissions(fields), workspaceId, memberId});
    });
    return Json::object();
}

Json CrewMembershipChanges::revokeMember(const VerifiedCaller& caller, const Json& data)
{
    const QString workspaceId = crewTextArgument(data, "boatId");
    const QString memberId = crewTextArgument(data, "memberId");
    const qint64 revision = crewRevisionArgument(data);
    m_store.inTransaction([&](Database& db) {
        const CrewWorkspaceAccess manager = crewManagerAccess(db, workspaceId, caller);
        // The role tested is the stored one, so a captain cannot remove another captain, or
        // himself.
        requireCrewManagerMayRemove(manager, currentCrewMember(db, manager, memberId, revision)["role"].toText());
        // The revision sent was just found equal to the stored one, so it can be passed on as the
        // current value. Removing a member at revision 4 keeps 5.
        revokeCrewMember(db, workspaceId, memberId, revision, server::nowMs());
    });
    return Json::object();
}

} // namespace pelorin::cloud
