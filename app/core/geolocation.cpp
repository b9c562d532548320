/*
 * Passes location questions to the geolocation plugin's channel and converts the QVariant answers
 * to plain Qt types. The methods share no state, so the caller decides their order.
 */
#include "app/core/geolocation.h"

#include "app/core/platform_channels.h"
#include "platform/engine/channel_names.h"

namespace pelorin {

QCoro::Task<bool> Geolocation::isLocationServiceEnabled()
{
    const QVariant answer = co_await PlatformChannels::instance().invoke(
        channels::kGeolocation, channels::geolocation::kIsLocationServiceEnabled);
    // An invalid answer converts to false and so reads as a disabled service.
    co_return answer.toBool();
}

QCoro::Task<QString> Geolocation::checkPermission()
{
    const QVariant answer = co_await PlatformChannels::instance().invoke(channels::kGeolocation,
                                                                         channels::geolocation::kCheckPermission);
    co_return answer.toString();
}

QCoro::Task<QString> Geolocation::requestPermission()
{
    // The system's question waits on the user.
    const QVariant answer = co_await PlatformChannels::instance().invoke(
        channels::kGeolocation, channels::geolocation::kRequestPermission, {}, PlatformChannels::Wait::ForUser);
    co_return answer.toString();
}

QCoro::Task<QVariantMap> Geolocation::currentPosition(std::chrono::milliseconds timeLimit)
{
    QVariantMap arguments;
    // The limit travels as an int of milliseconds, which holds about 24 days; a longer one does
    // not fit.
    arguments.insert(QStringLiteral("timeoutMs"), int(timeLimit.count()));
    const QVariant answer = co_await PlatformChannels::instance().invoke(
        channels::kGeolocation, channels::geolocation::kGetCurrentPosition, arguments);
    // An answer that is not a map becomes an empty one, so callers have to check for the keys they
    // need.
    co_return answer.toMap();
}

} // namespace pelorin
