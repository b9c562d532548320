/*
 * Keeps every owner's drive as a tree of drive_files rows linked by parent id, with the bytes in
 * drive_contents under the same file id. Creating and updating write the metadata row first, then
 * check the quota, then copy the bytes, all in one transaction, so a throw at a later step undoes
 * the earlier ones. Quick lookups answer whole values, while listings and downloads keep a
 * snapshot with an open statement or blob for as long as they are read. An owner's drive comes
 * into being the first time its root is asked for.
 */
#include "cloud/standins/drive_files.h"

#include "app/core/errors.h"
#include "cloud/standins/first_backup.h"
#include "cloud/standins/vendor_http.h"

#include <QCryptographicHash>

#include <sqlite3.h>

#include <limits>

namespace pelorin::cloud {

namespace {

// Queries whose rows go to driveFileFrom select this list, because it finds columns by name; rowid
// is reachable there only through its alias seq.
constexpr const char* driveFileColumns
    = "rowid AS seq, id, owner, is_root, name, mime_type, parent, app_properties, properties, description, version,"
      " created_ms, modified_ms, trashed, size, md5, change_seq";

Json driveJsonObject(const SqlValue& value)
{
    // With exceptions off, malformed text parses to a discarded value, which is not an object. So
    // broken text and valid text of another kind, such as [1], both read as an empty object.
    Json parsed = Json::parse(value.toText().toStdString(), nullptr, false);
    return parsed.is_object() ? parsed : Json::object();
}

DriveFile driveFileFrom(const Row& row)
{
    DriveFile file;
    file.sequence = row["seq"].toInt();
    file.id = row["id"].toText();
    file.owner = row["owner"].toText();
    file.isRoot = row["is_root"].toInt() != 0;
    file.name = row["name"].toText();
    file.mimeType = row["mime_type"].toText();
    file.parent = row["parent"].textOrNull().value_or(QString());
    file.appProperties = driveJsonObject(row["app_properties"]);
    file.properties = driveJsonObject(row["properties"]);
    file.description = row["description"].textOrNull();
    file.version = row["version"].toInt();
    file.createdMs = row["created_ms"].toInt();
    file.modifiedMs = row["modified_ms"].toInt();
    file.trashed = row["trashed"].toInt() != 0;
    file.size = row["size"].toInt();
    file.md5 = row["md5"].toText();
    file.changeSeq = row["change_seq"].toInt();
    return file;
}

// One past the highest number among the files of all owners, so an empty table gives 1. It has to
// run in the transaction of the write that uses it, or two writes could be given the same number.
qint64 nextChangeSeq(Database& db)
{
    return db.scalar(QStringLiteral("SELECT COALESCE(MAX(change_seq), 0) + 1 FROM drive_files")).toInt();
}

QString newDriveFileId()
{
    return QStringLiteral("1") + QString::fromStdString(vendor::randomBase64Url(24));
}

// An empty parent is stored as NULL, and driveFileFrom turns NULL back into an empty string.
// isWithin relies on this, as its walk upwards ends at a NULL parent.
SqlValue driveParentValue(const QString& parent)
{
    return parent.isEmpty() ? SqlValue() : SqlValue(parent);
}

} // namespace

DriveFiles::DriveFiles(CloudStore& store, bool seedFirstBackup) : m_store(store), m_seedFirstBackup(seedFirstBackup)
{
}

DriveFile DriveFiles::root(const QString& owner)
{
    // The lookup and the insert share a transaction, so two first requests for one owner cannot
    // each make a root.
    return m_store.inTransaction([&](Database& db) {
        const Rows rows = db.query(QStringLiteral("SELECT %1 FROM drive_files WHERE owner = ? AND is_root = 1")
                                       .arg(QLatin1String(driveFileColumns)),
                                   {owner});
        if (!rows.empty())
            return driveFileFrom(rows.front());
        const qint64 now = vendor::nowMs();
        db.execute(
            QStringLiteral(
                "INSERT INTO drive_files (id, owner, is_root, name, mime_type, version, created_ms, modified_ms, change_seq)"
                " VALUES (?, ?, 1, 'My Drive', ?, 1, ?, ?, ?)"),
            {newDriveFileId(), owner, driveFolderType, now, now, nextChangeSeq(db)});
        // Read back because the insert leaves columns such as size and app_properties to the
        // table, and the rowid exists only once the row does.
        DriveFile made = driveFileFrom(
            db.query(QStringLiteral("SELECT %1 FROM drive_files WHERE owner = ? AND is_root = 1")
                         .arg(QLatin1String(driveFileColumns)),
                     {owner})
                .front());
        // A drive made here is new and so holds no backup yet.
        if (m_seedFirstBackup)
            seedFirstBackup(owner, made.id);
        return made;
    });
}

// Builds root, app folder, backups folder and backup file from the top down, since each parent id
// is known only after create has assigned it. It runs inside root()'s transaction and create
// starts its own, so it depends on inTransaction accepting nested calls.
void DriveFiles::seedFirstBackup(const QString& owner, const QString& rootId)
{
    DriveFile appFolder;
    appFolder.owner = owner;
    appFolder.name = FirstBackup::appFolderName;
    appFolder.mimeType = QLatin1String(driveFolderType);
    appFolder.parent = rootId;
    DriveFile backups = appFolder;
    backups.name = FirstBackup::backupsFolderName;
    // backups was copied from appFolder and so already has its owner and folder type. create works
    // on its own copy, which is why the new id must be taken from its result.
    backups.parent = create(appFolder, std::nullopt).id;
    DriveFile backup;
    backup.owner = owner;
    backup.name = FirstBackup::fileName;
    backup.mimeType = FirstBackup::mimeType;
    backup.parent = create(backups, std::nullopt).id;
    create(backup, FirstBackup::document());
}

bool DriveFileRows::next()
{
    return m_rows->step();
}

// Columns are read by position, so these indexes must follow the SELECT in DriveFiles::rows, from
// 0 for rowid to 13 for change_seq. The owner comes from m_owner, and isRoot keeps its default of
// false because that query leaves the root out.
DriveFile DriveFileRows::file() const
{
    DriveFile file;
    const Statement& row = *m_rows;
    file.sequence = row.columnInt(0);
    file.id = row.columnText(1);
    file.owner = m_owner;
    file.name = row.columnText(2);
    file.mimeType = row.columnText(3);
    file.parent = row.columnIsNull(4) ? QString() : row.columnText(4);
    file.appProperties = driveJsonObject(SqlValue(row.columnText(5)));
    file.properties = driveJsonObject(SqlValue(row.columnText(6)));
    file.version = row.columnInt(7);
    file.createdMs = row.columnInt(8);
    file.modifiedMs = row.columnInt(9);
    file.trashed = row.columnInt(10) != 0;
    file.size = row.columnInt(11);
    file.md5 = row.columnText(12);
    file.changeSeq = row.columnInt(13);
    return file;
}

std::optional<DriveFile> DriveFileRows::find(const QString& id)
{
    // One prepared statement serves all lookups, so it is reset before new values are bound. It is
    // separate from m_rows, so a lookup in the middle of a listing does not move the listing. Its
    // query has no is_root condition, so the root can be found here too.
    m_whole->reset();
    m_whole->bindAll({m_owner, id});
    if (!m_whole->step())
        return std::nullopt;
    return driveFileFrom(m_whole->row());
}

std::unique_ptr<DriveFileRows> DriveFiles::rows(const QString& owner)
{
    std::unique_ptr<DriveFileRows> rows(new DriveFileRows);
    // Both statements are prepared on the snapshot's database, so the snapshot comes first. The
    // returned object owns it, which keeps the listing on one state of the store while other
    // requests write.
    rows->m_snapshot = m_store.snapshot();
    rows->m_owner = owner;
    Database& db = rows->m_snapshot->database();
    rows->m_rows.emplace(
        db,
        QStringLiteral("SELECT rowid, id, name, mime_type, parent, app_properties, properties, version, created_ms,"
                       " modified_ms, trashed, size, md5, change_seq FROM drive_files"
                       " WHERE owner = ? AND is_root = 0 ORDER BY rowid"));
    rows->m_rows->bindAll({owner});
    rows->m_whole.emplace(
        db,
        QStringLiteral("SELECT %1 FROM drive_files WHERE owner = ? AND id = ?").arg(QLatin1String(driveFileColumns)));
    return rows;
}

std::optional<DriveFile> DriveFiles::find(const QString& owner, const QString& id)
{
    return m_store.withDatabase([&](Database& db) -> std::optional<DriveFile> {
        // Filtering by owner as well as id makes another account's file answer exactly as an
        // unknown id does.
        const Rows rows = db.query(QStringLiteral("SELECT %1 FROM drive_files WHERE owner = ? AND id = ?")
                                       .arg(QLatin1String(driveFileColumns)),
                                   {owner, id});
        if (rows.empty())
            return std::nullopt;
        return driveFileFrom(rows.front());
    });
}

// Loads the whole content into memory; openContent reads the same row in pieces.
QByteArray DriveFiles::content(const QString& owner, const QString& id)
{
    return m_store.withDatabase([&](Database& db) {
        return db
            .scalar(QStringLiteral("SELECT c.content FROM drive_files f JOIN drive_contents c ON c.file_id = f.id"
                                   " WHERE f.owner = ? AND f.id = ?"),
                    {owner, id})
            .toBlob();
    });
}

// The destructor body runs before the members are destroyed, so the blob is closed while
// m_snapshot still keeps its database open. m_blob is still null when openContent found no row.
DriveContent::~DriveContent()
{
    if (m_blob)
        sqlite3_blob_close(m_blob);
}

bool DriveContent::read(qint64 offset, char* out, qint64 length)
{
    // Comparing length with m_size - offset avoids a sum that could overflow. With a size of 10
    // and an offset of 8, a length of 2 passes and 3 is refused. The cast of offset is sound
    // because offset cannot exceed m_size, which came from an int.
    return offset >= 0 && length >= 0 && length <= m_size - offset && length <= std::numeric_limits<int>::max()
        && sqlite3_blob_read(m_blob, out, int(length), int(offset)) == SQLITE_OK;
}

std::unique_ptr<DriveContent> DriveFiles::openContent(const QString& owner, const QString& id)
{
    std::unique_ptr<DriveContent> content(new DriveContent);
    content->m_snapshot = m_store.snapshot();
    Database& db = content->m_snapshot->database();
    const SqlValue row = db.scalar(
        QStringLiteral("SELECT c.rowid FROM drive_files f JOIN drive_contents c ON c.file_id = f.id"
                       " WHERE f.owner = ? AND f.id = ?"),
        {owner, id});
    // Covers an unknown id, another owner's file and a folder made by create, which gets no
    // drive_contents row.
    if (row.isNull())
        return nullptr;
    if (sqlite3_blob_open(db.handle(), "main", "drive_contents", "content", row.toInt(), 0, &content->m_blob)
        != SQLITE_OK)
        db.throwError(sqlite3_errcode(db.handle()));
    content->m_size = sqlite3_blob_bytes(content->m_blob);
    return content;
}

// Call this after the row is written and in the same transaction: it compares usage that already
// includes the change, and its throw is what undoes that change. Usage equal to the quota passes;
// one byte more throws.
void DriveFiles::requireRoom(Database& db, const QString& owner)
{
    // The files' content and metadata, counted as they are written (drive_usage).
    if (db.scalar(QStringLiteral("SELECT bytes FROM drive_usage WHERE owner = ?"), {owner}).toInt()
        > m_store.quotas().driveBytesPerAccount)
        throw DriveStorageFull{};
}

void DriveFiles::storeContent(Database& db, const QString& id, const DriveBytes& content)
{
    // A zero blob takes no memory: its pages are written as they are filled below.
    db.execute(QStringLiteral("INSERT OR REPLACE INTO drive_contents (file_id, content) VALUES (?, zeroblob(?))"),
               {id, content.size()});
    QCryptographicHash md5(QCryptographicHash::Md5);
    if (content.size() > 0) {
        // Looked up after the insert, because replacing a row can give it a new rowid, and blobs
        // are opened by rowid.
        const qint64 row
            = db.scalar(QStringLiteral("SELECT rowid FROM drive_contents WHERE file_id = ?"), {id}).toInt();
        sqlite3_blob* blob = nullptr;
        if (sqlite3_blob_open(db.handle(), "main", "drive_contents", "content", row, 1, &blob) != SQLITE_OK) {
            // A failed open leaves blob null and closing null does nothing, so the error code read
            // next is still that of the open.
            sqlite3_blob_close(blob);
            db.throwError(sqlite3_errcode(db.handle()));
        }
        int offset = 0;
        // Hashing and writing happen in the same pass, so the source is read once. A blob handle
        // cannot grow its blob, but eachPiece hands out at most content.size() bytes, which is the
        // length reserved above. SQLite keeps blobs below 2^31 bytes, so an int offset is enough.
        const bool stored = content.eachPiece([&](const char* data, qint64 length) {
            md5.addData(QByteArrayView(data, length));
            const bool written = sqlite3_blob_write(blob, data, int(length), offset) == SQLITE_OK;
            offset += int(length);
            return written;
        });
        // Closed before the throw below, so that the handle is not still open when the transaction
        // rolls back.
        sqlite3_blob_close(blob);
        if (!stored)
            throw StateError(QStringLiteral("The file's content could not be stored."));
    }
    // The digest is known only after the last piece, hence a second update of the row. Empty
    // content skips the blob and gets the MD5 of no bytes.
    db.execute(QStringLiteral("UPDATE drive_files SET md5 = ? WHERE id = ?"),
               {QString::fromLatin1(md5.result().toHex()), id});
}

DriveFile DriveFiles::create(DriveFile file, const std::optional<DriveBytes>& content)
{
    return m_store.inTransaction([&](Database& db) {
        file.id = newDriveFileId();
        file.version = 1;
        file.createdMs = vendor::nowMs();
        // Zero stands for not given; a caller that supplies a modification time keeps it.
        if (file.modifiedMs == 0)
            file.modifiedMs = file.createdMs;
        // A plain file without content counts as zero bytes and still gets a drive_contents row,
        // so openContent finds it. A folder gets no such row even when content is passed.
        const DriveBytes bytes = content.value_or(DriveBytes(QByteArray()));
        db.execute(
            QStringLiteral(
                "INSERT INTO drive_files (id, owner, name, mime_type, parent, app_properties, properties, description,"
                " version, created_ms, modified_ms, trashed, size, md5, change_seq)"
                " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {file.id, file.owner, file.name, file.mimeType, driveParentValue(file.parent),
             QString::fromStdString(file.appProperties.dump()), QString::fromStdString(file.properties.dump()),
             SqlValue(file.description), file.version, file.createdMs, file.modifiedMs, file.trashed,
             file.isFolder() ? 0 : bytes.size(), QString(), nextChangeSeq(db)});
        // The size is in the row already: a file too large is refused before its bytes are written;
        // metadata counts as content does, so a folder is checked too.
        requireRoom(db, file.owner);
        if (!file.isFolder())
            storeContent(db, file.id, bytes);
        return driveFileFrom(
            db.query(QStringLiteral("SELECT %1 FROM drive_files WHERE id = ?").arg(QLatin1String(driveFileColumns)),
                     {file.id})
                .front());
    });
}

// The row's own version goes up by one; file.version is neither compared nor written. A caller
// that must not overwrite a newer change therefore has to read, check and update inside
// atomically. Without content, the stored size and MD5 stay as they are.
DriveFile DriveFiles::update(const DriveFile& file, const std::optional<DriveBytes>& content)
{
    return m_store.inTransaction([&](Database& db) {
        const int changed = db.execute(
            QStringLiteral(
                "UPDATE drive_files SET name = ?, mime_type = ?, parent = ?, app_properties = ?, properties = ?,"
                " description = ?, version = version + 1, modified_ms = ?, trashed = ?, change_seq = ?"
                " WHERE owner = ? AND id = ?"),
            {file.name, file.mimeType, driveParentValue(file.parent), QString::fromStdString(file.appProperties.dump()),
             QString::fromStdString(file.properties.dump()), SqlValue(file.description), file.modifiedMs, file.trashed,
             nextChangeSeq(db), file.owner, file.id});
        // The new size goes in before requireRoom, so oversized content is refused before any of
        // it is copied. The test of changed matters because storeContent goes by id alone and
        // would otherwise replace the content of another owner's file.
        if (content && changed > 0)
            db.execute(QStringLiteral("UPDATE drive_files SET size = ? WHERE owner = ? AND id = ?"),
                       {content->size(), file.owner, file.id});
        // Metadata counts as content does: a change that takes the drive past its quota is kept
        // no more than a file that does.
        requireRoom(db, file.owner);
        if (content && changed > 0)
            storeContent(db, file.id, *content);
        return driveFileFrom(db.query(QStringLiteral("SELECT %1 FROM drive_files WHERE owner = ? AND id = ?")
                                          .arg(QLatin1String(driveFileColumns)),
                                      {file.owner, file.id})
                                 .front());
    });
}

void DriveFiles::remove(const QString& owner, const QString& id)
{
    m_store.inTransaction([&](Database& db) {
        // Collects the id and everything below it: for folder A holding B holding file C, the set
        // grows from A to A, B and then A, B, C. UNION drops ids already found, so the recursion
        // ends even if parents form a loop. The starting id is not checked against the owner, so
        // both deletes filter by owner themselves.
        const QString doomed = QStringLiteral(
            "WITH RECURSIVE doomed(id) AS (SELECT ? UNION SELECT f.id FROM drive_files f"
            " JOIN doomed d ON f.parent = d.id WHERE f.owner = ?) ");
        db.execute(doomed
                       + QStringLiteral(
                           "DELETE FROM drive_contents WHERE file_id IN (SELECT d.id FROM doomed d JOIN drive_files f"
                           " ON f.id = d.id WHERE f.owner = ?)"),
                   {id, owner, owner});
        // This must come second, because the walk follows the parent links held in the rows it
        // deletes.
        db.execute(doomed + QStringLiteral("DELETE FROM drive_files WHERE owner = ? AND id IN (SELECT id FROM doomed)"),
                   {id, owner, owner});
    });
}

bool DriveFiles::isWithin(const QString& owner, const QString& fileId, const QString& folderId)
{
    return m_store.withDatabase([&](Database& db) {
        // Walks upwards from the file: for C in B in A the set becomes C, B, A and on up to the
        // root, and the answer is whether folderId is in it. The starting id enters unchecked, so
        // equal ids give true even when no such file exists.
        return !db.scalar(
                      QStringLiteral(
                          "WITH RECURSIVE above(id) AS (SELECT ? UNION SELECT f.parent FROM drive_files f JOIN above a ON f.id = a.id"
                          " WHERE f.owner = ? AND f.parent IS NOT NULL) SELECT 1 FROM above WHERE id = ?"),
                      {fileId, owner, folderId})
                    .isNull();
    });
}

bool DriveFiles::bumpVersion(const QString& id)
{
    // modified_ms stays unchanged, so only the version and the place in the change order show the
    // bump.
    return m_store.inTransaction([&](Database& db) {
        return db.execute(QStringLiteral("UPDATE drive_files SET version = version + 1, change_seq = ? WHERE id = ?"),
                          {nextChangeSeq(db), id})
            > 0;
    });
}

} // namespace pelorin::cloud
