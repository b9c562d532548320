/*
 * Clears the operational records, either on this machine alone or together with the cloud copies.
 * Both ways pause the automatic backup scheduler first, but only the local one resumes it.
 */
#include "app/backup/operational_data_reset.h"

#include "app/account/current_user.h"
#include "app/account/google_session.h"
#include "app/backup/auto_backup_scheduler.h"
#include "app/backup/cloud_backup_reset.h"
#include "app/core/preference_keys.h"
#include "app/core/preferences.h"
#include "app/store/account_database.h"
#include "app/store/operational_reset.h"

namespace pelorin::OperationalDataReset {

QCoro::Task<> clearLocal()
{
    AutoBackupScheduler& scheduler = AutoBackupScheduler::instance();
    // A pause that someone else set (a full reset earlier) stays after this reset.
    const bool pausedHere = !scheduler.isPaused();
    co_await scheduler.pauseForSignOut();
    // The key is built once from the current uid, so removing and restoring the mark touch the
    // same preference.
    const PreferenceKey<std::optional<bool>> readyKey = PreferenceKeys::driveDatabaseReady(
        CurrentUser::instance().uid());
    const std::optional<bool> wasReady = Preferences::instance().get(readyKey);
    // Goes before the clearing starts, so emptied records never coexist with the mark.
    Preferences::instance().remove(readyKey);
    try {
        co_await OperationalReset::deleteOperationalData(AccountDatabase::instance());
    } catch (...) {
        // The clearing is one transaction: nothing changed, so the machine may back up again.
        if (wasReady)
            Preferences::instance().set(readyKey, *wasReady);
        // The mark is already back when backups resume.
        if (pausedHere)
            scheduler.resume();
        throw;
    }
    if (pausedHere)
        scheduler.resume();
}

QCoro::Task<> clearEverywhere(std::function<QCoro::Task<>()> onDataChanged)
{
    co_await AutoBackupScheduler::instance().pauseForSignOut();
    // Comes before the local clearing: if it throws, the records here are still present.
    co_await CloudBackupReset::clearOperationalCloudBackups(GoogleSession::instance().account());
    co_await OperationalReset::deleteOperationalData(AccountDatabase::instance());
    if (onDataChanged)
        co_await onDataChanged();
}

} // namespace pelorin::OperationalDataReset
