#pragma once

#include "platform/engine/engine_api.h"

#include <functional>

class QGeoPositionInfoSource;
class QObject;

namespace pelorin::plugins {

// Each function registers one native plugin's channel(s) on the engine's registry
// (names in platform/engine/channel_names.h).

void registerDocumentDatabasePlugin(engine::ChannelRegistry& registry);
void registerFilePickerPlugin(engine::ChannelRegistry& registry);
void registerAppCheckPlugin(engine::ChannelRegistry& registry);
void registerAuthenticationPlugin(engine::ChannelRegistry& registry);
void registerCloudCorePlugin(engine::ChannelRegistry& registry);

// Makes a positioning source per request; null when the computer has none. The default is
// the system's source.
using PositionSourceFactory = std::function<QGeoPositionInfoSource*(QObject* parent)>;
void registerGeolocationPlugin(engine::ChannelRegistry& registry, PositionSourceFactory factory = {});

void registerPdfPlugin(engine::ChannelRegistry& registry);
void registerPrintingPlugin(engine::ChannelRegistry& registry);
void registerAlertSoundPlugin(engine::ChannelRegistry& registry);
void registerSharePlugin(engine::ChannelRegistry& registry);
void registerUrlLauncherPlugin(engine::ChannelRegistry& registry);

} // namespace pelorin::plugins
