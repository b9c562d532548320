#pragma once

#include "app/core/json_value.h"
#include <QString>
#include <QVariantMap>
#include <optional>
#include <vector>

namespace pelorin::routes {

// The local directory of marine services; no arguments.
inline constexpr char kMarineServices[] = "marineServices";

} // namespace pelorin::routes
