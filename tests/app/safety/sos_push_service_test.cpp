/*
 * Exercises the payload that waits for navigation, the readiness flag beside it, and service calls
 * whose tasks must be finished when the caller gets them. A payload is announced when it is set;
 * marking navigation ready raises the flag and announces a waiting payload once more; a sign-out
 * reset drops both. The tests reach the services through shared instances, so the fixture resets
 * the push service on both sides of each test.
 */
#include "app/account/current_user.h"
#include "app/safety/sos_device_service.h"
#include "app/safety/sos_push_service.h"
#include "tests/support/test_environment.h"

#include <QSignalSpy>

using namespace pelorin;

namespace {

class SosPushServiceTest : public test::TestEnvironment {
protected:
    void SetUp() override
    {
        TestEnvironment::SetUp();
        SosPushService::resetForTesting();
    }
    void TearDown() override
    {
        // The instance outlives the test, so its state and the signed-in user are cleared here,
        // before the base environment is torn down.
        SosPushService::resetForTesting();
        CurrentUser::instance().setSignedOut();
        TestEnvironment::TearDown();
    }
};

} // namespace

TEST_F(SosPushServiceTest, StartsEmptyAndInitialisesAtOnce)
{
    auto& service = SosPushService::instance();
    EXPECT_FALSE(service.pendingNavigation().has_value());
    EXPECT_FALSE(service.navigationReady());
    EXPECT_FALSE(service.isInitialized());

    // The later rounds call initialize on a service that is already initialised, so a repeated
    // call must also return a finished task.
    for (bool signedIn : {false, true, true}) {
        if (signedIn)
            CurrentUser::instance().setSignedIn(QStringLiteral("u1"), QStringLiteral("a@b.gr"));
        auto task = service.initialize();
        EXPECT_TRUE(task.isReady());
        EXPECT_TRUE(service.isInitialized());
    }
}

TEST_F(SosPushServiceTest, MarkingNavigationReadyAnnouncesAPendingPayloadAgain)
{
    auto& service = SosPushService::instance();
    QList<std::optional<QString>> heard;
    QObject::connect(&service, &SosPushService::pendingNavigationChanged, &service,
                     [&] { heard << service.pendingNavigation(); });

    service.markNavigationReady();
    EXPECT_TRUE(service.navigationReady());
    EXPECT_TRUE(heard.isEmpty());

    service.setPendingNavigation(QStringLiteral("{\"incident\":\"i1\"}"));
    service.setPendingNavigation(QStringLiteral("{\"incident\":\"i1\"}")); // same value: no news
    ASSERT_EQ(heard.size(), 1);

    service.markNavigationReady();
    // Going through nullopt makes the second announcement a real change, because setting an equal
    // value emits nothing.
    const QList<std::optional<QString>> expected{QStringLiteral("{\"incident\":\"i1\"}"), std::nullopt,
                                                 QStringLiteral("{\"incident\":\"i1\"}")};
    EXPECT_EQ(heard, expected);
    EXPECT_EQ(service.pendingNavigation(), QStringLiteral("{\"incident\":\"i1\"}"));
}

TEST_F(SosPushServiceTest, SignOutClearsThePayloadAndNavigationReadiness)
{
    auto& service = SosPushService::instance();
    service.markNavigationReady();
    service.setPendingNavigation(QStringLiteral("p"));
    // Created after the setup, so it counts the reset alone: one signal for the dropped payload
    // and none extra for the flag.
    QSignalSpy spy(&service, &SosPushService::pendingNavigationChanged);

    service.resetForSignOut();
    EXPECT_FALSE(service.navigationReady());
    EXPECT_FALSE(service.pendingNavigation().has_value());
    EXPECT_EQ(spy.count(), 1);

    // Before the next sign-in's first screen a new payload waits without re-announcement.
    service.setPendingNavigation(QStringLiteral("q"));
    EXPECT_FALSE(service.navigationReady());
}

TEST_F(SosPushServiceTest, DeviceSignOutCompletesAtOnceSignedInOrNot)
{
    for (bool signedIn : {false, true}) {
        if (signedIn)
            CurrentUser::instance().setSignedIn(QStringLiteral("u1"), QStringLiteral("a@b.gr"));
        auto task = SosDeviceService::instance().signOut();
        EXPECT_TRUE(task.isReady());
    }
}
