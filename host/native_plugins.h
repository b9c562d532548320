#pragma once

#include "platform/engine/engine_api.h"

namespace pelorin {

// Registers the native plugins on the engine, always in the same order; the geolocation, PDF
// and printing plugins come from deferredModule at their first call.
void registerNativePlugins(engine::ChannelRegistry& registry, const QString& deferredModule);

} // namespace pelorin
