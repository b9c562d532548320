/*
 * Runs the boat operations on an account store and reads the tables back with plain SQL. The
 * deletion tests fill the tables through populate, delete through BoatRecords, then let
 * referenceProblems look for rows whose parent is gone. The two table lists drive both that search
 * and the counts for the boat that stays, so a new table that names a boat belongs in a list and
 * in populate. backupsAfterDebounce shows whether a write asked for a backup. The last test
 * replaces the account store with a shared projection, where a hook does the saving.
 */
#include "app/account/current_user.h"
#include "app/boats/boat_records.h"
#include "app/core/errors.h"
#include "app/store/database.h"
#include "app/store/account_database.h"
#include "app/store/operational_reset.h"
#include "app/store/schema_finance_tables.h"
#include "app/store/transaction.h"
#include "tests/app/store/record_test.h"
#include "tests/support/task_result.h"

using namespace pelorin;

namespace {

class BoatOperationsTest : public test::RecordTest { };

// Tables with a boat_id column. populate adds a row to each of them, 13 in its loop and four one
// by one, so a table added here without a row there would pass the deletion checks untested.
const QStringList kBoatTables = {
    "maintenance_log",      "maintenance_tasks", "service_history",       "service_records",     "engine_hours",
    "engine_meter_history", "boat_config",       "fuel_records",          "hydraulic_equipment", "service_checklists",
    "medical_items",        "document_records",  "boat_finance_expenses", "boat_charters",       "boat_usage_settings",
    "owner_company_boats",  "inventory_items"};
// Tables tied to a boat only through charter_uuid. Deleting by boat_id cannot reach them, so their
// rows have to go by way of the boat's charters.
const QStringList kCharterSideTables = {"bareboat_charter_details", "charter_operating_modes", "boat_charter_apa",
                                        "boat_charter_passengers",  "charter_log_entries",     "charter_extra_receipts",
                                        "charter_vat_settings"};

// Every kind of row that names a boat, directly or through its charters and inventory items.
void populate(Database& db, qint64 boatId, const QString& boatUuid, qint64 companyId)
{
    Transaction transaction(db);
    const QStringList direct = {"maintenance_log",      "maintenance_tasks",    "service_history", "service_records",
                                "engine_hours",         "engine_meter_history", "boat_config",     "fuel_records",
                                "hydraulic_equipment",  "service_checklists",   "medical_items",   "document_records",
                                "boat_finance_expenses"};
    for (const QString& table : direct)
        test::addRow(db, table, Row{{"boat_id", boatId}});
    // Derived from the boat's uuid, so two populated boats never share a charter and each side row
    // can be traced to one boat.
    const QString charter = QStringLiteral("charter-") + boatUuid;
    test::addRow(db, "boat_charters", Row{{"boat_id", boatId}, {"uuid", charter}});
    SchemaFinanceTables::ensureCharterApaTable(db); // the charter screens make these on first use
    SchemaFinanceTables::ensureCharterPassengersTable(db);
    test::addRow(db, "boat_charter_apa", Row{{"charter_uuid", charter}, {"kind", "topup"}});
    test::addRow(db, "boat_charter_passengers", Row{{"charter_uuid", charter}});
    // These tables are filled only where the store already has the bareboat table; the three
    // created below are then made by hand, with just the columns the deletion checks need.
    if (db.tableExists("bareboat_charter_details")) {
        test::addRow(db, "bareboat_charter_details", Row{{"charter_uuid", charter}});
        test::addRow(db, "charter_operating_modes", Row{{"charter_uuid", charter}});
        // The log keeps positions: it must not outlive its charter.
        db.executeScript(
            "CREATE TABLE IF NOT EXISTS charter_log_entries (id INTEGER PRIMARY KEY AUTOINCREMENT, "
            "charter_uuid TEXT NOT NULL, latitude REAL, longitude REAL);"
            "CREATE TABLE IF NOT EXISTS charter_extra_receipts (charter_uuid TEXT PRIMARY KEY, amount_cents INTEGER);"
            "CREATE TABLE IF NOT EXISTS charter_vat_settings (charter_uuid TEXT PRIMARY KEY, vat_rate REAL);");
        for (const char* table : {"charter_log_entries", "charter_extra_receipts", "charter_vat_settings"})
            test::addRow(db, table, Row{{"charter_uuid", charter}});
    }
    test::addRow(db, "boat_usage_settings", Row{{"boat_id", boatId}});
    test::addRow(db, "owner_company_boats", Row{{"boat_id", boatId}, {"company_id", companyId}});
    // The movement below names the item and not the boat, so it is two steps away: boat, item,
    // movement.
    const qint64 item = test::addRow(db, "inventory_items", Row{{"boat_id", boatId}});
    test::addRow(db, "inventory_movements",
                 Row{{"item_id", item}, {"movement_type", "in"}, {"quantity_change", 2.0}, {"quantity_after", 2.0}});
    test::addRow(db, "web_attachments",
                 Row{{"boat_uuid", boatUuid}, {"document_key", "insurance"}, {"file_data", QByteArray("%PDF")}});
    // Names the boat by uuid, yet it is meant to outlive it, which is why company_expenses is in
    // neither list and referenceProblems does not check it.
    test::addRow(db, "company_expenses", Row{{"boat_uuid", boatUuid}});
    transaction.commit();
}

// The backup's reference checks and the restore's movement check: every finding names its table.
QStringList referenceProblems(Database& db)
{
    QStringList problems;
    // A missing table counts as no problem, so the same search works after a test has dropped one.
    // A table is listed once however many orphans it holds.
    auto check = [&](const QString& table, const QString& orphanWhere) {
        if (db.tableExists(table) && db.scalar("SELECT COUNT(*) FROM " + table + " WHERE " + orphanWhere).toInt() > 0)
            problems << table;
    };
    // The NULL test is needed because NULL NOT IN (...) is itself NULL in SQL, and such a row
    // would go uncounted.
    for (const QString& table : kBoatTables)
        check(table, "boat_id IS NULL OR boat_id NOT IN (SELECT id FROM boats)");
    check("owner_company_boats", "company_id NOT IN (SELECT id FROM owner_companies)");
    for (const QString& table : kCharterSideTables)
        check(table, "charter_uuid IS NULL OR charter_uuid NOT IN (SELECT uuid FROM boat_charters)");
    check("inventory_movements", "item_id NOT IN (SELECT id FROM inventory_items)");
    // NULL uuids are left out of the inner list, since a single NULL there would keep NOT IN from
    // ever being true and hide every orphan.
    check("web_attachments", "boat_uuid NOT IN (SELECT uuid FROM boats WHERE uuid IS NOT NULL)");
    return problems;
}

int rowsOfBoat(Database& db, const QString& table, qint64 boatId)
{
    return int(db.scalar("SELECT COUNT(*) FROM " + table + " WHERE boat_id = ?", {boatId}).toInt());
}

} // namespace

