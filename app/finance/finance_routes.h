#pragma once

namespace pelorin {

// The companies screen by name, and its tile in the dashboard's side menu.
void registerFinanceRoutes();

} // namespace pelorin
