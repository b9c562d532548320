#pragma once

#include "platform/engine/engine_api.h"

namespace pelorin {

// Registers the native plugins on the engine, always in the same order.
void registerNativePlugins(engine::ChannelRegistry& registry);

} // namespace pelorin
