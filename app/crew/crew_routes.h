#pragma once

namespace pelorin {

// The crew screens' routes (tasks, crew boat, crew and access, workspace hub), and the side-menu tile.
void registerCrewRoutes();

} // namespace pelorin
