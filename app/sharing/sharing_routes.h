#pragma once

namespace pelorin {

// The sharing area's routes.
void registerSharingRoutes();

} // namespace pelorin
