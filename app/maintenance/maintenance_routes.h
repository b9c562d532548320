#pragma once

namespace pelorin {

// The maintenance screen's route.
void registerMaintenanceRoutes();

} // namespace pelorin
