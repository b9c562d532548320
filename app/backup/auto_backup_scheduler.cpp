/*
 * Backs up to Drive a while after the last request, on demand, and before sign-out. trigger()
 * starts a timer, whose callback waits for an automatic run in progress and then starts its own.
 * The State is shared with these coroutines, so they can outlive the scheduler. A sign-out awaits
 * pauseForSignOut() and then calls backupBeforeSignOut(); resume() lets automatic backups go on if
 * the user stays.
 */
#include "app/backup/auto_backup_scheduler.h"

#include "app/account/current_user.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/timer_source.h"
#include "app/store/drive_backup_port.h"

#include <coroutine>
#include <optional>
#include <vector>

namespace pelorin {

// The end of one automatic backup, which the next request's timer and the sign-out pause
// both wait for.
class AutoBackupScheduler::Completion {
public:
    bool isDone() const { return m_done; }
    const std::optional<QString>& failure() const { return m_failure; }
    void finish(std::optional<QString> failure)
    {
        // Done and failure are set before the resumes, because a waiter runs inside resume() and
        // may read them at once. The waiters are moved out first, so the loop does not walk a list
        // that a resumed coroutine could change.
        m_done = true;
        m_failure = std::move(failure);
        for (auto waiter : std::exchange(m_waiters, {}))
            waiter.resume();
    }
    void addWaiter(std::coroutine_handle<> handle) { m_waiters.push_back(handle); }

private:
    bool m_done = false;
    std::optional<QString> m_failure;
    std::vector<std::coroutine_handle<>> m_waiters;
};

struct AutoBackupScheduler::CompletionAwaiter {
    std::shared_ptr<Completion> completion;
    // A finished run does not suspend the caller, as nothing would resume it once finish() has
    // gone through the list.
    bool await_ready() const noexcept { return completion->isDone(); }
    void await_suspend(std::coroutine_handle<> handle) { completion->addWaiter(handle); }
    void await_resume() const noexcept { }
};

namespace {

bool driveIdentityMatches()
{
    const std::optional<QString> stored = DriveBackupPort::instance().identity().email;
    // Without a Drive e-mail the answer is false, so two blank addresses do not count as a match.
    if (!stored || stored->trimmed().isEmpty())
        return false;
    return stored->trimmed().toLower() == CurrentUser::instance().email().trimmed().toLower();
}

bool driveTokenPresent()
{
    return DriveBackupPort::instance().identity().hasToken;
}

std::optional<QString> driveEmail()
{
    return DriveBackupPort::instance().identity().email;
}

// Both identity checks of the explicit backups, in their fixed order.
void requireDriveAuthorization()
{
    if (!driveIdentityMatches())
        throw StateError(QStringLiteral("Drive account does not match the signed-in user."),
                         QStringLiteral("Ο λογαριασμός Google Drive δεν ταιριάζει με τον συνδεδεμένο χρήστη."));
    if (!driveTokenPresent())
        throw StateError(QStringLiteral("Google Drive authorization is missing."),
                         QStringLiteral("Λείπει η εξουσιοδότηση του Google Drive."));
}

std::unique_ptr<AutoBackupScheduler>& autoBackupSchedulerStorage()
{
    static std::unique_ptr<AutoBackupScheduler> scheduler;
    return scheduler;
}

} // namespace

AutoBackupScheduler& AutoBackupScheduler::instance()
{
    auto& scheduler = autoBackupSchedulerStorage();
    if (!scheduler)
        scheduler = std::make_unique<AutoBackupScheduler>(false);
    return *scheduler;
}

void AutoBackupScheduler::resetForTesting()
{
    autoBackupSchedulerStorage().reset();
}

struct AutoBackupScheduler::State {
    std::unique_ptr<Timer> timer;
    // The automatic run under way; backupAndWait() and backupBeforeSignOut() do not set it.
    std::shared_ptr<Completion> running;
    bool paused = false;
    // Raised by each accepted trigger(), so a waiting request can tell that a newer one has
    // replaced it.
    quint64 generation = 0;
};

AutoBackupScheduler::AutoBackupScheduler(bool sharedBoat) : m_state(std::make_shared<State>()), m_sharedBoat(sharedBoat)
{
}

AutoBackupScheduler::~AutoBackupScheduler()
{
    // A run already under way keeps the state alive through its own reference.
    m_state->timer.reset();
}

QCoro::Task<> AutoBackupScheduler::automaticBackupDue(std::shared_ptr<State> state, QString uid, quint64 generation)
{
    // The callback's captures may go with the timer, so uid and generation have to be by-value
    // parameters.
    state->timer.reset();
    if (auto running = state->running) {
        // A named awaiter: GCC 12 destroys a braced temporary co_await operand twice.
        CompletionAwaiter awaiter{running};
        co_await awaiter; // its failure was reported by its own run
    }
    // Everything may have changed during the wait. Say request 4 waits for a run when request 5
    // arrives and later waits too: at the end of the run, 4 sees generation 5 and leaves, and 5
    // starts the backup.
    if (state->paused || CurrentUser::instance().uid() != uid || state->generation != generation)
        co_return; // signed out, another account, or a newer request whose own timer runs it
    auto completion = std::make_shared<Completion>();
    state->running = completion;
    std::optional<QString> failure;
    try {
        QCoro::Task<QString> run = runAutomaticBackup(state, uid);
        const QString fileId = co_await std::move(run);
        if (!fileId.isEmpty())
            debugLine(QStringLiteral("Auto-backup done"));
    } catch (const std::exception& error) {
        failure = errorText(error);
        debugLine(QStringLiteral("Auto-backup failed: ") + *failure);
    }
    // Cleared before finish(), because a request resumed in there enters its own run in the same
    // field.
    if (state->running == completion)
        state->running.reset();
    completion->finish(failure);
}

QCoro::Task<QString> AutoBackupScheduler::runAutomaticBackup(std::shared_ptr<State> state, QString uid)
{
    if (state->paused || CurrentUser::instance().uid() != uid)
        co_return QString();
    if (!driveIdentityMatches() || !driveTokenPresent())
        throw StateError(QStringLiteral("Google Drive authorization is missing or mismatched."),
                         QStringLiteral("Η εξουσιοδότηση του Google Drive λείπει ή δεν ταιριάζει."));
    co_return co_await DriveBackupPort::instance().backupToDrive(driveEmail());
}

void AutoBackupScheduler::trigger()
{
    if (m_sharedBoat || m_state->paused)
        return;
    const QString uid = CurrentUser::instance().uid();
    if (uid.isEmpty())
        return;
    // Each request replaces the timer of the one before, so three in quick succession give one
    // backup, kDebounce after the third.
    m_state->timer.reset();
    const quint64 generation = ++m_state->generation;
    // The State owns the timer, so a strong reference in the timer's callback would form a cycle
    // that keeps both alive.
    std::weak_ptr<State> weak = m_state;
    m_state->timer = TimerSource::instance().singleShot(kDebounce, [weak, uid, generation] {
        if (auto state = weak.lock())
            automaticBackupDue(state, uid, generation);
    });
}

QCoro::Task<QString> AutoBackupScheduler::backupAndWait()
{
    if (m_sharedBoat)
        co_return QString();
    const QString uid = CurrentUser::instance().uid();
    if (uid.isEmpty())
        throw StateError(QStringLiteral("No signed-in Firebase user."),
                         QStringLiteral("Κανένας συνδεδεμένος χρήστης στο cloud."));
    requireDriveAuthorization();
    // Dropped after the authorization check, so a refused call leaves a pending automatic backup
    // in place.
    m_state->timer.reset();
    debugLine(QStringLiteral("Manual backup (synchronous)..."));
    const QString fileId = co_await DriveBackupPort::instance().backupToDrive(driveEmail());
    // The account is compared again because the user may have changed during the upload. An empty
    // id is an error here, while the empty answer in a shared boat means that no backup was due.
    if (fileId.isEmpty() || CurrentUser::instance().uid() != uid)
        throw StateError(QStringLiteral("Backup verification or account check failed."),
                         QStringLiteral("Ο έλεγχος του αντιγράφου ασφαλείας ή του λογαριασμού απέτυχε."));
    debugLine(QStringLiteral("Backup verified: ") + fileId);
    co_return fileId;
}

QCoro::Task<> AutoBackupScheduler::pauseForSignOut()
{
    auto state = m_state;
    // Set before the wait, so that a request waiting for the same run finds the pause and stops
    // instead of starting another backup.
    state->paused = true;
    state->timer.reset();
    if (auto running = state->running) {
        CompletionAwaiter awaiter{running};
        co_await awaiter;
        if (running->failure())
            debugLine(QStringLiteral("Pending automatic backup failed before sign-out: ") + *running->failure());
    }
}

QCoro::Task<QString> AutoBackupScheduler::backupBeforeSignOut()
{
    // The pause must come first, or an automatic backup could start beside this one.
    if (!m_state->paused)
        throw StateError(QStringLiteral("Pause automatic backup before signing out."),
                         QStringLiteral("Σταμάτησε την αυτόματη δημιουργία αντιγράφων πριν αποσυνδεθείς."));
    const QString uid = CurrentUser::instance().uid();
    if (uid.isEmpty())
        throw StateError(QStringLiteral("No signed-in user."), QStringLiteral("Κανένας συνδεδεμένος χρήστης."));
    requireDriveAuthorization();
    const QString fileId = co_await DriveBackupPort::instance().backupToDrive(driveEmail());
    if (fileId.isEmpty() || CurrentUser::instance().uid() != uid)
        throw StateError(QStringLiteral("Backup verification or account check failed."),
                         QStringLiteral("Ο έλεγχος του αντιγράφου ασφαλείας ή του λογαριασμού απέτυχε."));
    co_return fileId;
}

void AutoBackupScheduler::resume()
{
    // A request dropped by the pause does not come back; the next trigger() starts a new timer.
    m_state->paused = false;
}

bool AutoBackupScheduler::isPaused() const
{
    return m_state->paused;
}

bool AutoBackupScheduler::hasPendingRequest() const
{
    // False as soon as the timer has fired, even while that request still waits for a running
    // backup.
    return m_state->timer && m_state->timer->isActive();
}

bool AutoBackupScheduler::isRunning() const
{
    return bool(m_state->running);
}

} // namespace pelorin
