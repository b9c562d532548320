/*
 * Runs the Marivo chat client and the position helpers against the fixture's cloud server, with
 * device location replaced by a fake. Two plain tests check direct results, the position arguments
 * and the request ids; the fixture tests drive coroutine calls through outcome(), which turns a
 * finished task into its error text and can hand back the exception and the value. Time is the
 * fixture's clock, so a stale fix and a time-out are staged without real waiting.
 */
#include "app/crew/crew_access_service.h"
#include "app/safety/marivo_chat_service.h"
#include "app/safety/marivo_position.h"
#include "tests/app/account/cloud_fixture.h"
#include "tests/app/safety/fake_geolocation.h"
#include "tests/support/qt_printers.h"

#include <QDateTime>
#include <QRegularExpression>

using namespace pelorin;

namespace {

using MarivoMicros = std::chrono::sys_time<std::chrono::microseconds>;

// Adds the microseconds separately because QDateTime holds whole milliseconds: 12:00:00.999Z with
// 600 extra becomes 1780315200999600 µs since the epoch, a time between two milliseconds.
MarivoMicros marivoFixTime(const char* isoUtc, int extraMicros)
{
    const QDateTime at = QDateTime::fromString(QString::fromLatin1(isoUtc), Qt::ISODateWithMs);
    return MarivoMicros(std::chrono::milliseconds(at.toMSecsSinceEpoch())) + std::chrono::microseconds(extraMicros);
}

class MarivoChatServiceTest : public test::CloudFixture {
protected:
    void SetUp() override
    {
        CloudFixture::SetUp();
        geolocation.install(channels());
    }

    // The task's error text, "" when it succeeded; the error itself in `error`.
    template <typename T>
    static QString outcome(QCoro::Task<T> task, std::exception_ptr* error = nullptr, std::optional<T>* value = nullptr)
    {
        // When a task hangs, the return comes before the copies, so error and value keep what the
        // caller put in them.
        auto probe = test::startTask(std::move(task));
        if (!test::waitUntil([&] { return probe->done; }))
            return QStringLiteral("did not finish");
        if (error)
            *error = probe->error;
        if constexpr (!std::is_void_v<T>) {
            if (value)
                *value = probe->value;
        }
        return test::errorTextOf(probe->error);
    }

    // Creates a boat for the account signed in at the time and returns its id. A failed call is
    // recorded as a test failure and gives an empty string, which the caller must check before
    // going on.
    QString ownBoat()
    {
        JsonValue arguments = JsonValue::object();
        arguments.insert(QStringLiteral("requestId"), QStringLiteral("boat-1"));
        arguments.insert(QStringLiteral("name"), QStringLiteral("Αύρα"));
        std::optional<JsonValue> created;
        EXPECT_EQ(
            outcome(CrewAccessService::instance().call(QStringLiteral("createBoat"), arguments), nullptr, &created),
            QString());
        return created ? created->value(QStringLiteral("id")).toString() : QString();
    }

    test::FakeGeolocation geolocation;
};

} // namespace

TEST(MarivoPositionArgumentsTest, TheFixGoesOutToTheMillisecondBelowAndAutomaticOnlyWhenTrue)
{
    // The 600 µs past .999 s tell flooring from rounding: rounding would send 1780315201000, not
    // 1780315200999. The manual form is compared as a whole string, so an automatic key with the
    // value false would fail too.
    const PositionFix fix{37.5, 23.25, 4.5, marivoFixTime("2026-06-01T12:00:00.999Z", 600)};
    const JsonValue manual = MarivoChatService::positionArguments(QStringLiteral("w_1"), false, fix);
    EXPECT_EQ(
        manual.serialize(),
        QByteArray(
            R"({"boatId":"w_1","latitude":37.5,"longitude":23.25,"accuracyMeters":4.5,"observedAt":1780315200999})"));
    const JsonValue automatic = MarivoChatService::positionArguments(QStringLiteral("w_1"), true, fix);
    EXPECT_TRUE(automatic.value(QStringLiteral("automatic")).toBool());
    EXPECT_EQ(automatic.value(QStringLiteral("observedAt")).toInt(), 1780315200999);
}

TEST(MarivoRequestIdTest, IdsOfOneMomentStillDiffer)
{
    const QRegularExpression shape(QStringLiteral("^([0-9]{16})_([0-9]+)$"));
    const QString first = MarivoChatService::instance().createRequestId();
    const QString second = MarivoChatService::instance().createRequestId();
    const auto a = shape.match(first);
    const auto b = shape.match(second);
    ASSERT_TRUE(a.hasMatch()) << first.toStdString();
    ASSERT_TRUE(b.hasMatch()) << second.toStdString();
    // The number after the underscore rises by one per id, so two ids differ even if the sixteen
    // digits before it are equal.
    EXPECT_EQ(b.captured(2).toLongLong(), a.captured(2).toLongLong() + 1);
}