TEST_F(BoatOperationsTest, BoatsAreInsertedWithAFreshUuidAndListedByNocaseName)
{
    QStringList uuids;
    // Neither sorted nor grouped by script, so the order of insertion cannot pass for the order by
    // name.
    for (const char* name : {"beta", "Ωμέγα", "Alpha", "άλφα", "Zeta"}) {
        const qint64 id = test::taskResult(
            BoatRecords::insertBoat(service(), test::sampleBoat(QString::fromUtf8(name))));
        const auto stored = test::taskResult(BoatRecords::getBoat(service(), id));
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->id(), id);
        // Whatever uuid the record held, the stored one is a new version-4 UUID.
        ASSERT_TRUE(stored->uuid());
        EXPECT_NE(*stored->uuid(), QStringLiteral("set-up-screen-uuid"));
        EXPECT_EQ(QUuid::fromString(*stored->uuid()).version(), QUuid::Random);
        uuids << *stored->uuid();
        EXPECT_EQ(stored->toMap()["created_at"], SqlValue("2025-03-14T09:26:53.589123"));
    }
    // Five boats from the same sample must give five different uuids; a repeated one would shrink
    // the set.
    EXPECT_EQ(QSet<QString>(uuids.begin(), uuids.end()).size(), 5);
    // Plain code point order would put Zeta before beta; ignoring ASCII case moves beta up. Ω is
    // U+03A9 and ά is U+03AC, so Ωμέγα comes before άλφα although alpha is the earlier letter.
    QStringList names;
    for (const Boat& boat : test::taskResult(BoatRecords::getBoats(service())))
        names << boat.name();
    // NOCASE folds only ASCII letters: Greek sorts by code point, capitals first.
    EXPECT_EQ(names, (QStringList{"Alpha", "beta", "Zeta", "Ωμέγα", "άλφα"}));
    // An unknown id gives an empty result, not an error.
    EXPECT_FALSE(test::taskResult(BoatRecords::getBoat(service(), 999)));
    EXPECT_EQ(backupsAfterDebounce(), 0); // inserting requests no backup
}

