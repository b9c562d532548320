#pragma once

#include "app/ui/route_names.h"
#include <QString>
#include <QVariantMap>
#include <optional>

namespace pelorin::routes {

// The VHF channel guide; no arguments.
inline constexpr char kVhfChannels[] = "vhfChannels";
// The collision regulations index; no arguments.
inline constexpr char kColregs[] = "colregs";

} // namespace pelorin::routes
