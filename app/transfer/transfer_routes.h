#pragma once

namespace pelorin {

// Registers the boat transfer hub on the root navigator.
void registerTransferRoutes();

} // namespace pelorin
