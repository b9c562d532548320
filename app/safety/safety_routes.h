#pragma once

namespace pelorin {

// The safety area's routes: the emergency hub, the muster list, the medical kit's pages, the
// VHF channel guide and the collision regulations index.
void registerSafetyRoutes();

} // namespace pelorin
