#pragma once

#include "app/ui/route_names.h"

namespace pelorin::routes {

// A boat's report: BoatPageArguments.
inline constexpr char kReports[] = "reports";

} // namespace pelorin::routes
