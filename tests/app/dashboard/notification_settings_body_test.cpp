/*
 * Drives the notification settings body through its real widgets: each test pushes a body onto the
 * root navigator, finds children by object name, clicks them and waits for isLoading() to turn
 * false. What the widgets then show is compared with the stored settings and with what the fake
 * channel has pending. Preferences, the services and the navigator are process-wide singletons, so
 * the fixture resets the expiry service and attaches the channel before a test and undoes both
 * after it. A failure or missing desktop service has to be set on the channel before open(),
 * because the body asks for its state while loading.
 */
#include "app/account/current_user.h"
#include "app/boats/expiry_notification_service.h"
#include "app/core/app_foreground.h"
#include "app/core/platform_channels.h"
#include "app/core/preferences.h"
#include "app/community/job_notification_sound.h"
#include "app/dashboard/notification_settings_body.h"
#include "app/ui/root_navigator.h"
#include "app/ui/switch.h"
#include "app/ui/transient_bar.h"
#include "tests/app/boats/fake_local_notifications.h"
#include "tests/app/core/fake_tone_player.h"
#include "tests/app/dashboard/dashboard_boats.h"
#include "tests/app/finance/finance_test.h"
#include "tests/app/store/record_test.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/support/screen_test.h"
#include "tests/support/task_result.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// The settings body over an account with one boat, with the local notifications of a fake
// channel; now is 16 December 2026.
class NotificationSettingsBodyTest : public test::ScreenTest<test::FinanceTest> {
protected:
    // The service is reset before the channel is attached, so no state of an earlier test meets
    // the new fake. The boat has to exist before a document row can name it.
    void SetUp() override
    {
        ScreenTest::SetUp();
        pinTimeZone();
        ExpiryNotificationService::resetForTesting();
        PlatformChannels::instance().attach(&channel);
        boat = test::addDashboardBoat(db(), QStringLiteral("boat-a"));
        RootNavigator::instance().resize(600, 900);
        // An empty page at the bottom of the stack lets a test pop() the body and push another
        // one.
        RootNavigator::instance().setRoot(new QWidget);
        RootNavigator::instance().show();
    }
    // Screens close first, while the channel they may still call is attached. The channel is a
    // member of the fixture and dies with it, so the singleton must let go of the pointer here.
    void TearDown() override
    {
        closeScreens();
        PlatformChannels::instance().attach(nullptr);
        ExpiryNotificationService::resetForTesting();
        ScreenTest::TearDown();
    }

    NotificationSettingsBody* open()
    {
        auto* body = new NotificationSettingsBody(QStringLiteral("en"));
        RootNavigator::instance().push(body);
        // Loading runs through the event loop, so the body has no final widgets when the
        // constructor returns. The deferred deletes that follow clear away widgets the load has
        // replaced.
        test::waitUntil([&] { return !body->isLoading(); }, 2000);
        test::runDeferredDeletes();
        return body;
    }
    // Gives null when no such widget exists, which the tests use as proof that a part isn't shown.
    // Pending deletes run first, because a widget given to deleteLater() stays in the tree and
    // would still be found. Look a widget up again after each change instead of keeping the
    // pointer, since a rebuild may have replaced it.
    static QWidget* child(NotificationSettingsBody* body, const char* name)
    {
        test::runDeferredDeletes();
        return body->findChild<QWidget*>(QLatin1String(name));
    }
    // Null both for a missing child and for one of another class, so a test that calls through the
    // result relies on the switch being there.
    static Switch* switchOf(NotificationSettingsBody* body, const char* name)
    {
        return qobject_cast<Switch*>(child(body, name));
    }
    // For switches whose change starts work the body waits for. ASSERT_TRUE leaves only this
    // helper when the wait times out; the calling test goes on and fails at its own checks.
    static void flip(NotificationSettingsBody* body, const char* name)
    {
        switchOf(body, name)->click();
        ASSERT_TRUE(test::waitUntil([&] { return !body->isLoading(); }));
        test::runDeferredDeletes();
    }
    // Writes the row straight into the table, past any service, so nothing re-plans because of it.
    // Tests add their documents before switching reminders on, and that re-plan then reads them.
    void addDocument(const char* key, const char* expiry)
    {
        test::addRow(db(), QStringLiteral("document_records"),
                     Row{{"boat_id", boat},
                         {"document_key", key},
                         {"category_id", "documents"},
                         {"expiry_date", expiry},
                         {"no_expiry", 0},
                         {"enabled", 1}});
    }
    static QString shown() { return TransientBar::visibleText(&RootNavigator::instance()); }

