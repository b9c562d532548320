#pragma once

#include "platform/engine/engine_api.h"

#include <QGeoPositionInfoSource>
#include <QVariantMap>

namespace pelorin::plugins {

// What the geolocation channel answers for a fix: coordinates, timestamp (ms since the
// epoch, UTC) and the optional measurements, null when the source did not give them.
QVariantMap positionToMap(const QGeoPositionInfo& position);

// The failure answered for a positioning source's error.
engine::ChannelFailure positionFailure(QGeoPositionInfoSource::Error error);

} // namespace pelorin::plugins
