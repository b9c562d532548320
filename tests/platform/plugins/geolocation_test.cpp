/*
 * Drives the geolocation channel through a method channel registry, with the plugin's source
 * factories replaced so that no real receiver is needed. The first fixture has the system factory
 * return a scripted source, or none, and records what the plugin asked of it. The second fixture
 * returns no system source and passes a setting string, so that the plugin must open a recording,
 * port or socket by itself. Answers that depend on a source arrive through the event loop, so a
 * test waits for the call before it reads the result. The last test skips the channel and checks
 * where the setting is read from and how it is parsed.
 */
#include "platform/engine/method_channel_registry.h"
#include "platform/engine/channel_names.h"
#include "platform/plugins/plugins.h"
#include "platform/plugins/position_source.h"
#include "tests/platform/plugins/plugin_test_support.h"
#include "tests/support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGeoPositionInfoSource>
#include <QPointer>
#include <QSettings>
#include <QTcpServer>
#include <QTimer>
#include <cmath>

using namespace pelorin;
using test::callChannel;

namespace {

// A positioning source that answers a request the way the test tells it to.
class ScriptedPositionSource final : public QGeoPositionInfoSource {
public:
    enum class Answer { Position, Refused, Silent };

    // The timeout pointer is borrowed, not owned: requestUpdate() writes through it, so the
    // integer must outlive the source.
    ScriptedPositionSource(Answer answer, int* requestedTimeout, QObject* parent)
        : QGeoPositionInfoSource(parent), m_answer(answer), m_requestedTimeout(requestedTimeout)
    {
    }

    QGeoPositionInfo lastKnownPosition(bool) const override { return {}; }
    PositioningMethods supportedPositioningMethods() const override { return AllPositioningMethods; }
    int minimumUpdateInterval() const override { return 0; }
    Error error() const override { return m_error; }
    void startUpdates() override { }
    void stopUpdates() override { }
    // Stores the timeout first, so that even a silent source leaves a trace of the request.
    // Answers are sent from a zero timer, so requestUpdate() returns before any signal is emitted,
    // as with a real receiver. With the source as the timer's context, an answer still queued is
    // dropped if the source is deleted.
    void requestUpdate(int timeout) override
    {
        *m_requestedTimeout = timeout;
        switch (m_answer) {
        case Answer::Position:
            QTimer::singleShot(0, this, [this] {
                QGeoPositionInfo info(QGeoCoordinate(37.9420, 23.6469),
                                      QDateTime::fromMSecsSinceEpoch(1765886400000, Qt::UTC));
                // Horizontal accuracy is the only attribute set, which lets the test check how a
                // fix without speed or altitude is reported.
                info.setAttribute(QGeoPositionInfo::HorizontalAccuracy, 12.5);
                emit positionUpdated(info);
            });
            break;
        case Answer::Refused:
            QTimer::singleShot(0, this, [this] {
                // Set before the signal goes out, so that a slot that calls error() reads the same
                // value the signal carries.
                m_error = AccessError;
                emit errorOccurred(AccessError);
            });
            break;
        // No signal at all, not even a timeout error: the time limit has to be enforced by the
        // code that asked.
        case Answer::Silent:
            break;
        }
    }

private:
    Answer m_answer;
    int* m_requestedTimeout;
    Error m_error = NoError;
};

} // namespace

class GeolocationTest : public test::TestEnvironment {
protected:
    void registerWith(std::optional<ScriptedPositionSource::Answer> answer) { registerWith(registry, answer); }
    // An empty answer stands for a computer without a location service: the factory then returns
    // null. Otherwise each source made is parented to the object the plugin passes in and is also
    // noted in the fixture.
    void registerWith(engine::ChannelRegistry& target, std::optional<ScriptedPositionSource::Answer> answer)
    {
        plugins::GeolocationSources scripted;
        // Captures the fixture, because the factory runs later, when the plugin wants a source,
        // and not during registration alone.
        scripted.system = [this, answer](QObject* parent) -> QGeoPositionInfoSource* {
            if (!answer)
                return nullptr;
            auto* source = new ScriptedPositionSource(*answer, &requestedTimeout, parent);
            sources.append(source);
            return source;
        };
        // An empty setting names no source, which sends the plugin to the system factory above.
        scripted.setting = [] { return QString(); };
        plugins::registerGeolocationPlugin(target, scripted);
    }

    engine::MethodChannelRegistry registry;
    // Guarded pointers turn null when a source is deleted, so a test can see the release without
    // owning the source. Entries stay in the list after that, so an empty list means that no
    // source was ever made.
    QList<QPointer<ScriptedPositionSource>> sources;
    // Stays at -1 until a source receives a request.
    int requestedTimeout = -1;
};

