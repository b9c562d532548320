#pragma once

namespace pelorin {

// The crew tasks screen's route and its side-menu tile.
void registerCrewRoutes();

} // namespace pelorin
