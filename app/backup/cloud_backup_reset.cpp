/*
 * Deletes the signed-in account's snapshots from Firestore and then moves its backup files on the
 * drive to the trash. The Firestore part lists the numeric ids, removes each snapshot's chunks and
 * manifest, and lists again; the drive is not touched until that second list is empty. The whole
 * run lies between beginAccountReset and endAccountReset of FirestoreBackupCopy, which keeps new
 * copies from being queued for the account. A failure at any step ends the reset with the rest
 * undone, and a later run starts from what is still listed.
 */
#include "app/backup/cloud_backup_reset.h"

#include "app/account/cloud_service_error.h"
#include "app/account/current_user.h"
#include "app/account/document_database.h"
#include "app/account/web_auth_token_store.h"
#include "app/backup/firestore_backup_copy.h"
#include "app/backup/firestore_snapshot_removal.h"
#include "app/backup/google_drive_service.h"
#include "app/backup/reminders_file_writer.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"

#include <QRegularExpression>
#include <QSet>

namespace pelorin {

namespace {

// Manifests are named by their creation time in microseconds; everything else in the
// collection (the community's onboarding document) belongs to other features.
bool resetIsManifestId(const QString& id)
{
    // Built once, on the first call. The anchors make the whole id count: "1700" passes, "17a" and
    // an empty id do not.
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    return digits.match(id).hasMatch();
}

QString resetSnapshotsPath(const QString& uid)
{
    return QStringLiteral("account_backups/%1/snapshots").arg(uid);
}

void resetRequireSameAccount(const QString& uid)
{
    // Asked again before each snapshot and each drive file, because a co_await gives time for a
    // sign-out or a switch of user, after which the remaining removals would run under another
    // account.
    if (!CurrentUser::instance().isSignedIn() || CurrentUser::instance().uid() != uid)
        throw StateError(QStringLiteral("Account changed during reset."),
                         QStringLiteral("Ο λογαριασμός άλλαξε κατά τη διαγραφή."));
}

// The ids of the manifests, and of the copies cut off before theirs, whose chunks are all that
// is left of them.
QCoro::Task<std::vector<QString>> resetManifestIds(DocumentDatabase& database, const QString& uid)
{
    const std::vector<DocumentSnapshot> documents = co_await database.listAll(resetSnapshotsPath(uid),
                                                                              MissingDocuments::Listed);
    std::vector<QString> ids;
    for (const DocumentSnapshot& document : documents)
        if (resetIsManifestId(document.id))
            ids.push_back(document.id);
    co_return ids;
}

QCoro::Task<> resetDeleteManifest(DocumentDatabase& database, const QString& uid, const QString& id)
{
    const QString manifest = resetSnapshotsPath(uid) + QLatin1Char('/') + id;
    debugLine(QStringLiteral("RESET FIRESTORE: deleting chunks for ") + id);
    // The chunks go while the manifest still stands, so if this throws the id keeps its manifest
    // and the next reset meets it again.
    co_await removeFirestoreSnapshotChunks(database, manifest);
    debugLine(QStringLiteral("RESET FIRESTORE: deleting manifest ") + id);
    co_await database.remove(manifest);
}

QCoro::Task<> resetFirestoreCopies(const QString& uid)
{
    DocumentDatabase database;
    const std::vector<QString> ids = co_await resetManifestIds(database, uid);
    debugLine(QStringLiteral("RESET FIRESTORE: uid=%1 backups=%2").arg(uid).arg(ids.size()));
    for (const QString& id : ids) {
        resetRequireSameAccount(uid);
        try {
            co_await resetDeleteManifest(database, uid, id);
        } catch (const CloudServiceError& error) {
            // Logged only to name the snapshot; the rethrow ends the reset here, before the
            // remaining ids and the drive files.
            debugLine(QStringLiteral("RESET FIRESTORE ERROR: snapshot=%1 code=%2 message=%3")
                          .arg(id, error.reason(), error.message()));
            throw;
        }
    }
    // Listed afresh instead of relying on the removals having returned: one numeric id left, be it
    // a manifest or only chunks, fails the reset.
    const std::vector<QString> left = co_await resetManifestIds(database, uid);
    if (!left.empty())
        throw StateError(QStringLiteral("Firestore backup verification failed."),
                         QStringLiteral("Ο έλεγχος των αντιγράφων στο Firestore απέτυχε."));
    debugLine(QStringLiteral("RESET FIRESTORE: verified no operational snapshots"));
}

// Every file of that name outside the trash goes to the trash, wherever it lies.
QCoro::Task<> resetTrashFilesNamed(DriveApi& drive, const QString& name, const QString& uid)
{
    QSet<QString> trashed;
    while (true) {
        // No page token is sent. Each round asks for the first page again, since trashed files
        // drop out of the query: with 150 files of the name, one round takes up to 100 and a later
        // one the rest. A round that brings nothing new ends the loop.
        DriveListRequest request;
        request.query = QStringLiteral("name = %1 and trashed = false").arg(DriveApi::quoted(name));
        request.fields = QStringLiteral("nextPageToken,files(id,name)");
        request.pageSize = 100;
        const DriveFileList page = co_await drive.list(request);
        bool found = false;
        for (const DriveFile& file : page.files) {
            // A drive that keeps listing a file it already trashed would loop forever.
            if (file.id.isEmpty() || trashed.contains(file.id))
                continue;
            found = true;
            resetRequireSameAccount(uid);
            co_await drive.trash(file.id, QStringLiteral("id"));
            trashed.insert(file.id);
        }
        if (!found)
            break;
    }
}

} // namespace

QCoro::Task<> CloudBackupReset::clearOperationalCloudBackups(Account account)
{
    if (!CurrentUser::instance().isSignedIn() || CurrentUser::instance().email().trimmed().isEmpty())
        throw StateError(QStringLiteral("Sign in before resetting data."),
                         QStringLiteral("Συνδέσου πριν διαγράψεις δεδομένα."));
    const QString uid = CurrentUser::instance().uid();
    // An account passed in wins over the stored token's e-mail; with neither, the text is empty
    // and refused. Case and outer blanks do not count in the comparison below.
    const QString driveEmail = account.value_or(WebAuthTokenStore::instance().email().value_or(QString()));
    if (driveEmail.trimmed().isEmpty()
        || driveEmail.trimmed().toLower() != CurrentUser::instance().email().trimmed().toLower())
        throw StateError(QStringLiteral("Drive account does not match Firebase account."),
                         QStringLiteral("Ο λογαριασμός Drive δεν ταιριάζει με τον λογαριασμό Firebase."));

    FirestoreBackupCopy& copies = FirestoreBackupCopy::instance();
    // Stands before the try: it throws when another reset is running, and the handler's
    // endAccountReset would then lift that other reset's block.
    copies.beginAccountReset(uid);
    try {
        co_await resetFirestoreCopies(uid);
        DriveApi drive = co_await DriveFolders::getDriveApi(account);
        const QStringList names{GoogleDriveService::kBackupFileName, GoogleDriveService::kPreviousBackupFileName,
                                RemindersFileWriter::kFileName};
        for (const QString& name : names)
            co_await resetTrashFilesNamed(drive, name, uid);
    } catch (...) {
        copies.endAccountReset();
        throw;
    }
    copies.endAccountReset();
}

} // namespace pelorin
