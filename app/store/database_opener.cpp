/*
 * Opens a connection and picks its path by the stored user_version: refuse a newer one, build a
 * new file whole, or upgrade an older one and then repair it. The unique_ptr owns the connection
 * before prepare runs, so a throw there closes it.
 */
#include "app/store/database_opener.h"

#include "app/core/errors.h"
#include "app/store/boat_lookup_indexes.h"
#include "app/store/column_repair.h"
#include "app/store/database.h"
#include "app/store/medical_catalogue.h"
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
        throw StateError(QStringLiteral("This database was created by a newer version of Pelorin."),
                         QStringLiteral("Αυτή η βάση δεδομένων δημιουργήθηκε από νεότερη έκδοση του Pelorin."));
    // SQLite reports user_version 0 until one is set, so 0 is taken to mean a new file.
    if (stored == 0) {
        // A new file is built whole in one transaction, every table in its current form: the
        // repair's column changes would each make SQLite read the whole schema again.
        Transaction transaction(db);
        Schema::createDatabase(db);
        BoatLookupIndexes::create(db);
        // Stored inside the transaction: a failure before the commit leaves 0, and the next open
        // builds from the start.
        db.setUserVersion(Schema::version);
        ColumnRepair::reportNewDatabase();
        writeMedicalCatalogue(db);
        transaction.commit();
        return;
    }
    if (stored < Schema::version) {
        Transaction transaction(db);
        SchemaUpgrade::upgradeDatabase(db, stored);
        db.setUserVersion(Schema::version);
        transaction.commit();
    }
    // Reached also when stored equals Schema::version, which skips only the upgrade.
    ColumnRepair::ensureDatabaseColumns(db);
    BoatLookupIndexes::ensure(db);
}

} // namespace pelorin