TEST_F(GeolocationTest, APositionComesBackAsCoordinatesTimeAndAccuracy)
{
    registerWith(ScriptedPositionSource::Answer::Position);
    namespace names = channels::geolocation;
    // Both status calls are read without waiting, so they must answer before callChannel()
    // returns.
    EXPECT_EQ(callChannel(registry, channels::kGeolocation, names::kIsLocationServiceEnabled)->value(), QVariant(true));
    EXPECT_EQ(callChannel(registry, channels::kGeolocation, names::kCheckPermission)->value(),
              QVariant(QStringLiteral("whileInUse")));

    auto call = callChannel(registry, channels::kGeolocation, names::kGetCurrentPosition,
                            QVariantMap{{QStringLiteral("timeoutMs"), 5000}});
    // The scripted fix comes from a timer, so the event loop has to run before there is a value to
    // read.
    ASSERT_TRUE(test::waitUntil([&] { return call->answered(); }));
    const QVariantMap position = call->value().toMap();
    EXPECT_DOUBLE_EQ(position.value(QStringLiteral("latitude")).toDouble(), 37.9420);
    EXPECT_DOUBLE_EQ(position.value(QStringLiteral("longitude")).toDouble(), 23.6469);
    EXPECT_DOUBLE_EQ(position.value(QStringLiteral("accuracy")).toDouble(), 12.5);
    // A quantity the fix lacks must not turn up as 0, which would read as sea level or standing
    // still. The check accepts a null value as well as an absent key.
    EXPECT_TRUE(position.value(QStringLiteral("altitude")).isNull());
    EXPECT_TRUE(position.value(QStringLiteral("speed")).isNull());
    EXPECT_EQ(position.value(QStringLiteral("timestamp")).toLongLong(), 1765886400000);
    // The limit reaches the source unchanged, in milliseconds.
    EXPECT_EQ(requestedTimeout, 5000);
    // The source is stopped and let go once it has answered.
    ASSERT_TRUE(test::waitUntil([&] { return sources.last().isNull(); }));
}

TEST_F(GeolocationTest, RefusalSilenceAndAMissingServiceAnswerTheirFailures)
{
    const struct {
        std::optional<ScriptedPositionSource::Answer> answer;
        const char* code;
    } cases[] = {
        {ScriptedPositionSource::Answer::Refused, "permission-denied"},
        {ScriptedPositionSource::Answer::Silent, "timeout"},
        {std::nullopt, "location-disabled"},
    };
    for (const auto& c : cases) {
        // A new registry for each row keeps the plugin and source of one case from answering the
        // next.
        engine::MethodChannelRegistry fresh;
        registerWith(fresh, c.answer);
        // Only the silent row has to sit out the whole limit, so 30 ms keeps the test quick.
        auto call = callChannel(fresh, channels::kGeolocation, channels::geolocation::kGetCurrentPosition,
                                QVariantMap{{QStringLiteral("timeoutMs"), 30}});
        ASSERT_TRUE(test::waitUntil([&] { return call->answered(); })) << c.code;
        EXPECT_EQ(call->code(), QString::fromLatin1(c.code));
        // One request gets one answer, whichever of the refusal, the time limit or the missing
        // service ends it.
        EXPECT_EQ(call->replies, 1);
        // The service counts as enabled when there is a source, even one that refuses or stays
        // silent. Only the row without a source expects false.
        EXPECT_EQ(callChannel(fresh, channels::kGeolocation, channels::geolocation::kIsLocationServiceEnabled)->value(),
                  QVariant(c.answer.has_value()));
    }
}

TEST_F(GeolocationTest, TimeLimitsOutsideTheAcceptedRangeAreRefused)
{
    registerWith(ScriptedPositionSource::Answer::Position);
    // One value below the range, one above it, one that is text and one fraction. The fraction 2.5
    // must be refused and not rounded to 2 or 3.
    for (const QVariant& timeout : {QVariant(0), QVariant(700000), QVariant(QStringLiteral("soon")), QVariant(2.5)}) {
        auto call = callChannel(registry, channels::kGeolocation, channels::geolocation::kGetCurrentPosition,
                                QVariantMap{{QStringLiteral("timeoutMs"), timeout}});
        // Read without waiting, because a bad argument is refused before the call returns.
        EXPECT_EQ(call->code(), QStringLiteral("bad-arguments")) << timeout.toString().toStdString();
    }
    // The arguments are checked before a source is made, so four refused calls leave the list
    // empty.
    EXPECT_TRUE(sources.isEmpty());
}

namespace {

// Builds the path from the PELORIN_SOURCE_DIR variable. If that is unset, the path is relative to
// the working directory.
QString recording(const char* name)
{
    return QDir(qEnvironmentVariable("PELORIN_SOURCE_DIR"))
        .filePath(QStringLiteral("tests/data/nmea/") + QLatin1String(name));
}

} // namespace

