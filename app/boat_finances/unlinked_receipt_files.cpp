/*
 * Keeps a list of receipt files that lost their last link and later moves them to the drive's
 * trash. noteIfUnlinked adds a file while a record changes; trashListed reads the list, checks
 * each link again, trashes the file and only then removes its entry.
 */
#include "app/boat_finances/unlinked_receipt_files.h"

#include "app/account/cloud_service_error.h"
#include "app/account/drive_api.h"
#include "app/boat_finances/boat_expense_receipt_store.h"
#include "app/boat_finances/unlinked_receipt_store.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/store/account_database.h"
#include "app/store/database.h"

namespace pelorin {

namespace {

const QString kUnlinkedReceiptTable = QStringLiteral("unlinked_receipt_files");

// The table check comes first so that a database without receipts counts as holding no links
// instead of failing the query.
bool unlinkedReceiptStillLinked(Database& db, const QString& driveFileId)
{
    return db.tableExists(QStringLiteral("boat_expense_receipts"))
        && BoatExpenseReceiptStore::linksFile(db, driveFileId);
}

} // namespace

bool UnlinkedReceiptFiles::noteIfUnlinked(Database& db, const QString& driveFileId)
{
    if (driveFileId.isEmpty() || unlinkedReceiptStillLinked(db, driveFileId))
        return false;
    UnlinkedReceiptStore::note(db, driveFileId);
    return true;
}

QCoro::Task<> UnlinkedReceiptFiles::trashListed(AccountDatabase& records, DriveApi& drive)
{
    QCoro::Task<QStringList> reading = records.read([](Database& db) {
        return db.tableExists(kUnlinkedReceiptTable) ? UnlinkedReceiptStore::listed(db) : QStringList();
    });
    const QStringList listed = co_await std::move(reading);
    for (const QString& fileId : listed) {
        // Asked again for each file, since a record may have linked it after it was listed. A
        // linked file starts as done: it is not trashed, but its entry is still removed.
        QCoro::Task<bool> checking = records.read(
            [fileId](Database& db) { return unlinkedReceiptStillLinked(db, fileId); });
        bool done = co_await std::move(checking);
        if (!done) {
            try {
                QCoro::Task<DriveFile> trashing = drive.trash(fileId, QStringLiteral("id"));
                co_await std::move(trashing);
                done = true;
            } catch (const CloudServiceError& error) {
                // 404 means the drive no longer has the file, so nothing is left to trash.
                done = error.status() == 404;
                if (!done)
                    debugLine(QStringLiteral("Replaced receipt file kept in Drive until the next backup: ")
                              + errorText(error));
            } catch (const std::exception& error) {
                debugLine(QStringLiteral("Replaced receipt file kept in Drive until the next backup: ")
                          + errorText(error));
            }
        }
        if (!done)
            continue;
        // Each entry goes right after its own file, so an interrupted run keeps the remaining ones
        // listed. This stands outside the handlers because C++ forbids co_await inside a catch
        // block.
        QCoro::Task<> forgetting = records.write(RecordsChanged{{kUnlinkedReceiptTable}, std::nullopt, nullptr},
                                                 BackupPolicy::NoBackup,
                                                 [fileId](Database& db) { UnlinkedReceiptStore::forget(db, fileId); });
        co_await std::move(forgetting);
    }
}

} // namespace pelorin
