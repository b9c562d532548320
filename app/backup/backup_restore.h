#pragma once

#include <qcoro/qcorotask.h>

namespace pelorin {

class AccountDatabase;
class BackupRestoreStream;
struct BackupContent;

// What a restore did beyond writing the backup's records.
struct RestoreSummary {
    // Rows the backup does not carry (tax settings, charter VAT settings, extra receipts, log,
    // receipt links) removed because the record they belonged to is no longer the same.
    int removedLocalRows = 0;
};

// A whole-account backup written back over the account database gateway.
class BackupRestore {
public:
    // Loads a whole-account backup; account instance only. The whole content is checked in
    // memory first and nothing is written unless it passes; then everything is written in one transaction, so the restore lands completely or not at all.
    // Local boats the backup does not carry keep their data. Schedules no backup.
    static QCoro::Task<RestoreSummary> restoreBackup(AccountDatabase& records, BackupContent content);
    // The same restore from a document read as it comes (its head already read): every row is
    // checked and written as it is read, in the one transaction, which a refusal found on the
    // way rolls back. The stream must outlive the task.
    static QCoro::Task<RestoreSummary> restoreBackup(AccountDatabase& records, BackupRestoreStream& stream);
};

} // namespace pelorin
