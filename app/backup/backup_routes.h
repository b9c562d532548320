#pragma once

namespace pelorin {

// Registers the backup pages on the root navigator.
void registerBackupRoutes();

} // namespace pelorin
