#pragma once

namespace pelorin {

// The maintenance screen's and the boat configuration's routes.
void registerMaintenanceRoutes();

} // namespace pelorin
