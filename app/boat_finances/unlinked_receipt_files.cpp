#include "app/boat_finances/unlinked_receipt_files.h"

#include "app/account/cloud_service_error.h"
#include "app/account/drive_api.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/store/account_database.h"
#include "app/store/database.h"
#include "app/store/schema.h"

namespace pelorin {

namespace {

const QString kUnlinkedReceiptTable = QStringLiteral("unlinked_receipt_files");

bool unlinkedReceiptStillLinked(Database& db, const QString& driveFileId)
{
    return db.tableExists(QStringLiteral("boat_expense_receipts"))
        && !db.query(QStringLiteral("SELECT 1 FROM boat_expense_receipts WHERE drive_file_id = ? LIMIT 1"), {driveFileId}).empty();
}

} // namespace

void UnlinkedReceiptFiles::createTable(Database& db)
{
    Schema::createUnlinkedReceiptFilesTable(db);
}

bool UnlinkedReceiptFiles::noteIfUnlinked(Database& db, const QString& driveFileId)
{
    if (driveFileId.isEmpty() || unlinkedReceiptStillLinked(db, driveFileId))
        return false;
    createTable(db);
    db.execute(QStringLiteral("INSERT OR IGNORE INTO unlinked_receipt_files (drive_file_id) VALUES (?)"), {driveFileId});
    return true;
}

QCoro::Task<> UnlinkedReceiptFiles::trashListed(AccountDatabase& records, DriveApi& drive)
{
    QCoro::Task<Rows> reading = records.read([](Database& db) {
        return db.tableExists(kUnlinkedReceiptTable) ? db.query(QStringLiteral("SELECT drive_file_id FROM unlinked_receipt_files")) : Rows();
    });
    const Rows listed = co_await std::move(reading);
    for (const Row& row : listed) {
        const QString fileId = row.value(QStringLiteral("drive_file_id")).toText();
        QCoro::Task<bool> checking = records.read([fileId](Database& db) { return unlinkedReceiptStillLinked(db, fileId); });
        bool done = co_await std::move(checking);
        if (!done) {
            try {
                QCoro::Task<DriveFile> trashing = drive.trash(fileId, QStringLiteral("id"));
                co_await std::move(trashing);
                done = true;
            } catch (const CloudServiceError& error) {
                done = error.status() == 404;
                if (!done)
                    debugLine(QStringLiteral("Replaced receipt file kept in Drive until the next backup: ") + errorText(error));
            } catch (const std::exception& error) {
                debugLine(QStringLiteral("Replaced receipt file kept in Drive until the next backup: ") + errorText(error));
            }
        }
        if (!done)
            continue;
        QCoro::Task<> forgetting = records.write(RecordsChanged{{kUnlinkedReceiptTable}, std::nullopt, nullptr}, BackupPolicy::NoBackup,
                                                 [fileId](Database& db) {
                                                     db.execute(QStringLiteral("DELETE FROM unlinked_receipt_files WHERE drive_file_id = ?"),
                                                                {fileId});
                                                 });
        co_await std::move(forgetting);
    }
}

} // namespace pelorin
