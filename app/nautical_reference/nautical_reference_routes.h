#pragma once

namespace pelorin {

// The nautical reference area's routes.
void registerNauticalReferenceRoutes();

} // namespace pelorin