    test::FakeLocalNotifications channel;
    // Row id of the boat from SetUp, which the document rows refer to.
    qint64 boat = 0;
};

} // namespace

// Reminders need no account: without a user the reception card and the job sound switch are
// absent, which makes the reminders switch the first one in the body, and it can be used. With
// reminders off there is neither a count nor a test button.
TEST_F(NotificationSettingsBodyTest, SignedOutTheBodyStartsWithTheRemindersSwitch)
{
    CurrentUser::instance().setSignedOut();
    NotificationSettingsBody* body = open();
    EXPECT_FALSE(body->receptionCard());
    EXPECT_FALSE(child(body, "jobSoundSwitch"));
    const QList<Switch*> switches = body->findChildren<Switch*>();
    ASSERT_FALSE(switches.isEmpty());
    EXPECT_EQ(switches.first()->objectName(), QStringLiteral("expiryRemindersSwitch"));
    EXPECT_TRUE(switches.first()->isEnabled());
    EXPECT_FALSE(child(body, "scheduledReminders"));
    EXPECT_FALSE(child(body, "immediateTestButton"));
}

// Checks the count on screen against the fake's own pending list, so a label that merely repeats a
// wrong number can't pass.
TEST_F(NotificationSettingsBodyTest, SwitchingRemindersOnShowsTheReplansCountAndTheTestsAndOffShowsNone)
{
    addDocument("insurance", "2027-06-01T00:00:00.000");
    addDocument("nationality", "2027-07-01T00:00:00.000");
    addDocument("tepai", "2027-01-05T00:00:00.000"); // 20 days ahead: 60 and 30 days have passed
    NotificationSettingsBody* body = open();
    EXPECT_TRUE(child(body, "jobSoundSwitch"));

    flip(body, "expiryRemindersSwitch");
    EXPECT_TRUE(switchOf(body, "expiryRemindersSwitch")->isChecked());
    ASSERT_TRUE(child(body, "scheduledReminders")) << shown().toStdString();
    // The two summer dates are more than 60 days away and keep all four of their reminders; 5
    // January has lost two of its four. That makes 4 + 4 + 2 = 10.
    EXPECT_EQ(qobject_cast<QLabel*>(child(body, "scheduledReminders"))->text(), QStringLiteral("10"));
    EXPECT_EQ(channel.pending.size(), 10);
    ASSERT_TRUE(child(body, "immediateTestButton"));
    // The answer comes in the transient bar after the channel has replied, hence the wait instead
    // of a direct comparison.
    qobject_cast<QPushButton*>(child(body, "scheduledTestButton"))->click();
    EXPECT_TRUE(test::waitUntil(
        [&] { return shown() == QStringLiteral("Test scheduled for approximately 2 minutes from now."); }));

    flip(body, "expiryRemindersSwitch");
    EXPECT_FALSE(switchOf(body, "expiryRemindersSwitch")->isChecked());
    // After switching off, the count stays in view and reads 0, whereas a body opened with
    // reminders off has no count at all, as the signed-out test shows. The two test buttons do go
    // away.
    EXPECT_EQ(qobject_cast<QLabel*>(child(body, "scheduledReminders"))->text(), QStringLiteral("0"));
    EXPECT_FALSE(child(body, "immediateTestButton"));
    EXPECT_FALSE(child(body, "scheduledTestButton"));
    EXPECT_TRUE(channel.pending.isEmpty());
}

// The choice is stored apart from the re-plan that follows it, so a failed schedule must not turn
// the switch back. The one document matters: without it the re-plan would have nothing to schedule
// and would never reach the failure.
TEST_F(NotificationSettingsBodyTest, AFailingReplanShowsTheStoredSettingWithTheError)
{
    addDocument("insurance", "2027-06-01T00:00:00.000");
    channel.failScheduleOf = 0;
    NotificationSettingsBody* body = open();
    flip(body, "expiryRemindersSwitch");
    EXPECT_TRUE(ExpiryNotificationService::instance().isEnabled());
    EXPECT_TRUE(switchOf(body, "expiryRemindersSwitch")->isChecked()) << "the setting is on, whatever the re-plan did";
    EXPECT_TRUE(switchOf(body, "expiryRemindersSwitch")->isEnabled());
    // Any text will do here; the test asks only that the failure isn't silent.
    EXPECT_FALSE(shown().isEmpty());
}