TEST_F(BoatOperationsTest, UpdatesKeepTheUuidAndRequestABackupOnlyWhenWritten)
{
    const qint64 id = test::taskResult(BoatRecords::insertBoat(service(), test::sampleBoat("Before")));
    const QString uuid = *test::taskResult(BoatRecords::getBoat(service(), id))->uuid();
    // The event id goes in by SQL, behind the Boat record, so the check below shows that
    // updateBoat leaves this column as it was.
    database().execute("UPDATE boats SET calendar_event_id = 'event-1' WHERE id = ?", {id});

    EXPECT_EQ(test::taskResult(BoatRecords::updateBoat(service(), test::sampleBoat("After", id))), 1);
    const auto stored = test::taskResult(BoatRecords::getBoat(service(), id));
    EXPECT_EQ(stored->name(), QStringLiteral("After"));
    EXPECT_EQ(stored->uuid(), uuid);
    EXPECT_EQ(database().scalar("SELECT calendar_event_id FROM boats WHERE id = ?", {id}), SqlValue("event-1"));
    // The insert asks for no backup, so this one comes from the update alone. The count starts
    // again after each call, which is why the check at the end expects zero.
    EXPECT_EQ(backupsAfterDebounce(), 1);

    try {
        test::taskResult(BoatRecords::updateBoat(service(), test::sampleBoat("No id")));
        FAIL() << "an update without an id";
    } catch (const ArgumentError& error) {
        EXPECT_EQ(error.text(), QStringLiteral("Boat ID is required when updating a boat."));
    }
    EXPECT_EQ(backupsAfterDebounce(), 0); // the request follows a committed write only
}

TEST_F(BoatOperationsTest, DeletingABoatLeavesNothingThatNamesIt)
{
    Database& db = database();
    // Has to come before populate, which writes a row to engine_meter_history.
    service().ensureMeterHistory(db);
    const qint64 company = test::addRow(db, "owner_companies", Row{{"name", "Sea Ltd"}});
    const qint64 kept = test::taskResult(BoatRecords::insertBoat(service(), test::sampleBoat("Kept")));
    const qint64 gone = test::taskResult(BoatRecords::insertBoat(service(), test::sampleBoat("Gone")));
    const QString keptUuid = *test::taskResult(BoatRecords::getBoat(service(), kept))->uuid();
    const QString goneUuid = *test::taskResult(BoatRecords::getBoat(service(), gone))->uuid();
    // Both boats get the same set of rows. A deletion that takes too much shows in the counts of
    // the kept boat, one that takes too little shows as orphans of the other.
    populate(db, kept, keptUuid, company);
    populate(db, gone, goneUuid, company);
    const Rows expenses = db.query("SELECT * FROM company_expenses ORDER BY id");
    // Taken before the deletion and compared table by table afterwards, so the test need not
    // assume how many rows a boat has.
    std::map<QString, int> keptRows;
    for (const QString& table : kBoatTables)
        keptRows[table] = rowsOfBoat(db, table, kept);

    // The result counts boats, not the dependent rows that went with them.
    EXPECT_EQ(test::taskResult(BoatRecords::deleteBoat(service(), gone)), 1);

    // The boat's own row is gone by now, so anything still carrying its id, its charter or its
    // item turns up here as an orphan.
    EXPECT_EQ(referenceProblems(db), QStringList());
    EXPECT_FALSE(test::taskResult(BoatRecords::getBoat(service(), gone)));
    for (const QString& table : kBoatTables)
        EXPECT_EQ(rowsOfBoat(db, table, kept), keptRows[table]) << table.toStdString();
    // Each boat had one charter with one row in every side table, so two rows must have become
    // one.
    for (const QString& table : kCharterSideTables)
        EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM " + table).toInt(), 1) << table.toStdString();
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM inventory_movements").toInt(), 1);
    EXPECT_EQ(db.scalar("SELECT boat_uuid FROM web_attachments"), SqlValue(keptUuid));
    // Company expenses keep what they recorded, the deleted boat's uuid included.
    EXPECT_EQ(db.query("SELECT * FROM company_expenses ORDER BY id"), expenses);
    // One deletion touches many tables but leads to a single backup.
    EXPECT_EQ(backupsAfterDebounce(), 1);
}

