/*
 * Walks a fixed list of version steps and applies those above the stored version, in list order. A
 * step creates tables through the schema classes' create methods or adds columns through
 * SchemaColumns::addMissing. The steps share no state but the database itself, so a later step can
 * rely on the tables an earlier one made. A new step goes at the end with a higher version, and
 * the array size has to grow with it.
 */
#include "app/store/schema_upgrade.h"

#include "app/store/database.h"
#include "app/store/schema_boat_tables.h"
#include "app/store/schema_columns.h"
#include "app/store/schema_finance_tables.h"
#include "app/store/schema_side_tables.h"

#include <QStringList>
#include <array>

namespace pelorin {

namespace {

// The definition is the SQL that follows the column name. SQLite refuses to add a NOT NULL column
// without a non-null default, so a NOT NULL definition has to bring its DEFAULT.
void upgradeAddColumn(Database& db, const QString& table, const QString& column, const QString& definition)
{
    SchemaColumns::addMissing(db, table, {{column, definition}});
}

// Hands the whole list to one addMissing call. The columns are plain TEXT without a default, so
// rows stored earlier read null in them.
void upgradeAddTextColumns(Database& db, const QString& table, const QStringList& columns)
{
    SchemaColumns::Columns text;
    for (const QString& column : columns)
        text.emplace_back(column, QStringLiteral("TEXT"));
    SchemaColumns::addMissing(db, table, text);
}

// The table name decides whether create runs, so it has to be the table that create makes. With
// another name, the creation could be skipped or run against a table that already exists.
void upgradeCreateMissing(Database& db, const QString& table, void (*create)(Database&))
{
    if (!db.tableExists(table))
        create(db);
}

struct UpgradeStep {
    int version; // the step runs for databases stored below this version
    // A plain function pointer: a step is either a static create method or a lambda that captures
    // nothing.
    void (*apply)(Database&);
};

// Oldest first.
const std::array<UpgradeStep, 28> upgradeSteps{{
    {2,
     [](Database& db) {
    upgradeCreateMissing(db, QStringLiteral("document_records"), &SchemaBoatTables::createDocumentRecordsTable);
     }},
    {4,
     [](Database& db) {
    upgradeAddTextColumns(
        db, QStringLiteral("document_records"),
        {QStringLiteral("attachment_path"), QStringLiteral("attachment_name"), QStringLiteral("attachment_type")});
     }},
                                               {7,
                                                [](Database& db) {
    upgradeAddColumn(db, QStringLiteral("document_records"), QStringLiteral("quantity"),
                     QStringLiteral("INTEGER NOT NULL DEFAULT 0"));
                                                }},
    {8,
     [](Database& db) {
    upgradeCreateMissing(db, QStringLiteral("medical_items"), &SchemaBoatTables::createMedicalItemsTable);
     }},
    {9,
     [](Database& db) {
    upgradeCreateMissing(db, QStringLiteral("medical_catalog"), &SchemaBoatTables::createMedicalCatalogTable);
     }},
    {10,
     [](Database& db) {
    const QString table = QStringLiteral("medical_catalog");
    upgradeAddColumn(db, table, QStringLiteral("code"), QStringLiteral("TEXT"));
    // Rows already in the catalogue get 0 here, while the text columns of this step start as null.
    upgradeAddColumn(db, table, QStringLiteral("required_quantity"), QStringLiteral("INTEGER NOT NULL DEFAULT 0"));
    upgradeAddTextColumns(db, table,
                          {QStringLiteral("first_aid_el"), QStringLiteral("first_aid_en"),
                           QStringLiteral("warnings_el"), QStringLiteral("warnings_en")});
     }},
    {11,
     [](Database& db) {
    upgradeAddColumn(db, QStringLiteral("medical_items"), QStringLiteral("catalog_code"), QStringLiteral("TEXT"));
     }},
    {12,
     [](Database& db) {
    upgradeAddTextColumns(db, QStringLiteral("medical_catalog"),
                          {QStringLiteral("recognition_el"), QStringLiteral("recognition_en"),
                           QStringLiteral("treatment_el"), QStringLiteral("treatment_en"),
                           QStringLiteral("reassessment_el"), QStringLiteral("reassessment_en"),
                           QStringLiteral("monitoring_el"), QStringLiteral("monitoring_en"),
                           QStringLiteral("evacuation_el"), QStringLiteral("evacuation_en")});
     }},
    {13,
     [](Database& db) {
    // Unlike required_quantity, which is an INTEGER with default 0, these two quantities are TEXT
    // and stay null in older rows.
    upgradeAddTextColumns(db, QStringLiteral("medical_catalog"),
                          {QStringLiteral("required_quantity_2_24h"), QStringLiteral("required_quantity_under_2h")});
     }},
    {14,
     [](Database& db) {
    upgradeAddColumn(db, QStringLiteral("document_records"), QStringLiteral("no_expiry"),
                     QStringLiteral("INTEGER NOT NULL DEFAULT 0"));
     }},
    {15,
     [](Database& db) {
    upgradeAddColumn(db, QStringLiteral("medical_items"), QStringLiteral("cost"), QStringLiteral("REAL"));
     }},
    {16,
     [](Database& db) {
    // Each table is checked on its own, so a database that has one of the two still gets the
    // other.
    upgradeCreateMissing(db, QStringLiteral("maintenance_tasks"), &SchemaBoatTables::createMaintenanceTasksTable);
    upgradeCreateMissing(db, QStringLiteral("maintenance_log"), &SchemaBoatTables::createMaintenanceLogTable);
     }},
    {17,
     [](Database& db) {
    upgradeCreateMissing(db, QStringLiteral("boat_config"), &SchemaBoatTables::createBoatConfigTable);
    upgradeCreateMissing(db, QStringLiteral("engine_hours"), &SchemaBoatTables::createEngineHoursTable);
    upgradeCreateMissing(db, QStringLiteral("service_records"), &SchemaBoatTables::createServiceRecordsTable);
     }},
    {18,
     [](Database& db) {
    if (db.tableExists(QStringLiteral("boat_config")))
        upgradeAddColumn(db, QStringLiteral("boat_config"), QStringLiteral("has_stern_thruster"),
                         QStringLiteral("INTEGER NOT NULL DEFAULT 0"));
     }},
    {19,
     [](Database& db) {
    upgradeCreateMissing(db, QStringLiteral("service_history"), &SchemaBoatTables::createServiceHistoryTable);
     }},
    {20,
     [](Database& db) {
    // One list serves both tables, which keeps the provider columns of service_records and
    // service_history alike.
    const QStringList provider{QStringLiteral("company_name"), QStringLiteral("phone"), QStringLiteral("email")};
    upgradeAddTextColumns(db, QStringLiteral("service_records"), provider);
    upgradeAddColumn(db, QStringLiteral("service_records"), QStringLiteral("is_custom"),
                     QStringLiteral("INTEGER NOT NULL DEFAULT 0"));
    upgradeAddTextColumns(db, QStringLiteral("service_history"), provider);
     }},
    {24,
     [](Database& db) {
    // The column has to come before its index, since SQLite cannot index a column that does not
    // exist. Boats already stored have a null uuid right after the column is added.
    upgradeAddColumn(db, QStringLiteral("boats"), QStringLiteral("uuid"), QStringLiteral("TEXT"));
    SchemaBoatTables::createBoatUuidIndex(db);
     }},
    {25, &SchemaFinanceTables::createCompanyExpenseCategoriesTable},
    {26, &SchemaFinanceTables::createCompanyFinancialTables},
    {27,
     [](Database& db) {
    upgradeAddTextColumns(db, QStringLiteral("company_expense_payments"),
                          {QStringLiteral("cancelled_at"), QStringLiteral("cancellation_reason")});
     }},
    {28, &SchemaFinanceTables::createCompanyPaymentAuditTable}, {29, &SchemaFinanceTables::createBoatFinanceTables},
    {30,
     [](Database& db) {
    upgradeAddColumn(db, QStringLiteral("company_expenses"), QStringLiteral("boat_uuid"), QStringLiteral("TEXT"));
     }},
    {31,
     [](Database& db) {
    // SQLite applies the default to existing rows as well, so boats configured earlier start with
    // a target of 20 days.
    upgradeAddColumn(db, QStringLiteral("boat_config"), QStringLiteral("annual_charter_target_days"),
                     QStringLiteral("INTEGER NOT NULL DEFAULT 20"));
     }},
    {32,
     [](Database& db) {
    // All six columns are nullable and have no default. A boat stored earlier therefore reads
    // null, which can be told apart from an entered 0, for instance in crew_required.
    const QString table = QStringLiteral("boats");
    upgradeAddColumn(db, table, QStringLiteral("construction_year"), QStringLiteral("INTEGER"));
    upgradeAddColumn(db, table, QStringLiteral("hull_material"), QStringLiteral("TEXT"));
    upgradeAddColumn(db, table, QStringLiteral("e_registry_date"), QStringLiteral("TEXT"));
    upgradeAddColumn(db, table, QStringLiteral("crew_required"), QStringLiteral("INTEGER"));
    upgradeAddColumn(db, table, QStringLiteral("traditional_certified"), QStringLiteral("INTEGER"));
    upgradeAddColumn(db, table, QStringLiteral("qualifying_wooden"), QStringLiteral("INTEGER"));
     }},
    {33, &SchemaSideTables::createInventoryTables}, {34, &SchemaSideTables::createMarineServicesTable},
    {36,
     [](Database& db) {
    upgradeAddColumn(db, QStringLiteral("fuel_records"), QStringLiteral("fuel_type"), QStringLiteral("TEXT"));
     }},
    }};

} // namespace

// Does not store the new version number; that is left to the caller. An exception from a step
// leaves the loop at once, so the later steps do not run.
void SchemaUpgrade::upgradeDatabase(Database& db, int oldVersion)
{
    for (const UpgradeStep& step : upgradeSteps) {
        // The comparison is strict, because a database stored at version 30 already has step 30.
        // For oldVersion 30 the steps 31, 32, 33, 34 and 36 run; for 35 only step 36 does, and for
        // 36 or above none. Gaps in the numbering, such as 21 to 23, need no entry.
        if (oldVersion < step.version)
            step.apply(db);
    }
}

} // namespace pelorin
