#include "app/account/drive_folders.h"

#include "app/account/google_session.h"
#include "app/core/errors.h"
#include "app/store/keyed_serial_queue.h"

#include <functional>
#include <memory>

namespace pelorin {

namespace {

// find-or-create chains, keyed by parent id and folder name
std::unique_ptr<KeyedSerialQueue>& folderChains()
{
    static std::unique_ptr<KeyedSerialQueue> chains = std::make_unique<KeyedSerialQueue>();
    return chains;
}

} // namespace

void DriveFolders::resetForTesting()
{
    folderChains() = std::make_unique<KeyedSerialQueue>();
}

QCoro::Task<DriveApi> DriveFolders::getDriveApi(Account account)
{
    Q_UNUSED(account); // the desktop has no platform account; the session's headers decide
    const std::optional<HttpHeaders> headers = GoogleSession::instance().headers();
    std::optional<GoogleAuthClient> client;
    if (headers && !headers->isEmpty())
        client = GoogleAuthClient::forSession();
    if (!client)
        throw AppError(QStringLiteral("Google Drive authorization is required."),
                       QStringLiteral("Χρειάζεται εξουσιοδότηση του Google Drive."));
    co_return DriveApi(std::move(*client));
}

QCoro::Task<QString> DriveFolders::authorizedEmail(Account account)
{
    DriveApi drive = co_await getDriveApi(account);
    const QString email = (co_await drive.userEmail()).trimmed();
    if (email.isEmpty())
        throw StateError(QStringLiteral("Could not verify Google Drive account email."),
                         QStringLiteral("Δεν ήταν δυνατός ο έλεγχος του email του λογαριασμού Google Drive."));
    co_return email;
}

QCoro::Task<QString> DriveFolders::findOrCreateFolder(DriveApi& drive, QString name, std::optional<QString> parentId)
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
            throw StateError(QStringLiteral("Google Drive folder creation returned no ID."),
                             QStringLiteral("Η δημιουργία φακέλου στο Google Drive δεν έδωσε αναγνωριστικό."));
        co_return created.id;
    };
    QCoro::Task<QString> chained = folderChains()->run<QString>(chainKey, std::move(lookup));
    co_return co_await std::move(chained);
}

QCoro::Task<QString> DriveFolders::ensureAppFolder(DriveApi& drive)
{
    co_return co_await findOrCreateFolder(drive, kAppFolderName);
}

// The parent goes in as a named value: GCC 12 destroys a converted temporary argument of an
// awaited call twice.
QCoro::Task<QString> DriveFolders::ensureBackupsFolder(DriveApi& drive)
{
    const std::optional<QString> app = co_await ensureAppFolder(drive);
    co_return co_await findOrCreateFolder(drive, kBackupsFolderName, app);
}

QCoro::Task<QString> DriveFolders::ensureRemindersFolder(DriveApi& drive)
{
    const std::optional<QString> app = co_await ensureAppFolder(drive);
    co_return co_await findOrCreateFolder(drive, kRemindersFolderName, app);
}

} // namespace pelorin
