/*
 * Decides whether a sign-in needs a restore and runs it, with a mark per uid in the preferences as
 * the link: restore sets it only after the drive restore succeeded, and isRequired accepts nothing
 * but true.
 */
#include "app/backup/sign_in_restore.h"

#include "app/backup/backup_sync_state.h"
#include "app/backup/drive_restore.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/preference_keys.h"
#include "app/core/preferences.h"
#include "app/store/account_database.h"

namespace pelorin {

QCoro::Task<bool> SignInRestore::isRequired(QString uid, QString email)
{
    const std::optional<BackupSyncState::Record> baseline = co_await BackupSyncState::read(email);
    const bool databaseExists = co_await AccountDatabase::windowsDatabaseExists();
    if (!databaseExists)
        co_return true;
    // A mark that was never set and one stored as false both differ from true, so either asks for
    // a restore.
    if (Preferences::instance().get(PreferenceKeys::driveDatabaseReady(uid)) != true)
        co_return true;
    co_return !baseline.has_value();
}

QCoro::Task<> SignInRestore::restore(QString uid)
{
    const PreferenceKey<std::optional<bool>> readyKey = PreferenceKeys::driveDatabaseReady(uid);
    // The mark goes before the drive work starts, as a restore cut short would otherwise leave the
    // old mark standing.
    Preferences::instance().remove(readyKey);
    DriveRestore drive;
    // Awaited apart from the test: GCC 12 mishandles a co_await inside a condition.
    const bool restored = co_await drive.restoreFromDrive();
    if (!restored)
        throw StateError(
            QStringLiteral("No accessible Drive backup. Windows restore not completed."),
            QStringLiteral("Δεν βρέθηκε προσβάσιμο αντίγραφο στο Google Drive. Η επαναφορά δεν ολοκληρώθηκε."));
    try {
        Preferences::instance().set(readyKey, true);
    } catch (const std::exception& error) {
        // The data is already restored at this point and only the mark failed; the cause goes to
        // the debug line, not into the error thrown.
        debugLine(QStringLiteral("Restore mark not stored: ") + errorText(error));
        throw StateError(QStringLiteral("Could not record Windows restore completion."),
                         QStringLiteral("Δεν ήταν δυνατή η καταγραφή της ολοκληρωμένης επαναφοράς."));
    }
}

QCoro::Task<> SignInRestore::ensure(QString uid, QString email)
{
    const bool required = co_await isRequired(uid, email);
    if (required)
        co_await restore(uid);
}

} // namespace pelorin
