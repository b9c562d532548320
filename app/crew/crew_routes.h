#pragma once

namespace pelorin {

// The crew tasks screen's and the crew boat screen's routes, and the side-menu tile.
void registerCrewRoutes();

} // namespace pelorin