// A load that fails still ends, so isLoading() turns false and the error takes its place beside a
// retry button. The reminders switch is disabled meanwhile, as its true state couldn't be read.
TEST_F(NotificationSettingsBodyTest, AFailedReadShowsTheErrorAndTryAgainRecovers)
{
    channel.initializeFailure = engine::ChannelFailure{QStringLiteral("missing-plugin"),
                                                       QStringLiteral("Notifications did not answer.")};
    NotificationSettingsBody* body = open();
    ASSERT_TRUE(test::waitUntil([&] { return child(body, "settingsRetryButton") != nullptr; }));
    EXPECT_TRUE(
        qobject_cast<QLabel*>(child(body, "settingsLoadError"))->text().contains(QStringLiteral("did not answer")));
    EXPECT_FALSE(switchOf(body, "expiryRemindersSwitch")->isEnabled());

    // The same body is kept: once the channel answers, the retry alone must remove the error and
    // enable the switch.
    channel.initializeFailure.reset();
    qobject_cast<QPushButton*>(child(body, "settingsRetryButton"))->click();
    ASSERT_TRUE(test::waitUntil([&] { return !body->isLoading(); }));
    EXPECT_FALSE(child(body, "settingsRetryButton"));
    EXPECT_TRUE(switchOf(body, "expiryRemindersSwitch")->isEnabled());
}

// Without a session bus (Xvfb, SSH) the reminders stay off with one line saying why, in the
// screen's language, and the switches that need no desktop service still work.
TEST_F(NotificationSettingsBodyTest, ADesktopWithoutNotificationsSaysWhyRemindersAreOff)
{
    // Stored as on before the body opens, so an unchecked switch below can come only from the
    // missing service and not from the setting.
    Preferences::instance().setBool("expiry_notifications_enabled", true);
    channel.unavailable = QStringLiteral("Desktop notifications are unavailable: there is no D-Bus session bus.");
    for (const auto& [language, expected] : {std::pair{"en", "D-Bus session bus"}, std::pair{"el", "D-Bus"}}) {
        SCOPED_TRACE(language);
        // Built by hand because open() always uses English.
        auto* body = new NotificationSettingsBody(QString::fromLatin1(language));
        RootNavigator::instance().push(body);
        ASSERT_TRUE(test::waitUntil([&] { return !body->isLoading(); }));
        test::runDeferredDeletes();
        const QList<QLabel*> why = body->findChildren<QLabel*>(QStringLiteral("remindersUnavailable"));
        ASSERT_EQ(why.size(), 1);
        EXPECT_TRUE(why.front()->text().contains(QString::fromUtf8(expected))) << why.front()->text().toStdString();
        // Both sides are booleans: the Greek word has to be there for "el" and has to be absent
        // for "en", which also catches a line left untranslated.
        EXPECT_EQ(why.front()->text().contains(QStringLiteral("υπενθυμίσεις")), std::string_view(language) == "el");
        EXPECT_FALSE(child(body, "settingsLoadError"));
        EXPECT_FALSE(switchOf(body, "expiryRemindersSwitch")->isEnabled());
        EXPECT_FALSE(switchOf(body, "expiryRemindersSwitch")->isChecked());
        EXPECT_FALSE(child(body, "immediateTestButton"));
        EXPECT_TRUE(switchOf(body, "calendarSyncSwitch")->isEnabled());
        RootNavigator::instance().pop();
    }
    EXPECT_TRUE(ExpiryNotificationService::instance().isEnabled()) << "the stored choice waits for a desktop";

    // Nobody touches the switch in between, so it can be checked again only if the unavailable
    // period left the stored choice alone.
    channel.unavailable.reset();
    NotificationSettingsBody* body = open();
    EXPECT_FALSE(child(body, "remindersUnavailable"));
    EXPECT_TRUE(switchOf(body, "expiryRemindersSwitch")->isEnabled());
    EXPECT_TRUE(switchOf(body, "expiryRemindersSwitch")->isChecked());
}

