/*
 * Turns what Qt's positioning classes deliver into the values the geolocation channel answers: a
 * fix becomes a map, a source error becomes a failure with a code and a message. Both conversions
 * depend on their argument alone and keep no state.
 */
#include "platform/plugins/position_answer.h"

#include <QGeoCoordinate>
#include <cmath>

namespace pelorin::plugins {

namespace {

// An invalid QVariant marks a missing measurement, so a speed of 0 stays distinct from no speed at
// all.
QVariant attribute(const QGeoPositionInfo& position, QGeoPositionInfo::Attribute which)
{
    return position.hasAttribute(which) ? QVariant(position.attribute(which)) : QVariant();
}

} // namespace

QVariantMap positionToMap(const QGeoPositionInfo& position)
{
    const QGeoCoordinate coordinate = position.coordinate();
    // A fix without height has NaN as its altitude, which goes out as null; latitude and longitude
    // are passed on unchecked.
    return {
        {QStringLiteral("latitude"), coordinate.latitude()},
        {QStringLiteral("longitude"), coordinate.longitude()},
        {QStringLiteral("accuracy"), attribute(position, QGeoPositionInfo::HorizontalAccuracy)},
        {QStringLiteral("altitude"), std::isnan(coordinate.altitude()) ? QVariant() : QVariant(coordinate.altitude())},
        {QStringLiteral("speed"), attribute(position, QGeoPositionInfo::GroundSpeed)},
        {QStringLiteral("heading"), attribute(position, QGeoPositionInfo::Direction)},
        {QStringLiteral("timestamp"), position.timestamp().toMSecsSinceEpoch()},
    };
}

engine::ChannelFailure positionFailure(QGeoPositionInfoSource::Error error)
{
    switch (error) {
    case QGeoPositionInfoSource::AccessError:
        return {QStringLiteral("permission-denied"), QStringLiteral("Access to the location was denied.")};
    case QGeoPositionInfoSource::ClosedError:
        return {QStringLiteral("location-disabled"), QStringLiteral("The location service is switched off.")};
    case QGeoPositionInfoSource::UpdateTimeoutError:
        return {QStringLiteral("timeout"), QStringLiteral("No position was received in time.")};
    // NoError shares the general answer, so every error value yields a failure.
    case QGeoPositionInfoSource::UnknownSourceError:
    case QGeoPositionInfoSource::NoError:
        break;
    }
    return {QStringLiteral("position-unavailable"), QStringLiteral("The position is not available.")};
}

} // namespace pelorin::plugins
