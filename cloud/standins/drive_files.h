#pragma once

#include "app/store/statement.h"
#include "cloud/cloud_json.h"
#include "cloud/cloud_store.h"
#include "cloud/standins/drive_bytes.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

struct sqlite3_blob;

namespace pelorin::cloud {

inline constexpr const char* driveFolderType = "application/vnd.google-apps.folder";

// One file (or folder) of the drive stand-in, without its content.
struct DriveFile {
    QString id;
    QString owner; // the Google account's sub
    bool isRoot = false;
    QString name;
    QString mimeType;
    QString parent; // empty: none (the root, or a file whose parent was removed)
    Json appProperties = Json::object();
    Json properties = Json::object();
    std::optional<QString> description;
    qint64 version = 1;
    qint64 createdMs = 0;
    qint64 modifiedMs = 0;
    bool trashed = false;
    qint64 size = 0;
    QString md5;
    qint64 sequence = 0; // creation order
    qint64 changeSeq = 0; // order of the last change among all files

    bool isFolder() const { return mimeType == QLatin1String(driveFolderType); }
};

// One file's content as a snapshot of the store holds it, read piece by piece from the store's
// file, never copied whole into memory. Use it from one thread at a time.
class DriveContent {
public:
    ~DriveContent();
    DriveContent(const DriveContent&) = delete;
    DriveContent& operator=(const DriveContent&) = delete;

    qint64 size() const { return m_size; }
    // Copies length bytes from offset on into out; false when they are not all there.
    bool read(qint64 offset, char* out, qint64 length);

private:
    friend class DriveFiles;
    DriveContent() = default;
    std::unique_ptr<CloudStore::Snapshot> m_snapshot;
    sqlite3_blob* m_blob = nullptr; // closed before the snapshot ends
    qint64 m_size = 0;
};

// One owner's files (the root left out) in creation order, read one at a time from a snapshot of
// the store as a listing goes out, each without its description (what queries and orders read);
// the files a page answers are read whole from the same snapshot. Use it from one thread at a
// time.
class DriveFileRows {
public:
    // Steps to the next file; false after the last.
    bool next();
    // The file stepped to, its description left out.
    DriveFile file() const;
    // A file of the owner whole, as the snapshot holds it.
    std::optional<DriveFile> find(const QString& id);

private:
    friend class DriveFiles;
    std::unique_ptr<CloudStore::Snapshot> m_snapshot;
    QString m_owner;
    std::optional<Statement> m_rows; // end before their snapshot
    std::optional<Statement> m_whole;
};

// Thrown, inside the write's transaction, by a create or update that would take the owner's
// files (their content and metadata) past driveBytesPerAccount (StoreQuotas); the store keeps
// nothing of the write.
struct DriveStorageFull { };

// The drive stand-in's files in the server's store: the metadata in drive_files, the content of
// each file in drive_contents. Every write bumps the file's version. Content handed in is only
// read, a piece at a time, into the store's file: the store never holds it whole in memory.
class DriveFiles {
public:
    // With seedFirstBackup, a drive made on first use starts with the empty account's backup
    // where the program looks for the current one.
    explicit DriveFiles(CloudStore& store, bool seedFirstBackup = false);

    // The owner's "My Drive" folder, made on first use.
    DriveFile root(const QString& owner);
    // Every file of the owner but the root, to read as a listing goes out.
    std::unique_ptr<DriveFileRows> rows(const QString& owner);
    std::optional<DriveFile> find(const QString& owner, const QString& id);
    QByteArray content(const QString& owner, const QString& id);
    // The content of the owner's file for reading as it is sent; null when it has none.
    std::unique_ptr<DriveContent> openContent(const QString& owner, const QString& id);

    // Stores a new file; id, version, times and sizes are set here and the stored file answered.
    DriveFile create(DriveFile file, const std::optional<DriveBytes>& content);
    // Stores the changed metadata (and content, when given) of an existing file of the same
    // owner, with the next version; modifiedMs is taken as given.
    DriveFile update(const DriveFile& file, const std::optional<DriveBytes>& content);
    // Removes the file and, for a folder, everything below it.
    void remove(const QString& owner, const QString& id);
    // True when folder is the file itself or one of the folders above it.
    bool isWithin(const QString& owner, const QString& fileId, const QString& folderId);

    // Runs work (returning nothing) as one transaction of the store, so that a read, a check
    // and a write of one request are not interleaved with another request's.
    template <typename Work> void atomically(Work&& work)
    {
        m_store.inTransaction([&](Database&) { work(); });
    }

    // Test hook: the next version for the file as if it had changed; false when there is none.
    bool bumpVersion(const QString& id);

private:
    void seedFirstBackup(const QString& owner, const QString& rootId);
    // Writes the content into the file's row piece by piece and sets its MD5; throws StateError
    // when the content could not be read.
    static void storeContent(Database& db, const QString& id, const DriveBytes& content);
    void requireRoom(Database& db, const QString& owner);

    CloudStore& m_store;
    bool m_seedFirstBackup;
};

} // namespace pelorin::cloud
