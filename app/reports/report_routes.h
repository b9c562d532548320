#pragma once

namespace pelorin {

// Registers the report screens' routes and the dashboard's "Boat report" tile.
void registerReportRoutes();

} // namespace pelorin
