#pragma once

namespace pelorin {

// Registers every area's pages on the root navigator and their dashboard tiles, so that
// screens open one another by route name.
void registerAppRoutes();

} // namespace pelorin
