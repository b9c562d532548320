#pragma once

namespace pelorin {

// The medical kit area's routes.
void registerMedicalKitRoutes();

} // namespace pelorin
