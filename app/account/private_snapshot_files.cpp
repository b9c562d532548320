/*
 * Reads and saves one JSON snapshot per user and kind of data in the user's Drive. Both public
 * methods first get a client whose account matches the given e-mail, then look up the newest
 * matching file by name and owner property. A read checks the envelope of schema, uid and data and
 * hands back the data with the file's version. A save compares that version with the caller's,
 * writes a new file or replaces the content of the one found, and answers the new version for the
 * next save.
 */
#include "app/account/private_snapshot_files.h"

#include "app/account/drive_feature_names.h"
#include "app/account/maritime_cv_version_conflict.h"
#include "app/core/errors.h"

namespace pelorin {

namespace {

// In bytes, 1 MiB, applied to the download and, on a save, to the whole serialized file with its
// envelope; a file of exactly 1048576 bytes may still be written.
constexpr qint64 kCvSnapshotLimit = 1048576;
const QString kSnapshotMimeType = QStringLiteral("application/json");

FormatError cvSnapshotTooLarge()
{
    return FormatError(QStringLiteral("Maritime CV backup is too large."),
                       QStringLiteral("Το αντίγραφο του βιογραφικού είναι πολύ μεγάλο."));
}

FormatError cvSnapshotInvalid()
{
    return FormatError(QStringLiteral("Invalid maritime CV backup."),
                       QStringLiteral("Μη έγκυρο αντίγραφο βιογραφικού."));
}

QString cvSnapshotFileName(bool listingDrafts)
{
    return listingDrafts ? DriveFeatureNames::kListingDraftsFile : DriveFeatureNames::kCvSnapshotFile;
}

QString cvSnapshotFolderName(bool listingDrafts)
{
    return listingDrafts ? DriveFeatureNames::kListingDraftsFolder : DriveFeatureNames::kCvFolder;
}

// A drive client of the given e-mail's account, checked before any file is touched.
QCoro::Task<DriveApi> snapshotVerifiedDrive(PrivateSnapshotFiles::Account account, QString email)
{
    DriveApi drive = co_await DriveFolders::getDriveApi(account);
    // Both addresses are trimmed and lower-cased before the comparison, so case and outer blanks
    // do not matter. A blank e-mail is refused on its own, or it would match a Drive answer that
    // is blank as well.
    const QString driveUser = (co_await drive.userEmail()).trimmed().toLower();
    if (email.trimmed().isEmpty() || driveUser != email.trimmed().toLower())
        throw StateError(QStringLiteral("The Drive account does not match the signed-in user."),
                         QStringLiteral("Ο λογαριασμός Drive δεν ταιριάζει με τον συνδεδεμένο χρήστη."));
    co_return drive;
}

// The user's newest snapshot file of that name.
QCoro::Task<std::optional<DriveFile>> snapshotFind(DriveApi& drive, QString uid, QString fileName)
{
    DriveListRequest request;
    request.query = QStringLiteral("trashed = false and name = %1 and appProperties has { key=%2 and value=%3 }")
                        .arg(DriveApi::quoted(fileName),
                             DriveApi::quoted(DriveFeatureNames::privateSnapshotOwnerKey(fileName)),
                             DriveApi::quoted(uid));
    // Drive allows several files of one name, so the newest wins and one result is enough.
    request.orderBy = QStringLiteral("modifiedTime desc");
    request.pageSize = 1;
    request.fields = QStringLiteral("files(id,version)");
    const DriveFileList found = co_await drive.list(request);
    if (found.files.empty())
        co_return std::nullopt;
    co_return found.files.front();
}

// The snapshot's data, read at the version the file was found at.
QCoro::Task<PrivateSnapshotFiles::PrivateSnapshot> snapshotRead(DriveApi& drive, DriveFile file, QString uid)
{
    const std::optional<QByteArray> bytes = co_await drive.downloadAtMost(file.id, kCvSnapshotLimit);
    if (!bytes)
        throw cvSnapshotTooLarge();
    JsonValue content;
    try {
        content = JsonValue::parse(*bytes);
    } catch (const AppError&) {
        throw cvSnapshotInvalid();
    }
    // The version is asked for again after the download: found at 7 and still 7 means the bytes
    // belong to 7, while an 8 means they may come from either, so the read fails.
    const DriveFile now = co_await drive.get(file.id, QStringLiteral("version,trashed"));
    if (now.trashed || now.version != file.version)
        throw StateError(QStringLiteral("The maritime CV changed while it was being read."),
                         QStringLiteral("Το βιογραφικό άλλαξε όσο διαβαζόταν."));
    const JsonValue* schema = content.isObject() ? content.find(QStringLiteral("schema")) : nullptr;
    const JsonValue* owner = content.isObject() ? content.find(QStringLiteral("uid")) : nullptr;
    const JsonValue* data = content.isObject() ? content.find(QStringLiteral("data")) : nullptr;
    // An empty version is refused too, because the caller could not save against it later. The uid
    // inside the file must match as well as the owner property it was found by.
    if (!schema || !schema->isInteger() || schema->toInt() != 1 || !owner || !owner->isString()
        || owner->toString() != uid || !data || !data->isObject() || file.version.isEmpty())
        throw cvSnapshotInvalid();
    co_return PrivateSnapshotFiles::PrivateSnapshot{*data, file.version};
}

} // namespace

QCoro::Task<std::optional<PrivateSnapshotFiles::PrivateSnapshot>>
PrivateSnapshotFiles::readMaritimeCvData(Account account, QString email, QString uid, bool listingDrafts)
{
    DriveApi drive = co_await snapshotVerifiedDrive(account, email);
    const std::optional<DriveFile> file = co_await snapshotFind(drive, uid, cvSnapshotFileName(listingDrafts));
    if (!file)
        co_return std::nullopt;
    co_return co_await snapshotRead(drive, *file, uid);
}

QCoro::Task<QString> PrivateSnapshotFiles::saveMaritimeCvData(Account account, JsonValue data, QString email,
                                                              std::optional<QString> expectedVersion, QString uid,
                                                              bool listingDrafts)
{
    DriveApi drive = co_await snapshotVerifiedDrive(account, email);
    const QString fileName = cvSnapshotFileName(listingDrafts);
    const std::optional<DriveFile> existing = co_await snapshotFind(drive, uid, fileName);
    // A missing expectedVersion differs from any stored version, so a caller that has read nothing
    // does not overwrite a file unseen. With 7 stored and 7 expected the write goes on; with 5 or
    // none expected the stored data is read first.
    if (existing && (existing->version.isEmpty() || existing->version != expectedVersion)) {
        const PrivateSnapshot stored = co_await snapshotRead(drive, *existing, uid);
        // Equal data under another version is taken as already saved, for instance when a save is
        // repeated after its answer was lost, so nothing is written and the stored version is
        // answered.
        if (stored.data.serialize() == data.serialize())
            co_return stored.version;
        throw MaritimeCvVersionConflict(stored.version);
    }

    JsonValue file = JsonValue::object();
    file.insert(QStringLiteral("schema"), 1);
    file.insert(QStringLiteral("uid"), uid);
    file.insert(QStringLiteral("data"), std::move(data));
    DriveContent content{file.serialize(), kSnapshotMimeType};
    if (content.bytes.size() > kCvSnapshotLimit)
        throw cvSnapshotTooLarge();

    DriveFile saved;
    if (!existing) {
        const std::optional<QString> app = co_await DriveFolders::ensureAppFolder(drive);
        DriveNewFile created;
        created.name = fileName;
        created.mimeType = kSnapshotMimeType;
        created.parentId = co_await DriveFolders::findOrCreateFolder(drive, cvSnapshotFolderName(listingDrafts), app);
        // Without this property snapshotFind() would not see the file, and the next save would
        // create a second one.
        created.appProperties.insert(DriveFeatureNames::privateSnapshotOwnerKey(fileName), uid);
        created.content = std::move(content);
        saved = co_await drive.create(std::move(created), QStringLiteral("id,version"));
    } else {
        saved = co_await drive.updateContent(existing->id, fileName, std::move(content), QStringLiteral("id,version"));
    }
    if (!saved.version.isEmpty())
        co_return saved.version;
    // An answer without a version leads to one more request, by the id from the answer or, after
    // an update, by the id already known.
    const QString id = !saved.id.isEmpty() ? saved.id : existing ? existing->id : QString();
    if (id.isEmpty())
        throw StateError(QStringLiteral("Drive did not return a CV file ID."),
                         QStringLiteral("Το Drive δεν έδωσε αναγνωριστικό αρχείου βιογραφικού."));
    const DriveFile check = co_await drive.get(id, QStringLiteral("version"));
    if (check.version.isEmpty())
        throw StateError(QStringLiteral("Drive did not return a CV version."),
                         QStringLiteral("Το Drive δεν έδωσε έκδοση βιογραφικού."));
    co_return check.version;
}

} // namespace pelorin
