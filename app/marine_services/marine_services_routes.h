#pragma once

namespace pelorin {

// The marine services area's routes.
void registerMarineServicesRoutes();

} // namespace pelorin
