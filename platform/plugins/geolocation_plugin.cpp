#include "platform/engine/channel_names.h"
#include "platform/plugins/plugin_support.h"
#include "platform/plugins/plugins.h"
#include "platform/plugins/position_answer.h"

#include <QGeoPositionInfoSource>
#include <QTimer>
#include <memory>

// Qt 6.4 has no permission query on the desktop: the permission methods answer "whileInUse"
// and a refusal by the system arrives as "permission-denied" when a position is asked for.

namespace pelorin::plugins {

namespace {

constexpr int kDefaultTimeoutMs = 30000;
constexpr int kLongestTimeoutMs = 600000;

void currentPosition(const PositionSourceFactory& factory, int timeoutMs, const engine::ChannelReply& reply)
{
    QGeoPositionInfoSource* source = factory(nullptr);
    if (!source) {
        reply(engine::ChannelFailure{QStringLiteral("location-disabled"),
                                     QStringLiteral("This computer has no location service.")});
        return;
    }
    auto answered = std::make_shared<bool>(false);
    auto finish = [source, reply, answered](engine::ChannelResult result) {
        if (*answered)
            return;
        *answered = true;
        source->stopUpdates();
        source->deleteLater();
        reply(std::move(result));
    };
    QObject::connect(source, &QGeoPositionInfoSource::positionUpdated, source, [finish](const QGeoPositionInfo& position) {
        if (position.isValid())
            finish(QVariant(positionToMap(position)));
    });
    QObject::connect(source, &QGeoPositionInfoSource::errorOccurred, source, [finish](QGeoPositionInfoSource::Error error) {
        finish(positionFailure(error));
    });
    // Our own deadline too: not every source keeps the one it is given.
    QTimer::singleShot(timeoutMs, source, [finish] { finish(positionFailure(QGeoPositionInfoSource::UpdateTimeoutError)); });
    source->requestUpdate(timeoutMs);
}

} // namespace

void registerGeolocationPlugin(engine::ChannelRegistry& registry, PositionSourceFactory factory)
{
    if (!factory)
        factory = [](QObject* parent) { return QGeoPositionInfoSource::createDefaultSource(parent); };
    registry.setHandler(channels::kGeolocation, [factory](const QString& method, const QVariant& arguments,
                                                          engine::ChannelReply reply) {
        namespace names = channels::geolocation;
        if (method == names::kIsLocationServiceEnabled) {
            std::unique_ptr<QGeoPositionInfoSource> source(factory(nullptr));
            reply(QVariant(source && source->supportedPositioningMethods() != QGeoPositionInfoSource::NoPositioningMethods));
        } else if (method == names::kCheckPermission || method == names::kRequestPermission) {
            reply(QVariant(QStringLiteral("whileInUse")));
        } else if (method == names::kGetCurrentPosition) {
            int timeoutMs = 0;
            try {
                timeoutMs = Arguments(arguments).integer(QStringLiteral("timeoutMs"), kDefaultTimeoutMs);
                if (timeoutMs < 1 || timeoutMs > kLongestTimeoutMs)
                    failArguments(QStringLiteral("\"timeoutMs\" must lie between 1 and %1.").arg(kLongestTimeoutMs));
            } catch (const PluginFailure& failure) {
                return reply(failure.failure());
            }
            currentPosition(factory, timeoutMs, reply);
        } else {
            reply(unimplemented(QStringLiteral("Geolocation"), method));
        }
    });
}

} // namespace pelorin::plugins
