#pragma once

#include <QString>
#include <chrono>
#include <memory>

#include <qcoro/qcorotask.h>

namespace pelorin {

// The automatic backup of the account's records: a request waits two seconds and a newer one
// replaces it; the run checks that the same account is still signed in with a matching drive
// token and hands over to the drive backup queue. Sign-out pauses it, waits for a running
// backup and makes the final one. A shared boat never backs anything up.
class AutoBackupScheduler {
public:
    static constexpr std::chrono::milliseconds kDebounce{2000};

    // The account's scheduler, which the account database's backup requests reach.
    static AutoBackupScheduler& instance();
    // Drops a pending request and makes a fresh scheduler.
    static void resetForTesting();

    explicit AutoBackupScheduler(bool sharedBoat);
    ~AutoBackupScheduler();
    AutoBackupScheduler(const AutoBackupScheduler&) = delete;
    AutoBackupScheduler& operator=(const AutoBackupScheduler&) = delete;

    // Returns at once; does nothing on a shared boat, while paused or with nobody signed in.
    void trigger();
    // Cancels a pending request and backs up now; gives the verified file's id. Does nothing
    // (empty id) on a shared boat, where nothing is backed up.
    QCoro::Task<QString> backupAndWait();
    // Stops requests, drops a pending one and waits for a running backup.
    QCoro::Task<> pauseForSignOut();
    // The final backup; only after pauseForSignOut().
    QCoro::Task<QString> backupBeforeSignOut();
    void resume();

    bool isPaused() const;
    bool hasPendingRequest() const;
    bool isRunning() const;

private:
    struct State;
    class Completion;
    struct CompletionAwaiter;
    static QCoro::Task<> automaticBackupDue(std::shared_ptr<State> state, QString uid, quint64 generation);
    static QCoro::Task<QString> runAutomaticBackup(std::shared_ptr<State> state, QString uid);

    std::shared_ptr<State> m_state;
    bool m_sharedBoat;
};

} // namespace pelorin
