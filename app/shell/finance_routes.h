#pragma once

namespace pelorin {

// The companies, personal finances and boat finances screens by name, and their tiles in the
// dashboard's side menu.
void registerFinanceRoutes();

} // namespace pelorin
