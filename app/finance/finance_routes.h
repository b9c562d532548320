#pragma once

namespace pelorin {

// The companies and personal finances screens by name, and their tiles in the dashboard's side
// menu.
void registerFinanceRoutes();

} // namespace pelorin
