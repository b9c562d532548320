/*
 * Tests the local notifications plugin with a desktop and a clock that the test controls.
 * ProgramRun connects a plugin to both and flattens each answer into one value that is easy to
 * compare. The clock and the list of shown notifications live in the fixture and are shared by
 * reference, so several runs over the same folder act as restarts of one program. Time moves only
 * when a test assigns a new moment, and the plugin notices it when it is initialised, called or
 * told to check. Each run must be initialised with a storage folder before its other methods work.
 */
#include "platform/engine/local_notifications_channel.h"
#include "platform/plugins/local_notifications_plugin.h"
#include "tests/support/test_environment.h"

#include <QDir>
#include <QFile>

using namespace pelorin;
using namespace pelorin::plugins;
namespace methods = pelorin::channels::local_notifications;

namespace {

struct Shown {
    qint64 id;
    QString title;
    QString body;
};

// What the desktop would show; taps are made by the test.
class FakePresenter final : public LocalNotificationsPresenter {
public:
    // The list is borrowed and outlives the presenter, so it gathers what successive runs have
    // shown. An empty reason means that the desktop is available.
    explicit FakePresenter(std::vector<Shown>& shown, QString unavailable)
        : m_shown(shown), m_unavailable(std::move(unavailable))
    {
    }
    QString open() override { return m_unavailable; }
    void present(qint64 id, const QString& title, const QString& body) override
    {
        m_shown.push_back({id, title, body});
    }
    void withdraw(qint64 id) override { withdrawn << id; }
    // Emits the signal for whatever id is given, so a test can also tap a notification the plugin
    // never showed.
    void tap(qint64 id) { emit activated(id); }

    QList<qint64> withdrawn;

private:
    std::vector<Shown>& m_shown;
    QString m_unavailable;
};

// One run of the program: a plugin over the same folder and a shared wall clock.
class ProgramRun {
public:
    // Holds the clock by reference, so a later assignment to it is seen by a plugin that already
    // exists.
    ProgramRun(QDateTime& now, std::vector<Shown>& shown, QString unavailable = {})
    {
        LocalNotificationsOptions options;
        options.now = [&now] { return now; };
        // The factory keeps a pointer to this run, so the run must stay where it was created.
        options.presenter = [this, &shown, unavailable] {
            auto presenter = std::make_unique<FakePresenter>(shown, unavailable);
            // The plugin owns the presenter; this plain pointer only lets the test tap and inspect
            // it. The prefix is needed because the local variable has the same name.
            this->presenter = presenter.get();
            return presenter;
        };
        plugin = std::make_unique<LocalNotificationsPlugin>(std::move(options));
    }

    // The answer of one call: a value, or "code: message".
    QVariant call(const QString& method, const QVariantMap& arguments = {})
    {
        // Remains if the method returns without answering. The callback writes to this local
        // variable, so call() suits only methods that answer at once; a waiting kNextTap goes to
        // handle() directly.
        QVariant answer = QStringLiteral("<no answer>");
        plugin->handle(method, arguments, [&answer](engine::ChannelResult result) {
            if (auto* failure = std::get_if<engine::ChannelFailure>(&result))
                answer = failure->code + QStringLiteral(": ") + failure->message;
            else
                answer = std::get<QVariant>(result);
        });
        return answer;
    }

    QStringList pendingIds()
    {
        // Gives "id@moment" entries in the plugin's own order, such as
        // "1@2026-12-17T07:00:00.000Z". A failure is text and not a list, so it would look like an
        // empty set here.
        QStringList ids;
        for (const QVariant& item : call(methods::kPendingNotificationRequests).toList())
            ids << item.toMap().value(QStringLiteral("id")).toString() + QLatin1Char('@')
                    + item.toMap().value(QStringLiteral("dateTime")).toString();
        return ids;
    }

    std::unique_ptr<LocalNotificationsPlugin> plugin;
    // Null until the plugin calls the factory.
    FakePresenter* presenter = nullptr;
};

class LocalNotificationsPluginTest : public test::TestEnvironment {
protected:
    // Every run in a test gets the same folder, which is what lets a later run find the reminders
    // of an earlier one.
    QVariantMap init() const { return {{QStringLiteral("storageFolder"), folder()}}; }
    QString folder() const { return root() + QStringLiteral("/notifications"); }
    // The date and time carry no zone of their own; the zone is a separate argument, UTC unless
    // given.
    static QVariantMap schedule(qint64 id, const QString& dateTime, const QString& zone = QStringLiteral("UTC"))
    {
        return {{QStringLiteral("id"), id},
                {QStringLiteral("title"), QStringLiteral("Title %1").arg(id)},
                {QStringLiteral("body"), QStringLiteral("Body")},
                {QStringLiteral("payload"), QStringLiteral("{\"n\":%1}").arg(id)},
                {QStringLiteral("dateTime"), dateTime},
                {QStringLiteral("timeZone"), zone}};
    }

