#pragma once

#include "app/ui/route_names.h"

namespace pelorin::routes {

// A boat's muster list: BoatPageArguments (its language is not read).
inline constexpr char kMusterList[] = "musterList";

} // namespace pelorin::routes
