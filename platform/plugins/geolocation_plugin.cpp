#include "platform/engine/channel_names.h"
#include "platform/plugins/plugin_support.h"
#include "platform/plugins/plugins.h"
#include "platform/plugins/position_answer.h"
#include "platform/plugins/position_source.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QGeoPositionInfoSource>
#include <QNmeaPositionInfoSource>
#include <QTimer>
#include <memory>
#include <utility>

// Qt 6.4 has no permission query on the desktop: the permission methods answer "whileInUse"
// and a refusal by the system arrives as "permission-denied" when a position is asked for.

namespace pelorin::plugins {

namespace {

constexpr int kDefaultTimeoutMs = 30000;
constexpr int kLongestTimeoutMs = 600000;
// A receiver's range error as Qt's NMEA reader takes it, so that a fix carries the accuracy its
// dilution of precision gives; the reader leaves accuracy out without one.
constexpr double kReceiverRangeErrorMeters = 5.1;

engine::ChannelFailure cannotOpen(const PositionSource& source, const QString& reason)
{
    const QString what = source.kind == PositionSource::Kind::File
        ? QStringLiteral("Cannot open the GPS recording %1: %2").arg(source.target, reason)
        : QStringLiteral("Cannot open the GPS receiver on %1: %2").arg(source.target, reason);
    return {QStringLiteral("position-unavailable"), what};
}

// Why a serial port did not open, as far as the file system tells.
QString serialPortProblem(const QString& port)
{
    const QFileInfo info(port);
    if (!info.exists())
        return QStringLiteral("there is no such port.");
    if (!info.isReadable())
        return QStringLiteral("permission denied (is the user in the port's group, such as dialout?).");
    return QStringLiteral("the port is busy or is no serial port.");
}

void noteMissingService()
{
    static bool noted = false;
    if (std::exchange(noted, true))
        return;
    qDebug().noquote() << QStringLiteral(
                              "Geolocation: this computer has no location service; %1 can name a GPS receiver"
                              " (serial:PORT[@BAUD] or tcp://HOST:PORT) or a file of recorded NMEA sentences.")
                              .arg(QLatin1String(kPositionSourceSetting));
}

struct OpenedSource {
    QGeoPositionInfoSource* source = nullptr;
    PositionSource named;
};

// The source the setting names, open; throws PluginFailure when there is none.
OpenedSource openSource(const GeolocationSources& sources)
{
    const ParsedPositionSource parsed = parsePositionSource(sources.setting());
    if (!parsed.source)
        throw PluginFailure(QStringLiteral("position-unavailable"), parsed.problem);
    const PositionSource& named = *parsed.source;
    if (named.kind == PositionSource::Kind::System) {
        QGeoPositionInfoSource* system = sources.system(nullptr);
        if (!system) {
            noteMissingService();
            throw PluginFailure(QStringLiteral("location-disabled"),
                                QStringLiteral("This computer has no location service."));
        }
        return {system, named};
    }
    if (named.kind == PositionSource::Kind::File) {
        QFile probe(named.target);
        if (!probe.open(QIODevice::ReadOnly)) {
            const engine::ChannelFailure failure = cannotOpen(named, probe.errorString());
            throw PluginFailure(failure.code, failure.message);
        }
    }
    const QVariantMap parameters{{QStringLiteral("nmea.source"), named.nmeaSource()},
                                 {QStringLiteral("nmea.baudrate"), named.baudRate}};
    QGeoPositionInfoSource* nmea = QGeoPositionInfoSource::createSource(QStringLiteral("nmea"), parameters, nullptr);
    if (!nmea) {
        const bool installed = QGeoPositionInfoSource::availableSources().contains(QStringLiteral("nmea"));
        const QString reason = !installed ? QStringLiteral("Qt's nmea positioning plugin is not installed.")
            : named.kind == PositionSource::Kind::Serial ? serialPortProblem(named.target)
                                                         : QStringLiteral("the source does not open.");
        const engine::ChannelFailure failure = cannotOpen(named, reason);
        throw PluginFailure(failure.code, failure.message);
    }
    if (auto* reader = qobject_cast<QNmeaPositionInfoSource*>(nmea))
        reader->setUserEquivalentRangeError(kReceiverRangeErrorMeters);
    return {nmea, named};
}

void currentPosition(const GeolocationSources& sources, int timeoutMs, const engine::ChannelReply& reply)
{
    OpenedSource opened;
    try {
        opened = openSource(sources);
    } catch (const PluginFailure& failure) {
        return reply(failure.failure());
    }
    QGeoPositionInfoSource* source = opened.source;
    auto answered = std::make_shared<bool>(false);
    auto finish = [source, reply, answered](engine::ChannelResult result) {
        if (*answered)
            return;
        *answered = true;
        source->stopUpdates();
        source->deleteLater();
        reply(std::move(result));
    };
    // A recording is replayed as the stream of a receiver of now: its positions are reported at
    // the moment they are read, or the network would take every one of them as stale.
    const bool replay = opened.named.kind == PositionSource::Kind::File;
    QObject::connect(source, &QGeoPositionInfoSource::positionUpdated, source,
                     [finish, replay, clock = sources.replayClock](QGeoPositionInfo position) {
        if (!position.isValid())
            return;
        if (replay)
            position.setTimestamp(clock());
        finish(QVariant(positionToMap(position)));
    });
    QObject::connect(source, &QGeoPositionInfoSource::errorOccurred, source,
                     [finish, named = opened.named](QGeoPositionInfoSource::Error error) {
        // A receiver on the network that cannot be reached fails this way.
        if (named.kind == PositionSource::Kind::Tcp && error != QGeoPositionInfoSource::UpdateTimeoutError)
            return finish(cannotOpen(named, QStringLiteral("no connection.")));
        finish(positionFailure(error));
    });
    // Our own deadline too: not every source keeps the one it is given.
    QTimer::singleShot(timeoutMs, source,
                       [finish] { finish(positionFailure(QGeoPositionInfoSource::UpdateTimeoutError)); });
    source->requestUpdate(timeoutMs);
}

} // namespace

void registerGeolocationPlugin(engine::ChannelRegistry& registry, GeolocationSources sources)
{
    if (!sources.system)
        sources.system = [](QObject* parent) { return QGeoPositionInfoSource::createDefaultSource(parent); };
    if (!sources.setting)
        sources.setting = positionSourceSetting;
    if (!sources.replayClock)
        sources.replayClock = [] { return QDateTime::currentDateTimeUtc(); };
    registry.setHandler(channels::kGeolocation,
                        [sources](const QString& method, const QVariant& arguments, engine::ChannelReply reply) {
        namespace names = channels::geolocation;
        if (method == names::kIsLocationServiceEnabled) {
            // A source the user named is on; whether it opens shows when a position is asked for.
            const ParsedPositionSource parsed = parsePositionSource(sources.setting());
            if (!parsed.source || parsed.source->kind != PositionSource::Kind::System)
                return reply(QVariant(true));
            std::unique_ptr<QGeoPositionInfoSource> source(sources.system(nullptr));
            const bool enabled = source
                && source->supportedPositioningMethods() != QGeoPositionInfoSource::NoPositioningMethods;
            if (!enabled)
                noteMissingService();
            reply(QVariant(enabled));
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
            currentPosition(sources, timeoutMs, reply);
        } else {
            reply(unimplemented(QStringLiteral("Geolocation"), method));
        }
    });
}

} // namespace pelorin::plugins
