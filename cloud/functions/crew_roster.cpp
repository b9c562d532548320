#include "cloud/functions/crew_roster.h"

#include "cloud/callable_error.h"
#include "cloud/functions/crew_arguments.h"

#include <set>

namespace pelorin::cloud {

namespace {

Json rosterText(const SqlValue& value)
{
    return value.isNull() ? Json(nullptr) : Json(value.toText().toStdString());
}

Json rosterPermissions(const SqlValue& stored)
{
    const Json permissions = Json::parse(stored.toText().toStdString(), nullptr, false);
    return permissions.is_object() ? permissions : Json::object();
}

// One roster entry from a row holding the invitation's columns.
Json rosterEntry(const Row& row, bool active)
{
    Json entry = Json::object();
    entry["id"] = row["id"].toText().toStdString();
    entry["role"] = row["role"].toText().toStdString();
    entry["active"] = active;
    entry["crewTitle"] = rosterText(row["crew_title"]);
    entry["customCrewTitle"] = rosterText(row["custom_crew_title"]);
    entry["permissions"] = rosterPermissions(row["permissions"]);
    entry["email"] = rosterText(row["email"]);
    entry["firstName"] = rosterText(row["first_name"]);
    entry["lastName"] = rosterText(row["last_name"]);
    entry["phone"] = rosterText(row["phone"]);
    return entry;
}

// What an ordinary member is shown of another member: enough to name them on the muster list,
// not their phone or their access.
Json rosterEntryForCrew(const Json& entry)
{
    static const std::set<std::string> shownKeys = {"id", "firstName", "lastName", "email", "role", "crewTitle",
                                                     "customCrewTitle", "active"};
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
        const Rows access = db.query(
            QStringLiteral("SELECT w.owner_uid, w.owner_uid = ?2 AS owner, m.uid IS NOT NULL AS member, m.role"
                           " FROM crew_workspaces w LEFT JOIN crew_members m ON m.workspace_id = w.id AND m.uid = ?2"
                           " WHERE w.id = ?1"),
            {workspaceId, caller.uid});
        // An unknown workspace is refused like a foreign one: strangers learn nothing.
        if (access.empty() || (access.front()["owner"].toInt() == 0 && access.front()["member"].toInt() == 0))
            throw CallableError(CallableStatus::PermissionDenied, "Only the owner and the crew can read the roster.");
        const bool owner = access.front()["owner"].toInt() != 0;
        const bool manager = owner || access.front()["role"].toText() == QLatin1String("captain");

        Json members = Json::array();
        members.push_back(Json{{"id", access.front()["owner_uid"].toText().toStdString()}, {"role", "owner"}, {"active", true}});
        // The contact fields come from the newest invitation the member accepted.
        const Rows joined = db.query(
            QStringLiteral("SELECT m.uid AS id, m.role, m.crew_title, m.custom_crew_title, m.permissions, i.email,"
                           " i.first_name, i.last_name, i.phone FROM crew_members m"
                           " LEFT JOIN crew_invites i ON i.id = (SELECT id FROM crew_invites WHERE workspace_id = m.workspace_id"
                           " AND answered_uid = m.uid AND status = 'accepted' ORDER BY answered_ms DESC, id DESC LIMIT 1)"
                           " WHERE m.workspace_id = ? ORDER BY m.created_ms, m.uid"),
            {workspaceId});
        for (const Row& row : joined) {
            Json entry = rosterEntry(row, true);
            const bool self = row["id"].toText() == caller.uid;
            members.push_back(manager || self ? std::move(entry) : rosterEntryForCrew(entry));
        }

        Json invites = Json::array();
        if (owner) {
            const Rows pending = db.query(
                QStringLiteral("SELECT id, role, crew_title, custom_crew_title, permissions, email, first_name, last_name, phone"
                               " FROM crew_invites WHERE workspace_id = ? AND status = 'pending' ORDER BY created_ms, id"),
                {workspaceId});
            for (const Row& row : pending)
                invites.push_back(rosterEntry(row, false));
        }
        return Json{{"members", members}, {"invites", invites}};
    });
}

} // namespace pelorin::cloud
