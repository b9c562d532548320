/*
 * Runs the notification bell against a cloud server with seeded data and checks the number on its
 * badge, which is the sum of unread community events and waiting crew invitations. A case signs
 * in, seeds rows or invitations, places the bell on the navigator's page and then waits for the
 * badge or for a request in the server's log. Injected faults fail or hold single requests, which
 * brings the two reads of one refresh into a chosen order. The signed-in account, the foreground
 * state and the navigator are shared singletons, so the order of sign-in, seeding and placing
 * matters.
 */
#include "app/account/current_user.h"
#include "app/core/app_foreground.h"
#include "app/crew/crew_access_screen.h"
#include "app/crew/crew_access_service.h"
#include "app/dashboard/inbox_category_tile.h"
#include "app/dashboard/notification_settings_screen.h"
#include "app/store/records_notifier.h"
#include "app/ui/dialogs.h"
#include "app/ui/notification_center_button.h"
#include "app/ui/root_navigator.h"
#include "app/ui/route_names.h"
#include "tests/app/account/cloud_fixture.h"
#include "tests/support/community_seed.h"
#include "tests/support/qt_printers.h"
#include "tests/support/screen_test.h"

#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace pelorin;

namespace {

// A bell on the home page of the navigator, against pelorin-cloud, on fake time.
class NotificationCenterButtonTest : public test::ScreenTest<test::CloudFixture> {
protected:
    void SetUp() override
    {
        // The base set-up comes first; the foreground flag and the navigator are then put in a
        // known state. The settings route is registered for the case that clicks the bell and
        // expects that screen on top.
        ScreenTest::SetUp();
        AppForeground::instance().setForeground(true);
        auto& navigator = RootNavigator::instance();
        navigator.resize(700, 800);
        navigator.registerRoute(QLatin1String(routes::kNotificationSettings), &NotificationSettingsScreen::fromRoute);
        navigator.setRoot(new QWidget);
        navigator.show();
    }

    // A bell placed on the home page.
    static NotificationCenterButton* placeBell()
    {
        // The bell becomes a child of the page on top at this moment, so the page owns it. Call
        // this before another page is pushed, or the bell sits on the wrong one.
        QWidget* home = RootNavigator::instance().currentPage();
        auto* bell = new NotificationCenterButton(QStringLiteral("en"), home);
        bell->show();
        return bell;
    }
    // Waits until no request is under way (the bell's answers have all arrived).
    int communityCalls() const
    {
        // Counts the logged requests for the community path. The space after the path keeps a
        // longer path with the same beginning out of the count.
        int count = 0;
        for (const QString& line : server().requestLog())
            count += line.contains(QStringLiteral("/marineCommunity "));
        return count;
    }
    // Adds count unread events with the ids e<from> onwards. A second call must pass the number
    // already seeded as from, so that no id comes twice: after one event, seedUnread(ann, 2, 1)
    // adds e1 and e2.
    void seedUnread(const QString& recipient, int count, int from = 0)
    {
        test::seedPublishedCommunityPost(server(), QStringLiteral("p"));
        server().service().store().withDatabase([&](Database& db) {
            for (int i = from; i < from + count; ++i)
                db.execute(
                    QStringLiteral(
                        "INSERT INTO community_events (id, recipient_uid, type, post_id, post_title, interest_uid,"
                        " read, created_ms) VALUES (?, ?, 'newJob', 'p', 'Cook', NULL, 0, ?)"),
                    {QStringLiteral("e%1").arg(i), recipient, qint64(i)});
        });
    }
    static JsonValue crewResult(const QString& op, JsonValue arguments = JsonValue::object())
    {
        // Runs one crew operation to its end on the event loop, so that the set-up steps can be
        // written one after another. An error or a missing value gives an empty object, and the
        // failed expectation reports the error.
        auto probe = test::startTask(CrewAccessService::instance().call(op, std::move(arguments)));
        EXPECT_TRUE(test::waitUntil([&] { return probe->done; }));
        EXPECT_FALSE(probe->error) << test::errorTextOf(probe->error).toStdString();
        return probe->value.value_or(JsonValue::object());
    }
    // The owner's workspaces, each inviting the e-mail.
    void invite(const QString& email, int workspaces)
    {
        // The owner is still signed in when this returns, so a case must sign in as the invited
        // person before it places the bell.
        signIn(QStringLiteral("owner@example.com"));
        for (int i = 0; i < workspaces; ++i) {
            JsonValue create = JsonValue::object();
            // A request id of its own for each workspace keeps the creations apart: boat-0, boat-1
            // and so on.
            create.insert(QStringLiteral("requestId"), QStringLiteral("boat-%1").arg(i));
            create.insert(QStringLiteral("name"), QStringLiteral("Boat %1").arg(i));
            JsonValue arguments = JsonValue::object();
            arguments.insert(QStringLiteral("boatId"),
                             crewResult(QStringLiteral("createBoat"), create).value(QStringLiteral("id")));
            arguments.insert(QStringLiteral("email"), email);
            arguments.insert(QStringLiteral("role"), QStringLiteral("crew"));
            crewResult(QStringLiteral("invite"), arguments);
        }
    }
    // The host and path by which an injected fault picks out the crew request, leaving the
    // community request of the same refresh alone.
    cloud::FaultTarget crewTarget() const { return {server().functionsHost().toStdString(), "/crewAccess"}; }
};

} // namespace

