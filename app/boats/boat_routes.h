#pragma once

namespace pelorin {

// Registers the fleet's and the boats' pages on the root navigator and their tiles in the
// section table.
void registerBoatRoutes();

} // namespace pelorin