// The plugin over Qt's own nmea positioning plugin, with the source a setting names.
class NamedPositionSourceTest : public test::TestEnvironment {
protected:
    // Registers the plugin afresh with the given setting, notes whether the service counts as
    // enabled, then requests a position and waits for the answer. Replacing the registry drops the
    // one of the previous ask(), so a test can go through several settings in a loop. The checks
    // inside are EXPECT ones because ASSERT cannot be used in a function that returns a value.
    std::shared_ptr<test::ChannelCall> ask(const QString& setting, int timeoutMs = 5000)
    {
        registry = std::make_unique<engine::MethodChannelRegistry>();
        plugins::GeolocationSources sources;
        // Without a system source, a position can only have come from the named one.
        sources.system = [](QObject*) -> QGeoPositionInfoSource* { return nullptr; };
        sources.setting = [setting] { return setting; };
        // The clock is read through the fixture, so the time stamped on a replayed fix is known
        // exactly.
        sources.replayClock = [this] { return replayMoment; };
        plugins::registerGeolocationPlugin(*registry, sources);
        // Asked before the position, so the result cannot depend on how that request ends.
        enabled
            = callChannel(*registry, channels::kGeolocation, channels::geolocation::kIsLocationServiceEnabled)->value();
        auto call = callChannel(*registry, channels::kGeolocation, channels::geolocation::kGetCurrentPosition,
                                QVariantMap{{QStringLiteral("timeoutMs"), timeoutMs}});
        EXPECT_TRUE(test::waitUntil([&] { return call->answered(); })) << setting.toStdString();
        EXPECT_EQ(call->replies, 1);
        return call;
    }

    std::unique_ptr<engine::MethodChannelRegistry> registry;
    QDateTime replayMoment = QDateTime(QDate(2026, 3, 14), QTime(9, 30, 5), Qt::UTC);
    QVariant enabled;
};

TEST_F(NamedPositionSourceTest, ARecordedFixAnswersItsPositionAtTheMomentItIsReplayed)
{
    // A bare path and the same path after "file:" must lead to the same recording.
    for (const QString& prefix : {QString(), QStringLiteral("file:")}) {
        auto call = ask(prefix + recording("vessel-near-a.nmea"));
        ASSERT_FALSE(call->failed()) << call->message().toStdString();
        EXPECT_EQ(enabled, QVariant(true));
        const QVariantMap position = call->value().toMap();
        // The first fix of the recording: 37°45.000'N 23°25.000'E, 4.2 kn on 045°.
        EXPECT_NEAR(position.value(QStringLiteral("latitude")).toDouble(), 37.75, 1e-9);
        // Recordings give degrees and minutes: 23°25.000' is 23 + 25/60, about 23.41667 degrees.
        EXPECT_NEAR(position.value(QStringLiteral("longitude")).toDouble(), 23 + 25.0 / 60, 1e-9);
        // Knots become metres per second: 4.2 * 1852 / 3600 is about 2.161.
        EXPECT_NEAR(position.value(QStringLiteral("speed")).toDouble(), 4.2 * 1852 / 3600, 1e-3);
        EXPECT_NEAR(position.value(QStringLiteral("heading")).toDouble(), 45.0, 1e-9);
        EXPECT_NEAR(position.value(QStringLiteral("altitude")).toDouble(), 3.0, 1e-9);
        // The receiver's dilution of precision gives the accuracy: 0.9 of a few metres.
        const double accuracy = position.value(QStringLiteral("accuracy")).toDouble();
        // Only bounds are checked, so the test does not depend on the exact factor used to turn
        // dilution into metres.
        EXPECT_GT(accuracy, 0.0);
        EXPECT_LT(accuracy, 20.0);
        // The fix carries the moment of the replay, not the time written in the recording.
        EXPECT_EQ(position.value(QStringLiteral("timestamp")).toLongLong(), replayMoment.toMSecsSinceEpoch());
    }
}

TEST_F(NamedPositionSourceTest, ARecordingWithoutAFixTimesOut)
{
    // The file opens, so the service counts as enabled, but no fix arrives within the 60 ms and
    // the call ends as a timeout.
    auto call = ask(recording("no-fix.nmea"), 60);
    EXPECT_EQ(enabled, QVariant(true));
    EXPECT_EQ(call->code(), QStringLiteral("timeout"));
    EXPECT_EQ(call->message(), QStringLiteral("No position was received in time."));
}

