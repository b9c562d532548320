#pragma once

namespace pelorin::routes {

// The local directory of marine services; no arguments.
inline constexpr char kMarineServices[] = "marineServices";

} // namespace pelorin::routes