TEST_F(MarivoChatServiceTest, AFixIsReadOnlyWithTheServiceOnAndThePermissionGiven)
{
    // Each row gives the device state, the answer a permission prompt would get, and the expected
    // errors and prompt count. In "denied, not asked" the answer is whileInUse, so a needless
    // prompt would turn the refusal into a fix and fail the row.
    const struct {
        const char* label;
        bool enabled;
        const char* permission;
        const char* answer;
        bool requestPermission;
        const char* english;
        const char* greek;
        int requests;
    } cases[] = {
        {"service off", false, "whileInUse", "whileInUse", true, "Bad state: Location is disabled.",
         "Το GPS είναι απενεργοποιημένο.", 0},
        {"denied, not asked", true, "denied", "whileInUse", false, "Bad state: Location permission denied.",
         "Δεν δόθηκε άδεια τοποθεσίας.", 0},
        {"denied, asked, refused", true, "denied", "denied", true, "Bad state: Location permission denied.",
         "Δεν δόθηκε άδεια τοποθεσίας.", 1},
        {"denied forever is not asked", true, "deniedForever", "whileInUse", true,
         "Bad state: Location permission denied.", "Δεν δόθηκε άδεια τοποθεσίας.", 0},
        {"denied, asked, granted", true, "denied", "whileInUse", true, "", "", 1},
        {"undetermined goes on", true, "unableToDetermine", "whileInUse", false, "", "", 0},
    };
    for (const auto& c : cases) {
        geolocation.enabled = c.enabled;
        geolocation.permission = QString::fromLatin1(c.permission);
        geolocation.permissionAnswer = QString::fromLatin1(c.answer);
        geolocation.permissionRequests = 0;
        geolocation.timestampMs = 1780315200999.6;
        std::exception_ptr error;
        std::optional<PositionFix> fix;
        EXPECT_EQ(outcome(readMarivoPosition(c.requestPermission), &error, &fix), QString::fromUtf8(c.english))
            << c.label;
        EXPECT_EQ(test::errorTextOf(error, QStringLiteral("el")), QString::fromUtf8(c.greek)) << c.label;
        EXPECT_EQ(geolocation.permissionRequests, c.requests) << c.label;
        if (fix) {
            EXPECT_EQ(fix->latitude, 37.9);
            // The fraction of the millisecond is kept: 1780315200999.6 ms is 1780315200999600 µs.
            EXPECT_EQ(fix->time.time_since_epoch().count(), 1780315200999600);
            EXPECT_EQ(geolocation.lastTimeoutMs, 15000);
        }
    }
}

TEST_F(MarivoChatServiceTest, ASharedFixMustBeStoredAndRefusalsKeepTheFunctionsCodeAndMessage)
{
    EXPECT_EQ(outcome(MarivoChatService::instance().getMyProfile()), QStringLiteral("Bad state: Sign in first."));
    signIn(QStringLiteral("skipper@example.com"));
    const QString boatId = ownBoat();
    ASSERT_FALSE(boatId.isEmpty());

    // The fix is stamped from the fixture's clock, so it counts as fresh whatever the machine's
    // own time.
    const MarivoMicros now(std::chrono::milliseconds(time().nowUtc().toMSecsSinceEpoch()));
    const PositionFix fresh{37.9, 23.6, 6, now};
    EXPECT_EQ(outcome(shareMarivoPosition(boatId, fresh)), QString());
    PositionFix old = fresh;
    // Six minutes back is too old, even for the boat that took the fresh fix a moment before. The
    // refusal arrives as an exception whose text can be read in both languages.
    old.time -= std::chrono::minutes(6);
    std::exception_ptr refusal;
    EXPECT_EQ(outcome(shareMarivoPosition(boatId, old, true), &refusal),
              QStringLiteral("Bad state: The vessel position changed. Get a fresh GPS fix."));
    EXPECT_EQ(test::errorTextOf(refusal, QStringLiteral("el")),
              QStringLiteral("Η θέση του σκάφους άλλαξε. Λάβε ξανά θέση GPS."));

    std::exception_ptr error;
    EXPECT_EQ(outcome(MarivoChatService::instance().saveMyContact(QStringLiteral("691234"), true), &error),
              QStringLiteral("Enter the phone number with its country code, such as +306912345678."));
    try {
        std::rethrow_exception(error);
    } catch (const CloudFunctionError& failure) {
        EXPECT_EQ(failure.code(), QStringLiteral("invalid-argument"));
    } catch (...) {
        ADD_FAILURE() << "not a function failure";
    }
    // A signed-in account with a boat of its own is still refused the inbox of a boat id it did
    // not create.
    std::exception_ptr denied;
    outcome(MarivoChatService::instance().listMySosInbox(QStringLiteral("w_someone_else")), &denied);
    try {
        std::rethrow_exception(denied);
    } catch (const CloudFunctionError& failure) {
        EXPECT_EQ(failure.code(), QStringLiteral("permission-denied"));
    } catch (...) {
        ADD_FAILURE() << "not a function failure";
    }
}

TEST_F(MarivoChatServiceTest, AnUnansweredCallEndsAsDeadlineExceeded)
{
    signIn(QStringLiteral("skipper@example.com"));
    server().service().faults().delayNext(cloud::FaultTarget(server().functionsHost().toStdString(), "/marivoChat"),
                                          std::chrono::seconds(40));
    auto probe = test::startTask(MarivoChatService::instance().getMyProfile());
    // The request must be held at the server before the clock moves; a jump made earlier could
    // pass before the call has started its time limit.
    ASSERT_TRUE(test::waitUntil([&] { return server().service().faults().heldCount() > 0; }));
    time().advance(MarivoChatService::kTimeout);
    ASSERT_TRUE(test::waitUntil([&] { return probe->done; }));
    try {
        std::rethrow_exception(probe->error);
    } catch (const CloudFunctionError& failure) {
        EXPECT_EQ(failure.code(), QStringLiteral("deadline-exceeded"));
    } catch (...) {
        ADD_FAILURE() << "not a time-out";
    }
    // The held answer is let go once the outcome is settled, so this test leaves no request
    // waiting at the server.
    server().service().faults().releaseHeld();
}
