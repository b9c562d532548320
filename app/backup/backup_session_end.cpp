/*
 * Wraps coroutines into session end steps that answer GoOn or StaySignedIn. The request brings the
 * callbacks to the screen: savingBackup brackets the upload, chooseAfterFailedBackup goes to the
 * flow, and screenAlive is asked once the flow is done. AutoBackupScheduler is the shared state,
 * paused before the flow starts and resumed through the callback stored in the step.
 */
#include "app/backup/backup_session_end.h"

#include "app/backup/auto_backup_scheduler.h"
#include "app/backup/drive_backup_account.h"

namespace pelorin {

namespace {

QCoro::Task<> backupBeforeSessionEnd(std::function<void(bool)> savingBackup)
{
    if (savingBackup)
        savingBackup(true);
    try {
        QCoro::Task<QString> backingUp = AutoBackupScheduler::instance().backupBeforeSignOut();
        co_await std::move(backingUp);
    } catch (...) {
        if (savingBackup)
            savingBackup(false);
        // Thrown on to the awaiting flow, after the saving notice has been turned off.
        throw;
    }
    if (savingBackup)
        savingBackup(false);
}

// Takes the request by value: the coroutine keeps its own copy across the awaits, while the step's
// lambda has only a reference.
QCoro::Task<SessionEnd::Next> finalBackupBeforeSessionEnd(SessionEndRequest request)
{
    if (!request.withFinalBackup)
        co_return SessionEnd::Next::GoOn;
    QCoro::Task<> pausing = AutoBackupScheduler::instance().pauseForSignOut();
    co_await std::move(pausing);
    SignOutBackupAction backup = [savingBackup = request.savingBackup]() {
        return backupBeforeSessionEnd(savingBackup);
    };
    QCoro::Task<bool> flow = runSignOutBackupFlow(std::move(backup), request.chooseAfterFailedBackup);
    const bool backedUp = co_await std::move(flow);
    // Even a finished backup does not end the session if the screen that asked for it has gone.
    if (!backedUp || (request.screenAlive && !request.screenAlive()))
        co_return SessionEnd::Next::StaySignedIn;
    co_return SessionEnd::Next::GoOn;
}

} // namespace

SessionEnd::Step BackupSessionEnd::finalBackupStep()
{
    return {QStringLiteral("final backup"),
            [](const SessionEndRequest& request) { return finalBackupBeforeSessionEnd(request); }, QString(),
            [] { AutoBackupScheduler::instance().resume(); }};
}

SessionEnd::Step BackupSessionEnd::driveAccountStep()
{
    return {QStringLiteral("drive account"), [](const SessionEndRequest&) -> QCoro::Task<SessionEnd::Next> {
                DriveBackupAccount::clearSignedOut();
                co_return SessionEnd::Next::GoOn;
            }};
}

} // namespace pelorin
