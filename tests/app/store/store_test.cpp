/*
 * Prepares the environment of each store test and turns a database of the current schema into one
 * an older version left behind. addFixtureRows puts in a little data, takeAwaySteps undoes the
 * newest entries of the addedByStep table, and copyDatabase or saveAs passes the result on as a
 * copy of its pages. That table must stay sorted newest first, as the loop in takeAwaySteps and
 * the statements themselves depend on it.
 */
#include "tests/app/store/store_test.h"

#include "app/account/current_user.h"
#include "app/store/database.h"
#include "app/backup/auto_backup_scheduler.h"
#include "app/store/account_database.h"
#include "app/store/transaction.h"

#include <QDir>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <utility>
#include <vector>

namespace pelorin::test {

void StoreTest::SetUp()
{
    // The base class goes first here and last in TearDown, so the resets in between run inside the
    // environment it provides.
    TestEnvironment::SetUp();
    CurrentUser::instance().setSignedOut();
    AccountDatabase::resetForTesting();
    AutoBackupScheduler::resetForTesting();
}

void StoreTest::TearDown()
{
    AccountDatabase::resetForTesting();
    AutoBackupScheduler::resetForTesting();
    CurrentUser::instance().setSignedOut();
    TestEnvironment::TearDown();
}

QString StoreTest::filePath(const QString& name) const
{
    // Only builds the path and creates nothing; QDir returns an absolute name unchanged.
    return QDir(root()).filePath(name);
}

namespace {

QStringList dropColumns(const QString& table, const QStringList& columns)
{
    QStringList statements;
    // SQLite drops one column per ALTER TABLE, hence a statement for each.
    for (const QString& column : columns)
        statements << QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(table, column);
    return statements;
}

// Keeps the order given, so inventory_movements can be listed ahead of inventory_items, which its
// item_id refers to.
QStringList dropTables(const QStringList& tables)
{
    QStringList statements;
    for (const QString& table : tables)
        statements << QStringLiteral("DROP TABLE %1").arg(table);
    return statements;
}

// What the version step introduced at each version adds, as statements that take it away.
const std::vector<std::pair<int, QStringList>>& addedByStep()
{
    // Newest first, because a later step may change a table that an earlier one created: 27 takes
    // columns off company_expense_payments, which 26 then drops whole. An index goes before its
    // column, as SQLite refuses to drop a column that is still indexed. Versions without an entry,
    // such as 35, have nothing to undo.
    static const std::vector<std::pair<int, QStringList>> steps{
        {36, dropColumns("fuel_records", {"fuel_type"})},
        {34, dropTables({"marine_services"})},
        {33, dropTables({"inventory_movements", "inventory_items"})},
        {32,
         dropColumns("boats",
                     {"construction_year", "hull_material", "e_registry_date", "crew_required", "traditional_certified",
                      "qualifying_wooden"})},
        {31, dropColumns("boat_config", {"annual_charter_target_days"})},
        // The open's lookup indexes on the column go with it, as a file of that age never had them.
        {30,
         QStringList{"DROP INDEX lookup_company_expenses_boat", "DROP INDEX lookup_company_expenses_odd_boat"}
             + dropColumns("company_expenses", {"boat_uuid"})},
        {29, dropTables({"boat_charter_apa", "boat_finance_expenses", "boat_charters"})},
        {28, dropTables({"company_expense_payment_audit"})},
        {27, dropColumns("company_expense_payments", {"cancelled_at", "cancellation_reason"})},
        {26, dropTables({"company_expense_payments", "company_expenses"})},
        {25, dropTables({"company_expense_categories"})},
        {24, QStringList{"DROP INDEX idx_boats_uuid"} + dropColumns("boats", {"uuid"})},
        {20,
         dropColumns("service_records", {"company_name", "phone", "email", "is_custom"})
             + dropColumns("service_history", {"company_name", "phone", "email"})},
        {19, dropTables({"service_history"})},
        {18, dropColumns("boat_config", {"has_stern_thruster"})},
        {17,
         dropTables({"boat_config", "hydraulic_equipment", "service_checklists", "engine_hours", "service_records"})},
        {16, dropTables({"maintenance_tasks", "maintenance_log"})},
        {15, dropColumns("medical_items", {"cost"})},
        {14, dropColumns("document_records", {"no_expiry"})},
        {13, dropColumns("medical_catalog", {"required_quantity_2_24h", "required_quantity_under_2h"})},
        {12,
         dropColumns("medical_catalog",
                     {"recognition_el", "recognition_en", "treatment_el", "treatment_en", "reassessment_el",
                      "reassessment_en", "monitoring_el", "monitoring_en", "evacuation_el", "evacuation_en"})},
        {11, dropColumns("medical_items", {"catalog_code"})},
        {10,
         dropColumns("medical_catalog",
                     {"code", "required_quantity", "first_aid_el", "first_aid_en", "warnings_el", "warnings_en"})},
        {9, dropTables({"medical_catalog"})},
        {8, dropTables({"medical_items"})},
        {7, dropColumns("document_records", {"quantity"})},
        {4, dropColumns("document_records", {"attachment_path", "attachment_name", "attachment_type"})},
        {2, dropTables({"document_records"})},
    };
    return steps;
}

} // namespace

void addFixtureRows(Database& db)
{
    // The fuel record below names boat 1, so this boat must get that id: the database may not have
    // held boats before.
    db.execute(QStringLiteral("INSERT INTO boats (name, created_at, updated_at) VALUES (?, ?, ?)"),
               {QStringLiteral("Αύρα"), QStringLiteral("2020-05-01T10:00:00"), QStringLiteral("2020-05-01T10:00:00")});
    db.execute(
        QStringLiteral("INSERT INTO fuel_records (boat_id, fuel_date, liters, created_at) VALUES (1, ?, 120.5, ?)"),
        {QStringLiteral("2020-06-01"), QStringLiteral("2020-06-01T09:00:00")});
}

// With version 30 and upTo 33 the loop skips 36 and 34, runs 33, 32 and 31, and stops at 30. The
// stored version changes in the same transaction as the schema. An upTo above the schema db really
// has would drop things that are not there.
void takeAwaySteps(Database& db, int version, int upTo)
{
    Transaction transaction(db);
    for (const auto& [introduced, statements] : addedByStep()) {
        if (introduced > upTo)
            continue;
        if (introduced <= version)
            break;
        for (const QString& statement : statements)
            db.executeScript(statement);
    }
    db.setUserVersion(version);
    transaction.commit();
}

namespace {

void copyPages(Database& from, Database& to)
{
    // SQLite takes the destination first. The copy replaces everything in it, the stored user
    // version included.
    sqlite3_backup* backup = sqlite3_backup_init(to.handle(), "main", from.handle(), "main");
    // ASSERT leaves only this function, so after a failed copy the caller carries on with the
    // failure recorded.
    ASSERT_NE(backup, nullptr);
    EXPECT_EQ(sqlite3_backup_step(backup, -1), SQLITE_DONE);
    EXPECT_EQ(sqlite3_backup_finish(backup), SQLITE_OK);
}

} // namespace

std::unique_ptr<Database> copyDatabase(Database& db)
{
    auto copy = std::make_unique<Database>(Database::openInMemory());
    copyPages(db, *copy);
    return copy;
}

void saveAs(Database& db, const QString& path)
{
    Database file = Database::open(path);
    copyPages(db, file);
}

} // namespace pelorin::test
