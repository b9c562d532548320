#include "app/store/database_opener.h"

#include "app/core/errors.h"
#include "app/store/column_repair.h"
#include "app/store/database.h"
#include "app/store/schema.h"
#include "app/store/schema_upgrade.h"
#include "app/store/transaction.h"

namespace pelorin {

std::unique_ptr<Database> DatabaseOpener::openFile(const QString& path)
{
    auto db = std::make_unique<Database>(Database::open(path));
    prepare(*db);
    return db;
}

std::unique_ptr<Database> DatabaseOpener::openInMemory()
{
    auto db = std::make_unique<Database>(Database::openInMemory());
    prepare(*db);
    return db;
}

void DatabaseOpener::prepare(Database& db)
{
    const int stored = db.userVersion();
    if (stored > Schema::version)
        throw StateError(QStringLiteral("This database was created by a newer version of Pelorin."), QStringLiteral("Αυτή η βάση δεδομένων δημιουργήθηκε από νεότερη έκδοση του Pelorin."));
    if (stored < Schema::version) {
        Transaction transaction(db);
        if (stored == 0)
            Schema::createDatabase(db);
        else
            SchemaUpgrade::upgradeDatabase(db, stored);
        db.setUserVersion(Schema::version);
        transaction.commit();
    }
    ColumnRepair::ensureDatabaseColumns(db);
}

} // namespace pelorin
