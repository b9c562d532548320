#pragma once

#include "platform/engine/engine_api.h"

namespace pelorin::plugins {

// The geolocation, PDF, printing and alert sound plugins stand on Qt's positioning, PDF,
// printing and multimedia libraries, which the window does not need before its first frame. They are built as a module
// of their own that the program loads at the first call on one of their channels.

// The module's one entry: registers its plugins on the registry.
using DeferredPluginsEntry = void (*)(engine::ChannelRegistry* registry);
inline constexpr const char* kDeferredPluginsEntrySymbol = "pelorin_register_deferred_plugins";

// Puts stand-ins on their channels. The first call on any of them loads the module at
// modulePath, whose plugins take the channels over, and passes the call on. A module that
// cannot be loaded answers every call "missing-plugin", naming the reason.
void registerDeferredPlugins(engine::ChannelRegistry& registry, const QString& modulePath);

} // namespace pelorin::plugins
