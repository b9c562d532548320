#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

namespace pelorin {

class AccountDatabase;
class Database;
class DriveApi;

// Drive files of replaced receipts that no record links any more, waiting for the drive's trash
// (unlinked_receipt_files in the account's own database). A file the drive would not trash stays
// listed and is tried again after the next backup; nothing here ever fails a save.
struct UnlinkedReceiptFiles {
    // Lists the file unless a receipt record still links it; answers whether it was listed.
    // Inside the caller's transaction.
    static bool noteIfUnlinked(Database& db, const QString& driveFileId);
    // Trashes every listed file that is still unlinked and forgets each one trashed, or gone
    // from the drive already; a failure is logged and the file stays listed.
    static QCoro::Task<> trashListed(AccountDatabase& records, DriveApi& drive);
};

} // namespace pelorin
