#pragma once

#include <QString>
#include <optional>

namespace pelorin {

class Database;

// The local record of each expense's receipt file in the drive (boat_expense_receipts, one
// row per expense), over the executor given. Only the account's own database holds it.
class BoatExpenseReceiptStore {
public:
    // Records the uploaded file of the expense, replacing the one recorded before.
    static void saveReceipt(Database& db, const QString& expenseUuid, const QString& driveFileId,
                            const QString& fileName, const QString& uploadedAt);
    // The drive file recorded for the expense; none when there is none.
    static std::optional<QString> driveFileId(Database& db, const QString& expenseUuid);
    // Whether some expense's receipt record names the drive file.
    static bool linksFile(Database& db, const QString& driveFileId);
    // Deletes the expense and its receipt record together; gives the drive file the record
    // named. Runs inside the caller's transaction when there is one.
    static std::optional<QString> deleteExpenseWithReceipt(Database& db, const QString& uuid, qint64 boatId);
};

} // namespace pelorin