TEST_F(NamedPositionSourceTest, ASourceThatCannotBeOpenedSaysWhichAndWhy)
{
    // A loopback port that nobody listens on.
    QTcpServer closed;
    // Listening without a port number lets the system choose a free one. Closing the server
    // afterwards leaves a port that refuses connections.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString host = QStringLiteral("127.0.0.1:%1").arg(closed.serverPort());
    closed.close();
    const QString missing = QDir(root()).filePath(QStringLiteral("missing.nmea"));
    const QString unreadable = QDir(root()).filePath(QStringLiteral("locked.nmea"));
    QFile locked(unreadable);
    // Opening for writing creates the empty file; its permissions are then cut down to writing, so
    // that reading it is denied.
    ASSERT_TRUE(locked.open(QIODevice::WriteOnly));
    locked.close();
    locked.setPermissions(QFileDevice::WriteOwner);

    // The first three settings are well formed but lead to nothing that can be opened. The last
    // three are malformed, and their messages name the variable instead of a device.
    const struct {
        QString setting;
        QString message;
    } cases[] = {
        {missing, QStringLiteral("Cannot open the GPS recording %1: No such file or directory").arg(missing)},
        {QStringLiteral("serial:/dev/ttyPELORIN9@38400"),
         QStringLiteral("Cannot open the GPS receiver on /dev/ttyPELORIN9: there is no such port.")},
        {QStringLiteral("tcp://") + host,
         QStringLiteral("Cannot open the GPS receiver on %1: no connection.").arg(host)},
        {QStringLiteral("serial:"),
         QStringLiteral("PELORIN_POSITION_SOURCE names no serial port (serial:/dev/ttyUSB0, for one).")},
        {QStringLiteral("serial:/dev/ttyUSB0@fast"),
         QStringLiteral("PELORIN_POSITION_SOURCE gives the baud rate \"fast\", which is no positive whole number.")},
        {QStringLiteral("tcp://plotter.local"),
         QStringLiteral("PELORIN_POSITION_SOURCE names no host and port (tcp://192.168.1.10:10110, for one).")},
    };
    for (const auto& c : cases) {
        auto call = ask(c.setting);
        // A named source is never "no location service": it says what went wrong with it.
        EXPECT_EQ(enabled, QVariant(true)) << c.setting.toStdString();
        EXPECT_EQ(call->code(), QStringLiteral("position-unavailable")) << c.setting.toStdString();
        EXPECT_EQ(call->message(), c.message);
    }
    // A recording the user may not read (a user who reads every file reads it).
    if (!QFileInfo(unreadable).isReadable()) {
        auto call = ask(unreadable);
        EXPECT_EQ(call->message(),
                  QStringLiteral("Cannot open the GPS recording %1: Permission denied").arg(unreadable));
    }
}

TEST_F(NamedPositionSourceTest, WithoutANamedSourceAComputerWithoutAServiceHasNoLocation)
{
    // Empty, blank and "system" all select the system service, which ask() leaves out, so the
    // request ends as location-disabled.
    for (const QString& setting : {QString(), QStringLiteral("  "), QStringLiteral("system")}) {
        auto call = ask(setting);
        EXPECT_EQ(enabled, QVariant(false));
        EXPECT_EQ(call->code(), QStringLiteral("location-disabled"));
        EXPECT_EQ(call->message(), QStringLiteral("This computer has no location service."));
    }
}

TEST_F(NamedPositionSourceTest, TheVariableNamesTheSourceBeforeTheSettingsFile)
{
    // Cleared first, since a value left in the environment would hide the settings file from the
    // checks below.
    qunsetenv("PELORIN_POSITION_SOURCE");
    EXPECT_EQ(plugins::positionSourceSetting(), QString());
    const QString file
        = QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).filePath(QStringLiteral("pelorin/preferences.ini"));
    {
        // The inner block matters: QSettings writes its changes out when it is destroyed, so the
        // file is complete before it is read back.
        QSettings settings(file, QSettings::IniFormat);
        settings.setValue(QStringLiteral("PELORIN_POSITION_SOURCE"), QStringLiteral("serial:/dev/ttyUSB0@38400"));
        settings.setValue(QStringLiteral("language"), QStringLiteral("el"));
    }
    EXPECT_EQ(plugins::positionSourceSetting(), QStringLiteral("serial:/dev/ttyUSB0@38400"));
    // The text splits into a kind, a target and a rate: "serial:" gives Serial, the part up to "@"
    // is /dev/ttyUSB0 and the rest is 38400.
    const auto parsed = plugins::parsePositionSource(plugins::positionSourceSetting());
    ASSERT_TRUE(parsed.source);
    EXPECT_EQ(parsed.source->kind, plugins::PositionSource::Kind::Serial);
    EXPECT_EQ(parsed.source->target, QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(parsed.source->baudRate, 38400);
    // The file still holds the serial setting, so this shows that the variable wins when both are
    // present.
    qputenv("PELORIN_POSITION_SOURCE", "tcp://192.168.1.10:10110");
    EXPECT_EQ(plugins::positionSourceSetting(), QStringLiteral("tcp://192.168.1.10:10110"));
    // The environment belongs to the whole process, so the variable must not be left for later
    // tests.
    qunsetenv("PELORIN_POSITION_SOURCE");
}
