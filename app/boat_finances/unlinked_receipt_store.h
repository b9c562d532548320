#pragma once

#include <QString>
#include <QStringList>

namespace pelorin {

class Database;

// The list of replaced receipts' drive files waiting for the trash (unlinked_receipt_files),
// over the executor given.
class UnlinkedReceiptStore {
public:
    UnlinkedReceiptStore() = delete;

    // Lists the file; listing it twice keeps one entry.
    static void note(Database& db, const QString& driveFileId);
    static QStringList listed(Database& db);
    static void forget(Database& db, const QString& driveFileId);
};

} // namespace pelorin
