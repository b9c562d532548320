/*
 * Answers two questions for the backup page: how the current Drive backup compares with the
 * version this device last recorded, and which snapshot is the newest in Firestore. Each read
 * returns a small struct whose optional fields separate a finding from a notice, already worded in
 * the language passed in. Nothing is cached or written here, so a caller sees the state as of that
 * call, and exceptions from the reads pass through the awaited task.
 */
#include "app/backup/backup_status_reader.h"

#include "app/account/current_user.h"
#include "app/account/google_session.h"
#include "app/account/web_auth_token_store.h"
#include "app/backup/backup_sync_state.h"
#include "app/backup/drive_account_identity.h"
#include "app/core/texts.h"

namespace pelorin::BackupStatusReader {

bool driveAccessAvailable()
{
    return GoogleSession::instance().account().has_value() || WebAuthTokenStore::instance().hasToken();
}

QCoro::Task<DriveBackupDetails> readDriveDetails(QString language)
{
    GoogleDriveService drive;
    const std::optional<QString> account = GoogleSession::instance().account();
    DriveBackupDetails details;
    details.remote = co_await drive.getRemoteBackupVersion(account);
    // The session's account wins; the browser sign-in's e-mail is the fallback. With neither, the
    // remote version is still returned but without a sync notice, because baselines are stored per
    // e-mail.
    const QString email = account.value_or(WebAuthTokenStore::instance().email().value_or(QString()));
    if (!details.remote || email.isEmpty())
        co_return details;
    const std::optional<BackupSyncState::Record> baseline = co_await BackupSyncState::read(
        DriveAccountIdentity::fromEmail(email));
    if (!baseline)
        details.syncNotice = pickText(
            language, "Δεν υπάρχει επιβεβαιωμένη τοπική έκδοση συγχρονισμού. Δεν θα γίνει αυτόματη αντικατάσταση.",
            "No verified local sync baseline. Automatic replacement is blocked.");
    else if (baseline->fileId == details.remote->id && baseline->version == details.remote->version)
        details.syncNotice = pickText(language, "Η επιβεβαιωμένη έκδοση Drive ταιριάζει με την τοπική.",
                                      "Verified Drive version matches the local baseline.");
    else
        details.syncNotice = pickText(
            language,
            "Υπάρχει νεότερη ή διαφορετική έκδοση στο Drive. Τα τοπικά δεδομένα διατηρούνται μέχρι να ελεγχθούν οι αλλαγές.",
            "Drive version differs. Local data is preserved pending conflict checks.");
    co_return details;
}

QCoro::Task<CloudSnapshotCheck> checkCloudSnapshot(QString language)
{
    CloudSnapshotCheck check;
    if (!CurrentUser::instance().isSignedIn()) {
        check.notice = pickText(language, "Δεν υπάρχει ενεργή σύνδεση Firebase.", "No active Firebase sign-in.");
        co_return check;
    }
    DocumentDatabase database;
    const QString snapshots = QStringLiteral("account_backups/%1/snapshots").arg(CurrentUser::instance().uid());
    // Descending order with a limit of 1 makes the first result the newest, so front() below needs
    // only the empty check.
    const std::vector<DocumentSnapshot> newest = co_await database.queryDescending(snapshots,
                                                                                   QStringLiteral("createdAt"), 1);
    if (newest.empty())
        check.notice = pickText(language, "Δεν βρέθηκε επαληθευμένο backup στο Firestore.",
                                "No verified Firestore backup found.");
    else
        check.snapshot = newest.front();
    co_return check;
}

} // namespace pelorin::BackupStatusReader
