#pragma once

namespace pelorin {

// The equipment services area's routes.
void registerEquipmentServicesRoutes();

} // namespace pelorin
