#include "platform/engine/method_channel_registry.h"
#include "platform/engine/channel_names.h"
#include "platform/plugins/plugins.h"
#include "tests/platform/plugins/plugin_test_support.h"
#include "tests/support/test_environment.h"

#include <QGeoPositionInfoSource>
#include <QPointer>
#include <QTimer>
#include <cmath>

using namespace pelorin;
using test::callChannel;

namespace {

// A positioning source that answers a request the way the test tells it to.
class ScriptedPositionSource final : public QGeoPositionInfoSource {
public:
    enum class Answer { Position, Refused, Silent };

    ScriptedPositionSource(Answer answer, int* requestedTimeout, QObject* parent)
        : QGeoPositionInfoSource(parent), m_answer(answer), m_requestedTimeout(requestedTimeout) {}

    QGeoPositionInfo lastKnownPosition(bool) const override { return {}; }
    PositioningMethods supportedPositioningMethods() const override { return AllPositioningMethods; }
    int minimumUpdateInterval() const override { return 0; }
    Error error() const override { return m_error; }
    void startUpdates() override {}
    void stopUpdates() override {}
    void requestUpdate(int timeout) override
    {
        *m_requestedTimeout = timeout;
        switch (m_answer) {
        case Answer::Position:
            QTimer::singleShot(0, this, [this] {
                QGeoPositionInfo info(QGeoCoordinate(37.9420, 23.6469), QDateTime::fromMSecsSinceEpoch(1765886400000, Qt::UTC));
                info.setAttribute(QGeoPositionInfo::HorizontalAccuracy, 12.5);
                emit positionUpdated(info);
            });
            break;
        case Answer::Refused:
            QTimer::singleShot(0, this, [this] {
                m_error = AccessError;
                emit errorOccurred(AccessError);
            });
            break;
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
    void registerWith(engine::ChannelRegistry& target, std::optional<ScriptedPositionSource::Answer> answer)
    {
        plugins::registerGeolocationPlugin(target, [this, answer](QObject* parent) -> QGeoPositionInfoSource* {
            if (!answer)
                return nullptr;
            auto* source = new ScriptedPositionSource(*answer, &requestedTimeout, parent);
            sources.append(source);
            return source;
        });
    }

    engine::MethodChannelRegistry registry;
    QList<QPointer<ScriptedPositionSource>> sources;
    int requestedTimeout = -1;
};

TEST_F(GeolocationTest, APositionComesBackAsCoordinatesTimeAndAccuracy)
{
    registerWith(ScriptedPositionSource::Answer::Position);
    namespace names = channels::geolocation;
    EXPECT_EQ(callChannel(registry, channels::kGeolocation, names::kIsLocationServiceEnabled)->value(), QVariant(true));
    EXPECT_EQ(callChannel(registry, channels::kGeolocation, names::kCheckPermission)->value(), QVariant(QStringLiteral("whileInUse")));

    auto call = callChannel(registry, channels::kGeolocation, names::kGetCurrentPosition, QVariantMap{{QStringLiteral("timeoutMs"), 5000}});
    ASSERT_TRUE(test::waitUntil([&] { return call->answered(); }));
    const QVariantMap position = call->value().toMap();
    EXPECT_DOUBLE_EQ(position.value(QStringLiteral("latitude")).toDouble(), 37.9420);
    EXPECT_DOUBLE_EQ(position.value(QStringLiteral("longitude")).toDouble(), 23.6469);
    EXPECT_DOUBLE_EQ(position.value(QStringLiteral("accuracy")).toDouble(), 12.5);
    EXPECT_TRUE(position.value(QStringLiteral("altitude")).isNull());
    EXPECT_TRUE(position.value(QStringLiteral("speed")).isNull());
    EXPECT_EQ(position.value(QStringLiteral("timestamp")).toLongLong(), 1765886400000);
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
        engine::MethodChannelRegistry fresh;
        registerWith(fresh, c.answer);
        auto call = callChannel(fresh, channels::kGeolocation, channels::geolocation::kGetCurrentPosition,
                                QVariantMap{{QStringLiteral("timeoutMs"), 30}});
        ASSERT_TRUE(test::waitUntil([&] { return call->answered(); })) << c.code;
        EXPECT_EQ(call->code(), QString::fromLatin1(c.code));
        EXPECT_EQ(call->replies, 1);
        EXPECT_EQ(callChannel(fresh, channels::kGeolocation, channels::geolocation::kIsLocationServiceEnabled)->value(),
                  QVariant(c.answer.has_value()));
    }
}

TEST_F(GeolocationTest, TimeLimitsOutsideTheAcceptedRangeAreRefused)
{
    registerWith(ScriptedPositionSource::Answer::Position);
    for (const QVariant& timeout : {QVariant(0), QVariant(700000), QVariant(QStringLiteral("soon")), QVariant(2.5)}) {
        auto call = callChannel(registry, channels::kGeolocation, channels::geolocation::kGetCurrentPosition,
                                QVariantMap{{QStringLiteral("timeoutMs"), timeout}});
        EXPECT_EQ(call->code(), QStringLiteral("bad-arguments")) << timeout.toString().toStdString();
    }
    EXPECT_TRUE(sources.isEmpty());
}
