#pragma once

#include "app/ui/route_names.h"

namespace pelorin::routes {

// A boat's muster list: BoatPageArguments (its language is not read).
inline constexpr char kMusterList[] = "musterList";
// The VHF channel guide; no arguments.
inline constexpr char kVhfChannels[] = "vhfChannels";
// The collision regulations index; no arguments.
inline constexpr char kColregs[] = "colregs";

} // namespace pelorin::routes
