#pragma once

#include "app/core/json_value.h"
#include "app/ui/route_names.h"

#include <QVariantMap>

namespace pelorin::routes {

// The crew's task checklist of a boat: BoatPageArguments.
inline constexpr char kCrewTasks[] = "crewTasks";
// The members and shared tasks of one workspace: CrewBoatArguments.
inline constexpr char kCrewBoat[] = "crewBoat";

} // namespace pelorin::routes

namespace pelorin {

// workspace: the crew function's listBoats entry; the two sections are switched on apart.
struct CrewBoatArguments {
    JsonValue workspace = JsonValue::object();
    bool showMembers = false;
    bool showTasks = false;

    QVariantMap toMap() const;
    static CrewBoatArguments fromMap(const QVariantMap& map);
    bool operator==(const CrewBoatArguments&) const = default;
};

} // namespace pelorin
