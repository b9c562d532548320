#pragma once

namespace pelorin {

// The safety area's routes: the muster list and the medical kit's pages.
void registerSafetyRoutes();

} // namespace pelorin