TEST_F(NotificationSettingsBodyTest, TheCalendarSwitchIsStoredAndSurvivesARestart)
{
    NotificationSettingsBody* body = open();
    ASSERT_FALSE(switchOf(body, "calendarSyncSwitch")->isChecked());
    // No wait follows this click, unlike flip(): the calendar switch must show its new state at
    // once.
    switchOf(body, "calendarSyncSwitch")->click();
    EXPECT_TRUE(switchOf(body, "calendarSyncSwitch")->isChecked());

    Preferences::resetForTesting(); // read from the file again, as a new start would
    // The service goes as well as the preferences; a value it still held in memory would otherwise
    // make the reopened switch look right without having been saved.
    ExpiryNotificationService::resetForTesting();
    RootNavigator::instance().pop();
    NotificationSettingsBody* reopened = open();
    EXPECT_TRUE(switchOf(reopened, "calendarSyncSwitch")->isChecked());
    EXPECT_TRUE(ExpiryNotificationService::instance().isCalendarEnabled());
}

// The setting belongs to a user id, and the knowledge of which jobs were already seen lives in
// JobNotificationSound, not in the page. Closing and reopening the body must therefore neither
// lose the choice nor make old jobs sound again.
TEST_F(NotificationSettingsBodyTest, TheJobSoundSwitchDecidesWhetherNewJobsSoundAndSurvivesReopening)
{
    const QString uid = CurrentUser::instance().uid();
    ASSERT_FALSE(uid.isEmpty());
    AppForeground::instance().setForeground(true);
    test::FakeTonePlayer tones;
    auto newJob = [](const char* id) {
        JsonValue event = JsonValue::object();
        event.insert(QStringLiteral("type"), QStringLiteral("newJob"));
        event.insert(QStringLiteral("id"), QString::fromLatin1(id));
        event.insert(QStringLiteral("read"), false);
        return event;
    };
    // Runs a check of the fetched jobs and waits until the chain has done it.
    auto fetched = [&](std::vector<JsonValue> events) {
        JobNotificationSound::instance().observe(uid, std::move(events));
        // Storing the value that is already set changes nothing, but it queues behind the check
        // just started, so its result arrives when that check is finished. Without it the play
        // count could be read too early.
        test::taskResult(
            JobNotificationSound::instance().setEnabled(uid, JobNotificationSound::instance().isEnabled(uid)));
    };
    auto jobSound = [](NotificationSettingsBody* body) {
        return qobject_cast<QAbstractButton*>(child(body, "jobSoundSwitch"));
    };
    // Clicks the switch and waits until the setting is stored and the switch usable again.
    auto toggle = [&](NotificationSettingsBody* body, bool wanted) {
        jobSound(body)->click();
        ASSERT_TRUE(test::waitUntil([&] {
            // Looked up on each poll, since storing the setting may rebuild the body and replace
            // the button.
            QAbstractButton* shown = jobSound(body);
            return JobNotificationSound::instance().isEnabled(uid) == wanted && shown && shown->isEnabled();
        }));
        EXPECT_EQ(jobSound(body)->property("checked").toBool(), wanted);
    };

    NotificationSettingsBody* body = open();
    ASSERT_TRUE(jobSound(body));
    EXPECT_FALSE(jobSound(body)->property("checked").toBool());
    fetched({newJob("a")});
    EXPECT_EQ(tones.plays, 0);

    toggle(body, true);
    fetched({newJob("a")}); // what is there when switched on never sounds
    EXPECT_EQ(tones.plays, 0);
    // Job "a" was noted silently after switching on, so only "b" is new and the count goes from 0
    // to 1.
    fetched({newJob("a"), newJob("b")});
    EXPECT_EQ(tones.plays, 1);

    RootNavigator::instance().pop();
    body = open();
    EXPECT_TRUE(jobSound(body)->property("checked").toBool());
    // "a" and "b" are still known after the reopening; "c" alone sounds and the count becomes 2.
    fetched({newJob("a"), newJob("b"), newJob("c")});
    EXPECT_EQ(tones.plays, 2);

    toggle(body, false);
    // "d" is new, but the switch is off, so the count stays at 2.
    fetched({newJob("a"), newJob("b"), newJob("c"), newJob("d")});
    EXPECT_EQ(tones.plays, 2);
    RootNavigator::instance().pop();
    body = open();
    EXPECT_FALSE(jobSound(body)->property("checked").toBool());
}