    QDateTime now = QDateTime(QDate(2026, 12, 16), QTime(10, 0), Qt::UTC);
    std::vector<Shown> shown;
};

} // namespace

TEST_F(LocalNotificationsPluginTest, PendingRemindersSurviveARestartAndMissedOnesShowOnce)
{
    {
        ProgramRun first(now, shown);
        ASSERT_EQ(first.call(methods::kInitialize, init()), QVariant());
        // Athens is two hours ahead of UTC in January, so 09:00 there is listed below as 07:00Z.
        EXPECT_EQ(first.call(methods::kZonedSchedule, schedule(2, "2027-01-30T09:00:00.000", "Europe/Athens")),
                  QVariant());
        EXPECT_EQ(first.call(methods::kZonedSchedule, schedule(1, "2026-12-17T07:00:00")), QVariant());
        EXPECT_EQ(first.call(methods::kZonedSchedule, schedule(3, "2026-12-16T12:00:00")), QVariant());
        // The same id replaces the earlier one.
        EXPECT_EQ(first.call(methods::kZonedSchedule, schedule(3, "2026-12-20T12:00:00")), QVariant());
        // The order follows the moments, not the ids or the order of scheduling: 17 December, 20
        // December, 30 January. Id 3 appears once, with its later date.
        EXPECT_EQ(
            first.pendingIds(),
            (QStringList{"1@2026-12-17T07:00:00.000Z", "3@2026-12-20T12:00:00.000Z", "2@2027-01-30T07:00:00.000Z"}));
    }
    // The program is closed; one reminder falls due before it starts again.
    now = QDateTime(QDate(2026, 12, 18), QTime(8, 0), Qt::UTC);
    {
        ProgramRun second(now, shown);
        // Saved reminders cannot be read before initialisation, because only that call names the
        // folder.
        EXPECT_EQ(second.call(methods::kPendingNotificationRequests),
                  QStringLiteral("not-initialized: Local notifications are not initialised."));
        ASSERT_EQ(second.call(methods::kInitialize, init()), QVariant());
        // Reminder 1 was due on 17 December at 07:00 and it is now the 18th, so initialising shows
        // it; the other two still lie ahead.
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].id, 1);
        EXPECT_EQ(shown[0].title, QStringLiteral("Title 1"));
        EXPECT_EQ(second.pendingIds(), (QStringList{"3@2026-12-20T12:00:00.000Z", "2@2027-01-30T07:00:00.000Z"}));
    }
    {
        // Starts with the clock unchanged: a shown reminder must also have left the stored set, or
        // it would appear again here.
        ProgramRun third(now, shown);
        ASSERT_EQ(third.call(methods::kInitialize, init()), QVariant());
        EXPECT_EQ(shown.size(), 1u); // shown once, not at every start
        EXPECT_EQ(third.call(methods::kCancelAll), QVariant());
    }
    // A further start proves that cancelling everything reached the file and not just the memory
    // of the third run.
    ProgramRun fourth(now, shown);
    ASSERT_EQ(fourth.call(methods::kInitialize, init()), QVariant());
    EXPECT_TRUE(fourth.pendingIds().isEmpty());
}

TEST_F(LocalNotificationsPluginTest, OneCappedTimerLooksAtTheWallClockAgain)
{
    ProgramRun run(now, shown);
    ASSERT_EQ(run.call(methods::kInitialize, init()), QVariant());
    // With nothing pending, no timer is armed and the wait is empty.
    EXPECT_FALSE(run.plugin->armedWaitMs());
    run.call(methods::kZonedSchedule, schedule(1, "2027-02-14T09:00:00"));
    run.call(methods::kZonedSchedule, schedule(2, "2026-12-16T10:00:30"));
    // The earliest reminder sets the wait, although it was scheduled second: 10:00:30 less
    // 10:00:00 is 30000 ms.
    EXPECT_EQ(run.plugin->armedWaitMs(), 30000);
    run.call(methods::kCancel, {{QStringLiteral("id"), 2}});
    // The remaining reminder is almost 60 days away, more milliseconds than a 32-bit int holds, so
    // the wait is cut to the longest allowed.
    EXPECT_EQ(run.plugin->armedWaitMs(), LocalNotificationsPlugin::kLongestWaitMs);

    // A suspend or a clock change moves the wall clock past the moment: the next look shows it.
    run.plugin->checkDue();
    EXPECT_TRUE(shown.empty());
    // One second past the moment of reminder 1. Nothing tells the plugin of the jump; checkDue()
    // compares with the clock again.
    now = QDateTime(QDate(2027, 2, 14), QTime(9, 0, 1), Qt::UTC);
    run.plugin->checkDue();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].id, 1);
    EXPECT_FALSE(run.plugin->armedWaitMs());

    // A moment that has already passed when it arrives is shown at once rather than lost.
    run.call(methods::kZonedSchedule, schedule(5, "2027-02-14T08:00:00"));
    EXPECT_EQ(shown.size(), 2u);
}

