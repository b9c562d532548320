// GoogleDriveService: the drive client, the current-backup lookup, the app folders and the move
// of the current backup into "Backups".

#include "app/backup/google_drive_service.h"

#include "app/account/google_session.h"
#include "app/backup/backup_queue.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/store/keyed_serial_queue.h"

#include <memory>

namespace pelorin {

namespace {

// What lives for the whole process, shared by every GoogleDriveService object.
struct DriveProcessState {
    BackupQueue backups;
    // find-or-create chains, keyed by parent id and folder name
    KeyedSerialQueue folders;
};

std::unique_ptr<DriveProcessState>& driveProcessState()
{
    static std::unique_ptr<DriveProcessState> state = std::make_unique<DriveProcessState>();
    return state;
}

QString backupSearchFlag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

QString GoogleDriveService::databaseReadyKey(const QString& uid)
{
    return QStringLiteral("windows_database_ready_v1_") + uid;
}

BackupQueue& GoogleDriveService::backupQueue()
{
    return driveProcessState()->backups;
}

void GoogleDriveService::resetForTesting()
{
    driveProcessState() = std::make_unique<DriveProcessState>();
}

QCoro::Task<DriveApi> GoogleDriveService::_getDriveApi(Account account)
{
    Q_UNUSED(account); // the desktop has no platform account; the session's headers decide
    const std::optional<HttpHeaders> headers = GoogleSession::instance().headers();
    std::optional<GoogleAuthClient> client;
    if (headers && !headers->isEmpty())
        client = GoogleAuthClient::forSession();
    if (!client)
        throw AppError(QStringLiteral("Google Drive authorization is required."), QStringLiteral("Χρειάζεται εξουσιοδότηση του Google Drive."));
    co_return DriveApi(std::move(*client));
}

QCoro::Task<std::optional<RemoteBackupVersion>> GoogleDriveService::getRemoteBackupVersion(Account account)
{
    DriveApi drive = co_await _getDriveApi(account);
    DriveListRequest request =
        DriveApi::namedFiles(kBackupFileName, QStringLiteral("nextPageToken,files(id,name,version,modifiedTime)"));
    request.spaces = QStringLiteral("drive");
    const DriveFileList found = co_await drive.list(request);
    debugLine(QStringLiteral("DRIVE BACKUP SEARCH: count=%1, nextPage=%2")
                  .arg(found.files.size())
                  .arg(backupSearchFlag(!found.nextPageToken.isEmpty())));
    for (const DriveFile& file : found.files)
        debugLine(QStringLiteral("DRIVE FILE: name=%1, id=%2, version=%3, modified=%4")
                      .arg(file.name, file.id, file.version, file.modifiedTime));
    if (!found.nextPageToken.isEmpty() || found.files.size() >= 2)
        throw StateError(QStringLiteral("Multiple backup files detected. Automatic selection blocked."), QStringLiteral("Βρέθηκαν πολλά αρχεία αντιγράφων. Η αυτόματη επιλογή μπλοκαρίστηκε."));
    if (found.files.empty())
        co_return std::nullopt;
    const DriveFile& file = found.files.front();
    if (file.id.isEmpty() || file.version.isEmpty())
        throw StateError(QStringLiteral("Drive backup metadata is incomplete."), QStringLiteral("Τα στοιχεία του αντιγράφου στο Google Drive είναι ελλιπή."));
    co_return RemoteBackupVersion{file.id, file.version, file.modifiedTime};
}

QCoro::Task<QString> GoogleDriveService::getAuthorizedDriveEmail(Account account)
{
    DriveApi drive = co_await _getDriveApi(account);
    const QString email = (co_await drive.userEmail()).trimmed();
    if (email.isEmpty())
        throw StateError(QStringLiteral("Could not verify Google Drive account email."), QStringLiteral("Δεν ήταν δυνατός ο έλεγχος του email του λογαριασμού Google Drive."));
    co_return email;
}

QCoro::Task<QString> GoogleDriveService::_findOrCreateFolder(DriveApi& drive, QString name, std::optional<QString> parentId)
{
    // Two lookups racing to create one folder would leave two, and every later lookup would
    // then fail as ambiguous: one chain per (parent, name) in the process.
    const QString chainKey = parentId.value_or(QStringLiteral("root")) + QLatin1Char('\n') + name;
    // Named lambda and task: GCC 12 mishandles a lambda temporary in an awaited expression.
    std::function<QCoro::Task<QString>()> lookup = [&drive, name, parentId]() -> QCoro::Task<QString> {
        DriveListRequest request;
        request.query = QStringLiteral("name = %1 and mimeType = %2 and trashed = false and %3 in parents")
                            .arg(DriveApi::quoted(name), DriveApi::quoted(DriveApi::kFolderMimeType),
                                 parentId ? DriveApi::quoted(*parentId) : QStringLiteral("'root'"));
        request.fields = QStringLiteral("nextPageToken,files(id,name)");
        request.pageSize = 100;
        const DriveFileList found = co_await drive.list(request);
        if (!found.nextPageToken.isEmpty() || found.files.size() >= 2)
            throw StateError(QStringLiteral("Ambiguous Google Drive folder: ") + name,
                             QStringLiteral("Διφορούμενος φάκελος στο Google Drive: ") + name);
        if (found.files.size() == 1 && !found.files.front().id.isEmpty())
            co_return found.files.front().id;
        DriveNewFile folder;
        folder.name = name;
        folder.mimeType = DriveApi::kFolderMimeType;
        folder.parentId = parentId.value_or(QStringLiteral("root"));
        const DriveFile created = co_await drive.create(folder, QStringLiteral("id"));
        if (created.id.isEmpty())
            throw StateError(QStringLiteral("Google Drive folder creation returned no ID."), QStringLiteral("Η δημιουργία φακέλου στο Google Drive δεν έδωσε αναγνωριστικό."));
        co_return created.id;
    };
    QCoro::Task<QString> chained = driveProcessState()->folders.run<QString>(chainKey, std::move(lookup));
    co_return co_await std::move(chained);
}

QCoro::Task<QString> GoogleDriveService::_ensureAppFolder(DriveApi& drive)
{
    co_return co_await _findOrCreateFolder(drive, kAppFolderName);
}

// The parent goes in as a named value: GCC 12 destroys a converted temporary argument of an
// awaited call twice.
QCoro::Task<QString> GoogleDriveService::_ensureBackupsFolder(DriveApi& drive)
{
    const std::optional<QString> app = co_await _ensureAppFolder(drive);
    co_return co_await _findOrCreateFolder(drive, kBackupsFolderName, app);
}

QCoro::Task<QString> GoogleDriveService::_ensureRemindersFolder(DriveApi& drive)
{
    const std::optional<QString> app = co_await _ensureAppFolder(drive);
    co_return co_await _findOrCreateFolder(drive, kRemindersFolderName, app);
}

QCoro::Task<bool> GoogleDriveService::organizeExistingBackup(Account account, std::optional<BackupMove>* moved)
{
    const std::optional<RemoteBackupVersion> current = co_await getRemoteBackupVersion(account);
    if (!current)
        co_return false;
    DriveApi drive = co_await _getDriveApi(account);
    const DriveFile file = co_await drive.get(current->id, QStringLiteral("id,name,version,parents,trashed"));
    if (file.trashed || file.name != kBackupFileName || file.version != current->version)
        throw StateError(QStringLiteral("Backup changed; folder migration was cancelled."), QStringLiteral("Το αντίγραφο άλλαξε· η μεταφορά φακέλου ακυρώθηκε."));
    const QString backups = co_await _ensureBackupsFolder(drive);
    if (file.parents.contains(backups))
        co_return true;
    if (file.parents.size() != 1)
        throw StateError(QStringLiteral("Unexpected backup parent; migration was cancelled."), QStringLiteral("Απρόσμενος φάκελος αντιγράφου· η μεταφορά ακυρώθηκε."));
    const QString oldParent = file.parents.front();
    const DriveFile answer = co_await drive.move(current->id, backups, oldParent, QStringLiteral("id,parents,version"));
    const DriveFile check = co_await drive.get(current->id, QStringLiteral("id,parents,version"));
    if (check.id != current->id || !check.parents.contains(backups))
        throw StateError(QStringLiteral("Backup folder migration could not be verified."), QStringLiteral("Η μεταφορά του φακέλου αντιγράφων δεν επιβεβαιώθηκε."));
    if (moved && !answer.version.isEmpty() && check.version == answer.version)
        *moved = BackupMove{current->id, current->version, check.version};
    co_return true;
}

} // namespace pelorin
