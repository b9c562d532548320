/*
 * Plain statements on one table, run on the database the caller passes. Ignoring a repeated insert
 * relies on a unique drive_file_id; the listing has no set order, and forgetting an id that is not
 * listed changes nothing.
 */
#include "app/boat_finances/unlinked_receipt_store.h"

#include "app/store/database.h"

namespace pelorin {

void UnlinkedReceiptStore::note(Database& db, const QString& driveFileId)
{
    db.execute(QStringLiteral("INSERT OR IGNORE INTO unlinked_receipt_files (drive_file_id) VALUES (?)"),
               {driveFileId});
}

QStringList UnlinkedReceiptStore::listed(Database& db)
{
    QStringList files;
    for (const Row& row : db.query(QStringLiteral("SELECT drive_file_id FROM unlinked_receipt_files")))
        files << row.value(QStringLiteral("drive_file_id")).toText();
    return files;
}

void UnlinkedReceiptStore::forget(Database& db, const QString& driveFileId)
{
    db.execute(QStringLiteral("DELETE FROM unlinked_receipt_files WHERE drive_file_id = ?"), {driveFileId});
}

} // namespace pelorin
