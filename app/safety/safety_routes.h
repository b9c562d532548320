#pragma once

namespace pelorin {

// The muster list's route.
void registerSafetyRoutes();

} // namespace pelorin
