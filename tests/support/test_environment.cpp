#include "tests/support/test_environment.h"

#include "app/shell/area_ports.h"
#include "app/core/clock.h"
#include "app/account/current_user.h"
#include "app/core/paths.h"
#include "app/core/preferences.h"
#include "app/core/timer_source.h"
#include "app/backup/auto_backup_scheduler.h"
#include "app/backup/backup_session_record.h"
#include "app/core/app_foreground.h"
#include "app/community/job_notification_sound.h"
#include "app/safety/marivo_alerts.h"
#include "app/store/account_database.h"
#include "app/store/records_notifier.h"
#include "app/ui/root_navigator.h"
#include "tests/support/fake_time.h"

#include <QCoreApplication>
#include <QtGlobal>
#include <algorithm>
#include <QDeadlineTimer>
#include <QTimer>
#include <QDir>
#include <ctime>

namespace pelorin::test {

void TestEnvironment::SetUp()
{
    m_dir = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(m_dir->isValid());
    const QString home = m_dir->filePath(QStringLiteral("home"));
    QDir().mkpath(home);
    qputenv("HOME", home.toUtf8());
    qputenv("XDG_DATA_HOME", (home + QStringLiteral("/.local/share")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toUtf8());
    AppPaths::setRootForTesting(m_dir->filePath(QStringLiteral("app")));
    Preferences::resetForTesting();
    m_oldTz = qgetenv("TZ");
    m_time = std::make_unique<FakeTime>(QDateTime(QDate(2026, 12, 16), QTime(12, 0)));
    Clock::setInstanceForTesting(m_time.get());
    TimerSource::setInstanceForTesting(m_time.get());
    AreaPorts::connect();
}

void TestEnvironment::TearDown()
{
    settleWaitingWork();
    // Services that outlive one test: drop open databases and the signed-in account.
    AccountDatabase::resetForTesting();
    AutoBackupScheduler::resetForTesting();
    BackupSessionRecord::resetForTesting();
    RecordsNotifier::resetForTesting();
    MarivoAlerts::resetForTesting();
    JobNotificationSound::resetForTesting();
    AppForeground::instance().setForeground(false);
    CurrentUser::instance().setSignedOut();
    Clock::setInstanceForTesting(nullptr);
    TimerSource::setInstanceForTesting(nullptr);
    Preferences::resetForTesting();
    AppPaths::setRootForTesting(QString());
    m_time.reset();
    if (m_oldTz.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", m_oldTz);
    tzset();
    m_dir.reset();
}

void TestEnvironment::settleWaitingWork()
{
    // Pages still shown end with no value, so whatever awaits them runs on and ends.
    RootNavigator::resetForTesting();
    constexpr int kRounds = 200;
    for (int round = 0; round < kRounds; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        const std::optional<std::chrono::milliseconds> next = m_time->untilNextSingleShot();
        if (!next)
            break;
        m_time->advance(*next);
    }
}

void TestEnvironment::pinTimeZone(const char* zone)
{
    qputenv("TZ", zone);
    tzset();
}

void fireDueTimers()
{
    if (auto* fake = dynamic_cast<FakeTime*>(&TimerSource::instance()))
        fake->advance(std::chrono::milliseconds(0));
}

bool waitUntil(const std::function<bool()>& predicate, int timeoutMs)
{
    static const int scale = std::max(1, qEnvironmentVariableIntValue("PELORIN_TEST_WAIT_SCALE"));
    QDeadlineTimer deadline(qint64(timeoutMs) * scale);
    // The loop sleeps until an event comes (a reply from the server's thread, a posted call) or
    // the tick wakes it for a predicate on another thread's state: spinning instead took the
    // core that thread needed, and about doubled what a case waiting on the server cost.
    QTimer tick;
    tick.start(std::chrono::milliseconds(2));
    while (!predicate()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        // Then all it set off, before the predicate is asked again.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

bool waitFollowing(const std::function<bool()>& predicate, int timeoutMs)
{
    return waitUntil(
        [&predicate] {
        fireDueTimers();
        return predicate();
        },
        timeoutMs);
}

} // namespace pelorin::test
