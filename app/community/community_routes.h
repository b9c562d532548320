#pragma once

namespace pelorin {

// The community's pages reached by name; once at start.
void registerCommunityRoutes();

} // namespace pelorin
