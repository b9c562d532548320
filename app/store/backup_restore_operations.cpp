// DatabaseService: restore of a whole-account backup.

#include "app/store/database_service.h"

#include "app/core/errors.h"
#include "app/store/backup_content.h"
#include "app/store/backup_restore_validation.h"
#include "app/store/backup_restore_writer.h"
#include "app/store/database.h"
#include "app/store/transaction.h"

namespace pelorin {

QCoro::Task<> DatabaseService::restoreBackup(BackupContent content)
{
    if (sharedProjection())
        throw StateError(QStringLiteral("This account section is not part of the shared boat."));
    // Everything is checked before the database is even opened: a refused backup touches nothing.
    BackupRestoreValidation::check(content);
    Database& db = *co_await database();
    // No await from here on: nothing else runs on the connection while the transaction is open.
    // Even the meter history table is created inside it, so a failed restore leaves no trace.
    Transaction transaction(db);
    ensureMeterHistory(db);
    BackupRestoreWriter(db, content).run();
    transaction.commit();
}

} // namespace pelorin
