#pragma once

#include "app/ui/route_names.h"

namespace pelorin::routes {

// The crew's task checklist of a boat: BoatPageArguments.
inline constexpr char kCrewTasks[] = "crewTasks";

} // namespace pelorin::routes