TEST_F(NotificationCenterButtonTest, CountsUnreadNotificationsAndInvitationsWithoutCap)
{
    invite(QStringLiteral("ann@example.com"), 3);
    const QString ann = signIn(QStringLiteral("ann@example.com")).user->uid;
    // As many as the community function answers at most: past 99, shown in full.
    seedUnread(ann, 100);
    auto* bell = placeBell();
    EXPECT_EQ(bell->toolTip(), QStringLiteral("Notifications"));
    // 100 unread events and 3 invitations make 103.
    EXPECT_TRUE(test::waitUntil([&] { return bell->badgeCount() == 103; }));

    // A failed invitation read counts none; a failed community read keeps the count.
    server().service().faults().failNext(crewTarget(), 500);
    bell->refresh();
    EXPECT_TRUE(test::waitUntil([&] { return bell->badgeCount() == 100; }));
    server().service().faults().failNext({server().functionsHost().toStdString(), "/marineCommunity"}, 500);
    // The badge is expected to stay at 100, so it cannot show that the refresh took place. The
    // request log does, and the count has to be taken before the refresh starts.
    const int before = communityCalls();
    bell->refresh();
    ASSERT_TRUE(test::waitUntil([&] { return communityCalls() == before + 1; }));
    // Leaves time for the failed answer to reach the bell after the server has logged the request.
    QTest::qWait(50);
    EXPECT_EQ(bell->badgeCount(), 100);

    CurrentUser::instance().setSignedOut();
    bell->refresh();
    // Read with no wait in between: without an account the refresh clears the badge within the
    // call.
    EXPECT_EQ(bell->badgeCount(), 0);
}

TEST_F(NotificationCenterButtonTest, TicksCountOnlyWhileTheBellsPageIsOnTop)
{
    const QString ann = signIn(QStringLiteral("ann@example.com")).user->uid;
    auto* bell = placeBell();
    // Waits for the first read to be logged before seeding, so the two new events can only show up
    // through a later read.
    ASSERT_TRUE(test::waitUntil([&] { return communityCalls() == 1; }));
    EXPECT_EQ(bell->badgeCount(), 0);
    seedUnread(ann, 2);

    // With another page over the bell, neither five timer intervals nor a return to the foreground
    // may send a request; the count of calls stays at 1.
    RootNavigator::instance().push(new QWidget);
    for (int minute = 0; minute < 5; ++minute)
        time().advance(NotificationCenterButton::kRefreshInterval);
    AppForeground::instance().setForeground(false);
    AppForeground::instance().setForeground(true);
    QTest::qWait(50);
    EXPECT_EQ(communityCalls(), 1);
    EXPECT_EQ(bell->badgeCount(), 0);

    RootNavigator::instance().pop();
    QCoreApplication::processEvents();
    // Uncovered again, the bell reads on its next tick and finds the two events seeded meanwhile.
    time().advance(NotificationCenterButton::kRefreshInterval);
    EXPECT_TRUE(test::waitUntil([&] { return bell->badgeCount() == 2; }));
    // The third event, e2, is found through the return to the foreground, with no tick of the
    // clock.
    seedUnread(ann, 1, 2);
    AppForeground::instance().setForeground(false);
    AppForeground::instance().setForeground(true);
    EXPECT_TRUE(test::waitUntil([&] { return bell->badgeCount() == 3; }));
}

TEST_F(NotificationCenterButtonTest, OnlyTheNewestRefreshOfTheSameAccountCounts)
{
    const QString ann = signIn(QStringLiteral("ann@example.com")).user->uid;
    seedUnread(ann, 1);
    auto* bell = placeBell();
    ASSERT_TRUE(test::waitUntil([&] { return bell->badgeCount() == 1; }));

    // The first refresh has read one notification and waits for its invitations; the second
    // reads three and finishes first. The first one's late answer is dropped.
    server().service().faults().delayNext(crewTarget(), std::chrono::seconds(20));
    bell->refresh();
    // The second refresh may start only once the first one's crew request is held. Otherwise the
    // delay, meant for one request, could fall on the wrong refresh.
    ASSERT_TRUE(test::waitUntil([&] { return server().service().faults().heldCount() == 1; }));
    // Adds e1 and e2 beside e0, so the newer refresh counts three where the held one had read one.
    seedUnread(ann, 2, 1);
    bell->refresh();
    ASSERT_TRUE(test::waitUntil([&] { return bell->badgeCount() == 3; }));
    server().service().faults().releaseHeld();
    // Gives the released answer time to arrive, since a count that wrongly went back to 1 would
    // show only then.
    QTest::qWait(100);
    EXPECT_EQ(bell->badgeCount(), 3);

    // A refresh that ends after another account signed in changes nothing.
    seedUnread(ann, 4, 3);
    server().service().faults().delayNext(crewTarget(), std::chrono::seconds(20));
    bell->refresh();
    ASSERT_TRUE(test::waitUntil([&] { return server().service().faults().heldCount() == 1; }));
    // Switches the account directly while the refresh is held, so its answer belongs to an account
    // no longer signed in.
    CurrentUser::instance().setSignedIn(QStringLiteral("u-other"), QStringLiteral("other@example.com"));
    server().service().faults().releaseHeld();
    QTest::qWait(100);
    EXPECT_EQ(bell->badgeCount(), 3);
}

