/*
 * Builds the crew list of a workspace: the owner, the joined members and, for managers, the open
 * invitations. Rows of crew_members and crew_invites go through the same rosterEntry, so both
 * lists have entries of one shape. What a caller sees depends on the access looked up first: the
 * owner and captains get full entries, others only their own in full and the rest cut down by
 * rosterEntryForCrew. Nothing is written, and all queries run within one withDatabase call.
 */
#include "cloud/functions/crew_roster.h"

#include "cloud/functions/crew_arguments.h"
#include "cloud/functions/crew_invite_lifetime.h"
#include "cloud/functions/crew_member_fields.h"
#include "cloud/functions/crew_workspace_access.h"

#include <set>

namespace pelorin::cloud {

namespace {

Json rosterText(const SqlValue& value)
{
    // A missing value stays null in the answer, so a client can tell it from an empty text.
    return value.isNull() ? Json(nullptr) : Json(value.toText().toStdString());
}

// One roster entry from a member or invitation row.
Json rosterEntry(const Row& row, bool active)
{
    // Columns are read by name, so both queries in roster must select every name used here; the
    // member query renames uid to id for this reason.
    Json entry = Json::object();
    entry["id"] = row["id"].toText().toStdString();
    entry["role"] = row["role"].toText().toStdString();
    entry["active"] = active;
    entry["crewTitle"] = rosterText(row["crew_title"]);
    entry["customCrewTitle"] = rosterText(row["custom_crew_title"]);
    entry["permissions"] = storedCrewPermissions(row["permissions"].toText());
    entry["email"] = rosterText(row["email"]);
    entry["firstName"] = rosterText(row["first_name"]);
    entry["lastName"] = rosterText(row["last_name"]);
    entry["phone"] = rosterText(row["phone"]);
    entry["revision"] = row["revision"].toInt();
    return entry;
}

// What an ordinary member is shown of another member: enough to name them on the muster list,
// not their phone or their access.
Json rosterEntryForCrew(const Json& entry)
{
    // A list of what is shown, not of what is hidden: a field added to rosterEntry stays hidden
    // from ordinary members until it is named here too.
    static const std::set<std::string> shownKeys = {"id",   "firstName", "lastName",        "email",
                                                    "role", "crewTitle", "customCrewTitle", "active"};
    Json shown = Json::object();
    for (const auto& [key, value] : entry.items()) {
        if (shownKeys.contains(key))
            shown[key] = value;
    }
    return shown;
}

} // namespace

Json CrewRoster::roster(const VerifiedCaller& caller, const Json& data)
{
    const QString workspaceId = crewTextArgument(data, "boatId");
    return m_store.withDatabase([&](Database& db) {
        const CrewWorkspaceAccess access = crewCallerAccess(db, workspaceId, caller);
        const bool manager = access.owner || access.captain;
        const SqlValue ownerUid = db.scalar(QStringLiteral("SELECT owner_uid FROM crew_workspaces WHERE id = ?"),
                                            {workspaceId});

        Json members = Json::array();
        // The owner's entry is built from the workspace row and always comes first. It carries no
        // revision, names or permissions, so a reader must not expect the fields of the other
        // entries.
        members.push_back(Json{{"id", ownerUid.toText().toStdString()}, {"role", "owner"}, {"active", true}});
        const Rows joined = db.query(
            QStringLiteral(
                "SELECT uid AS id, role, crew_title, custom_crew_title, permissions, email, first_name, last_name,"
                " phone, revision FROM crew_members WHERE workspace_id = ? ORDER BY created_ms, uid"),
            {workspaceId});
        for (const Row& row : joined) {
            Json entry = rosterEntry(row, true);
            // Members get their own entry whole, with its permissions and revision, even when they
            // manage nobody.
            const bool self = row["id"].toText() == caller.uid;
            members.push_back(manager || self ? std::move(entry) : rosterEntryForCrew(entry));
        }

        Json invites = Json::array();
        // Others get an empty list, not a missing one, so the answer has the same shape for every
        // caller.
        if (manager) {
            const Rows pending = db.query(
                QStringLiteral(
                    "SELECT id, role, crew_title, custom_crew_title, permissions, email, first_name, last_name, phone,"
                    " revision FROM crew_invites WHERE workspace_id = ? AND status = 'pending' AND created_ms >= ?"
                    " ORDER BY created_ms, id"),
                {workspaceId, crewInviteOpenSinceMs()});
            // Invitations created before the time crewInviteOpenSinceMs gives are left out even
            // though their status still reads pending.
            for (const Row& row : pending)
                invites.push_back(rosterEntry(row, false));
        }
        return Json{{"members", members}, {"invites", invites}};
    });
}

} // namespace pelorin::cloud
