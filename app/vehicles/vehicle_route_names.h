#pragma once

namespace pelorin::routes {

// The owner's road vehicles. No arguments.
inline constexpr char kMyVehicles[] = "myVehicles";

} // namespace pelorin::routes
