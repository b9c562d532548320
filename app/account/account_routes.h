#pragma once

namespace pelorin {

// Registers the account's pages on the root navigator.
void registerAccountRoutes();

} // namespace pelorin