TEST_F(LocalNotificationsPluginTest, TapsDeliverThePayloadOfTheTappedNotification)
{
    ProgramRun run(now, shown);
    ASSERT_EQ(run.call(methods::kInitialize, init()), QVariant());
    run.call(methods::kShow,
             {{QStringLiteral("id"), 7}, {QStringLiteral("title"), "T"}, {QStringLiteral("payload"), "p7"}});
    // Sent without a title or body, since the payload is all that a tap hands back.
    run.call(methods::kShow, {{QStringLiteral("id"), 8}, {QStringLiteral("payload"), "p8"}});

    // A tap before anyone listens waits for the next listener.
    run.presenter->tap(8);
    EXPECT_EQ(run.call(methods::kNextTap), QStringLiteral("p8"));

    // The placeholder shows that the request is still open: with no tap stored, the plugin keeps
    // the callback and answers it later.
    QVariant answered = QStringLiteral("<waiting>");
    run.plugin->handle(methods::kNextTap, {},
                       [&answered](engine::ChannelResult result) { answered = std::get<QVariant>(result); });
    EXPECT_EQ(answered, QStringLiteral("<waiting>"));
    run.presenter->tap(99); // not ours
    EXPECT_EQ(answered, QStringLiteral("<waiting>"));
    run.presenter->tap(7);
    EXPECT_EQ(answered, QStringLiteral("p7"));

    // Cancelling also takes down a notification that is already on the desktop.
    run.call(methods::kCancel, {{QStringLiteral("id"), 7}});
    EXPECT_EQ(run.presenter->withdrawn, QList<qint64>{7});
}

TEST_F(LocalNotificationsPluginTest, FailuresAreAnsweredCleanly)
{
    ProgramRun noDesktop(now, shown,
                         QStringLiteral("Desktop notifications are unavailable: there is no D-Bus session bus."));
    EXPECT_EQ(noDesktop.call(methods::kInitialize, init()),
              QStringLiteral("unavailable: Desktop notifications are unavailable: there is no D-Bus session bus."));
    // A failed initialisation leaves the plugin uninitialised, so later calls are still refused.
    EXPECT_EQ(noDesktop.call(methods::kCancelAll),
              QStringLiteral("not-initialized: Local notifications are not initialised."));

    ProgramRun run(now, shown);
    EXPECT_EQ(run.call(methods::kInitialize), QStringLiteral("bad-arguments: \"storageFolder\" is required."));
    // The refused attempt above does not spoil the run; a second one with the folder succeeds.
    ASSERT_EQ(run.call(methods::kInitialize, init()), QVariant());
    EXPECT_EQ(run.call(methods::kZonedSchedule, schedule(1, "2027-01-01T09:00:00", "Mars/Olympus")),
              QStringLiteral("bad-arguments: Unknown time zone: Mars/Olympus"));
    EXPECT_EQ(run.call(methods::kZonedSchedule, schedule(1, "tomorrow")),
              QStringLiteral("bad-arguments: \"dateTime\" must be a date and time without a zone."));
    QVariantMap textId = schedule(1, "2027-01-01T09:00:00");
    // The text "1" is refused, not converted to the number.
    textId.insert(QStringLiteral("id"), QStringLiteral("1"));
    EXPECT_EQ(run.call(methods::kZonedSchedule, textId), QStringLiteral("bad-arguments: \"id\" must be an integer."));
    EXPECT_EQ(run.call(QStringLiteral("periodicallyShow")),
              QStringLiteral("unimplemented: Local notifications have no method periodicallyShow on this platform."));
    // None of the refused schedules left a reminder behind.
    EXPECT_TRUE(run.pendingIds().isEmpty());

    // A damaged file does not stop the start; the set begins empty.
    ProgramRun damaged(now, shown);
    // The plugin learns the folder from kInitialize, so the file can still be damaged after the
    // run was constructed.
    QDir().mkpath(folder());
    QFile file(QDir(folder()).filePath(QStringLiteral("local_notifications.json")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{not json");
    // Closed before initialising, so that the broken content is on disk when the plugin reads it.
    file.close();
    EXPECT_EQ(damaged.call(methods::kInitialize, init()), QVariant());
    EXPECT_TRUE(damaged.pendingIds().isEmpty());
}