TEST_F(BoatOperationsTest, DeletingWorksBeforeTheChartersSideTablesExist)
{
    Database& db = database();
    service().ensureMeterHistory(db);
    const qint64 company = test::addRow(db, "owner_companies", Row{{"name", "Sea Ltd"}});
    const qint64 id = test::taskResult(BoatRecords::insertBoat(service(), test::sampleBoat("Only")));
    populate(db, id, *test::taskResult(BoatRecords::getBoat(service(), id))->uuid(), company);
    // Dropped after populate, so the deletion meets a missing table while the other side tables
    // still hold rows it must remove.
    db.executeScript("DROP TABLE charter_operating_modes");
    EXPECT_EQ(test::taskResult(BoatRecords::deleteBoat(service(), id)), 1);
    EXPECT_EQ(referenceProblems(db), QStringList());
}

TEST_F(BoatOperationsTest, DeletingNothingOrABadIdChangesNothing)
{
    // No boat has this id: the deletion reports zero rows without failing, and as nothing changed
    // no backup is requested.
    EXPECT_EQ(test::taskResult(BoatRecords::deleteBoat(service(), 4242)), 0);
    EXPECT_EQ(backupsAfterDebounce(), 0);

    // A bad id fails before the database is reached, even with nobody signed in.
    CurrentUser::instance().setSignedOut();
    // Zero is the nearest value outside the valid range. The message ends with the id that was
    // passed, for example "must be greater than 0: -3".
    for (qint64 id : {0, -3}) {
        try {
            test::taskResult(BoatRecords::deleteBoat(service(), id));
            FAIL() << "deleting id " << id;
        } catch (const ArgumentError& error) {
            EXPECT_EQ(error.text(), QStringLiteral("Invalid argument (id): must be greater than 0: %1").arg(id));
        }
    }
}

TEST_F(BoatOperationsTest, ASharedBoatUpdatesThroughItsLayerAndOwnsNoAccountTables)
{
    auto projection = test::taskResult(AccountDatabase::createSharedProjection());
    // The saving hook holds this list by reference, so it is declared before the gateway that uses
    // the hook and outlives it.
    QStringList saved;
    SharedBoatHooks hooks;
    // Ends without running its body, so no change set writes to the projection in this test.
    hooks.transaction = [](std::function<QCoro::Task<>(Database&)>) -> QCoro::Task<> { co_return; };
    // Stands in for the shared boat's own layer: it notes the name it was given and answers 1, the
    // count the update then returns.
    hooks.saveBoat = [&saved](Row boat) -> QCoro::Task<int> {
        saved << Boat::fromMap(boat).name();
        co_return 1;
    };
    auto shared = AccountDatabase::forProjection(*projection, hooks);
    EXPECT_EQ(test::taskResult(BoatRecords::updateBoat(*shared, test::sampleBoat("Shared", 1))), 1);
    EXPECT_EQ(saved, QStringList{"Shared"});
    const QString refused = QStringLiteral("Bad state: This account section is not part of the shared boat.");
    // Takes tasks of different result types. It returns an empty string when nothing was thrown,
    // which never equals the refusal, so an operation that wrongly succeeds fails the comparison.
    auto textOf = [](auto task) {
        try {
            test::taskResult(std::move(task));
        } catch (const AppError& error) {
            return error.text();
        }
        return QString();
    };
    EXPECT_EQ(textOf(BoatRecords::insertBoat(*shared, test::sampleBoat("New"))), refused);
    EXPECT_EQ(textOf(BoatRecords::deleteBoat(*shared, 1)), refused);
    EXPECT_EQ(textOf(OperationalReset::deleteOperationalData(*shared)), refused);
    // Even the update that succeeded asks for no account backup, because the boat belongs to a
    // shared projection.
    EXPECT_EQ(backupsAfterDebounce(), 0);
}
