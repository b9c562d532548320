#pragma once

namespace pelorin {

// The maritime cv area's routes.
void registerMaritimeCvRoutes();

} // namespace pelorin