TEST_F(NotificationCenterButtonTest, AnsweringInTheCentreLowersTheCountAtOnce)
{
    invite(QStringLiteral("deckhand@example.com"), 1);
    signIn(QStringLiteral("deckhand@example.com"));
    auto* bell = placeBell();
    ASSERT_TRUE(test::waitUntil([&] { return bell->badgeCount() == 1; }));

    QTest::mouseClick(bell, Qt::LeftButton);
    auto* centre = qobject_cast<NotificationSettingsScreen*>(RootNavigator::instance().currentPage());
    ASSERT_TRUE(centre);
    // The bell opens the centre as an inbox, not in its settings mode, and hands on its own
    // language.
    EXPECT_FALSE(centre->isSettingsMode());
    EXPECT_EQ(centre->language(), QStringLiteral("en"));
    auto* crewTile = centre->findChild<InboxCategoryTile*>(QStringLiteral("crewTile"));
    // The tile has to show the invitation before it is clicked, as the accept button looked up
    // below belongs to that invitation.
    ASSERT_TRUE(test::waitUntil([&] { return crewTile->count() == QStringLiteral("1"); }));
    QTest::mouseClick(crewTile, Qt::LeftButton);
    QCoreApplication::processEvents();
    QPushButton* accept = centre->findChild<QPushButton*>(QStringLiteral("crewInviteAccept"));
    ASSERT_TRUE(accept);
    QTest::mouseClick(accept, Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return crewTile->count() == QStringLiteral("0"); }));
    // The badge falls while the centre still covers the bell, so this change does not wait for the
    // return to the bell's page.
    EXPECT_TRUE(test::waitUntil([&] { return bell->badgeCount() == 0; }));
    EXPECT_EQ(RootNavigator::instance().currentPage(), centre);

    RootNavigator::instance().pop();
    // Coming back must not bring the old count up again.
    QTest::qWait(50);
    EXPECT_EQ(bell->badgeCount(), 0);
}

TEST_F(NotificationCenterButtonTest, AnAnswerOnCrewAndAccessCountsAgainWhileThatPageIsOnTop)
{
    invite(QStringLiteral("deckhand@example.com"), 3);
    signIn(QStringLiteral("deckhand@example.com"));
    auto* bell = placeBell();
    ASSERT_TRUE(test::waitUntil([&] { return bell->badgeCount() == 3; }));

    auto* access = new CrewAccessScreen(QString(), QString());
    RootNavigator::instance().push(access);
    // The page shows the invitations still waiting once it has read them again.
    const auto shownInvitations = [&] {
        int shown = 0;
        for (QPushButton* button : access->findChildren<QPushButton*>()) {
            // Each comparison adds 0 or 1. Buttons hidden within the page do not count, so rows on
            // their way out are left aside.
            shown += button->objectName().startsWith(QLatin1String("inviteAccept")) && button->isVisibleTo(access);
        }
        return shown;
    };
    // Presses one button once the page is idle and shows left + 1 invitations, then expects the
    // badge at left. Waiting for the full list keeps the click off a button from before the last
    // reading. With left = 2 it waits for 3 rows and ends at a badge of 2.
    const auto answer = [&](const char* button, int left) {
        SCOPED_TRACE(button);
        ASSERT_TRUE(test::waitUntil([&] {
            // Time is faked here, so timers that have come due are fired by hand while the page is
            // waited for.
            test::fireDueTimers();
            return !access->isBusy() && shownInvitations() == left + 1;
        }));
        auto* pressed = access->findChild<QPushButton*>(QLatin1String(button));
        ASSERT_TRUE(pressed);
        QTest::mouseClick(pressed, Qt::LeftButton);
        EXPECT_TRUE(test::waitUntil([&] { return bell->badgeCount() == left; }));
        EXPECT_EQ(RootNavigator::instance().currentPage(), access);
    };
    // Accepted or declined, what waits is one less, with no tick of the bell's timer.
    answer("inviteAccept0", 2);
    answer("inviteDecline0", 1);
    // Other notices leave the count alone.
    const int before = communityCalls();
    RecordsNotifier::instance().announce({{QStringLiteral("crew_workspaces")}, std::nullopt, nullptr});
    QTest::qWait(50);
    EXPECT_EQ(communityCalls(), before);
    EXPECT_EQ(bell->badgeCount(), 1);
}
