#pragma once

#include "app/core/json_value.h"
#include "app/ui/route_names.h"

#include <QVariantMap>

namespace pelorin::routes {

// The crew's task checklist of a boat: BoatPageArguments.
inline constexpr char kCrewTasks[] = "crewTasks";
// The members and shared tasks of one workspace: CrewBoatArguments.
inline constexpr char kCrewBoat[] = "crewBoat";
// The user's invitations and workspaces, and enabling one boat's workspace: CrewAccessArguments.
inline constexpr char kCrewAccess[] = "crewAccess";
// The hub of one own boat's workspace: CrewWorkspaceArguments.
inline constexpr char kCrewWorkspace[] = "crewWorkspace";
// Publishing, previewing and exporting one workspace's shared data: CrewWorkspaceArguments.
inline constexpr char kSharedBoatManagement[] = "sharedBoatManagement";

} // namespace pelorin::routes

namespace pelorin {

// workspace: the crew function's listBoats entry; the two sections are switched on apart.
// preview: the owner looks through a member's eyes; workspace is then the member's record
// (read rights only) and stays so across loads.
struct CrewBoatArguments {
    JsonValue workspace = JsonValue::object();
    bool showMembers = false;
    bool showTasks = false;
    bool preview = false;

    QVariantMap toMap() const;
    static CrewBoatArguments fromMap(const QVariantMap& map);
    bool operator==(const CrewBoatArguments&) const = default;
};

// boatUuid empty: no personal boat, so nothing to enable.
struct CrewAccessArguments {
    QString boatUuid;
    QString boatName;

    QVariantMap toMap() const;
    static CrewAccessArguments fromMap(const QVariantMap& map);
    bool operator==(const CrewAccessArguments&) const = default;
};

// workspace: the listBoats entry; boatId: the linked personal boat, 0 for none. The boat itself is
// read where it is shown, since crew sits below the boat records.
struct CrewWorkspaceArguments {
    JsonValue workspace = JsonValue::object();
    qint64 boatId = 0;

    QVariantMap toMap() const;
    static CrewWorkspaceArguments fromMap(const QVariantMap& map);
    bool operator==(const CrewWorkspaceArguments&) const = default;
};

} // namespace pelorin
