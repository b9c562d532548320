#pragma once

#include "platform/engine/engine_api.h"

#include <QDateTime>
#include <QString>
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

// Makes a positioning source per request; null when the computer has none.
using PositionSourceFactory = std::function<QGeoPositionInfoSource*(QObject* parent)>;
// Where the geolocation plugin reads positions; every member left empty takes its default.
struct GeolocationSources {
    PositionSourceFactory system; // the system's location service
    std::function<QString()> setting; // the position source setting (position_source.h), read per request
    std::function<QDateTime()> replayClock; // the moment a recorded position is replayed (UTC)
};
void registerGeolocationPlugin(engine::ChannelRegistry& registry, GeolocationSources sources = {});

void registerPdfPlugin(engine::ChannelRegistry& registry);
void registerPrintingPlugin(engine::ChannelRegistry& registry);
void registerAlertSoundPlugin(engine::ChannelRegistry& registry);
void registerSharePlugin(engine::ChannelRegistry& registry);
void registerUrlLauncherPlugin(engine::ChannelRegistry& registry);

} // namespace pelorin::plugins
