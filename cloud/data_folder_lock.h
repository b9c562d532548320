#pragma once

#include <QString>

namespace pelorin::cloud {

// One server per data folder: two would write the same store, secret and log. The lock is an
// flock on a file in the folder, so it goes with the process however that ends; the file also
// names the port its holder serves, for a later start to join.
class DataFolderLock {
public:
    static QString fileName() { return QStringLiteral("pelorin-cloud.lock"); }

    // Creates the folder when missing and takes its lock. Throws AppError naming the folder
    // (and the holder's port once it has one) when another process holds it.
    explicit DataFolderLock(const QString& dataDir);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // Writes the port this server listens on into the lock file, replacing what was there.
    void recordPort(int port);

private:
    int m_fd = -1;
};

} // namespace pelorin::cloud
