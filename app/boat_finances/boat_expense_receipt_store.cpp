/*
 * Keeps the link between an expense and its receipt file in the drive, and removes the two records
 * together. Nothing here touches the drive itself: a deletion hands back the file id, and the
 * caller deals with the file.
 */
#include "app/boat_finances/boat_expense_receipt_store.h"

#include "app/finance/boat_finance_store.h"
#include "app/store/database.h"
#include "app/store/transaction.h"

namespace pelorin {

namespace {

const QString kReceiptTable = QStringLiteral("boat_expense_receipts");

} // namespace

void BoatExpenseReceiptStore::saveReceipt(Database& db, const QString& expenseUuid, const QString& driveFileId,
                                          const QString& fileName, const QString& uploadedAt)
{
    // REPLACE swaps the old row out only where expense_uuid is unique in the table; otherwise a
    // second upload would add a row.
    db.insert(kReceiptTable,
              Row{{QStringLiteral("expense_uuid"), expenseUuid},
                  {QStringLiteral("drive_file_id"), driveFileId},
                  {QStringLiteral("file_name"), fileName},
                  {QStringLiteral("uploaded_at"), uploadedAt}},
              QStringLiteral("REPLACE"));
}

std::optional<QString> BoatExpenseReceiptStore::driveFileId(Database& db, const QString& expenseUuid)
{
    // A query on a missing table would fail, so a database without it counts as having no receipt.
    // deleteExpenseWithReceipt relies on this too.
    if (!db.tableExists(kReceiptTable))
        return std::nullopt;
    const Rows rows = db.query(QStringLiteral("SELECT drive_file_id FROM boat_expense_receipts WHERE expense_uuid = ?"),
                               {expenseUuid});
    if (rows.empty())
        return std::nullopt;
    return rows.front().value(QStringLiteral("drive_file_id")).toText();
}

std::optional<QString> BoatExpenseReceiptStore::deleteExpenseWithReceipt(Database& db, const QString& uuid,
                                                                         qint64 boatId)
{
    Transaction transaction(db);
    BoatFinanceStore::deleteExpense(db, uuid, boatId);
    // Read before the record goes, since that row is what names the file.
    const std::optional<QString> fileId = driveFileId(db, uuid);
    if (fileId)
        db.execute(QStringLiteral("DELETE FROM boat_expense_receipts WHERE expense_uuid = ?"), {uuid});
    transaction.commit();
    return fileId;
}

bool BoatExpenseReceiptStore::linksFile(Database& db, const QString& driveFileId)
{
    return !db.query(QStringLiteral("SELECT 1 FROM boat_expense_receipts WHERE drive_file_id = ? LIMIT 1"),
                     {driveFileId})
                .empty();
}

} // namespace pelorin
