/*
 * Brings the tables of an existing account file up to the columns the program uses and sets up
 * side tables. The column repairs compare the file with what is needed and add what is absent, so
 * no stored version number decides and a repeated run finds those columns present. Errors take two
 * paths: the maintenance task column and two of the side tables only log a failure, while an error
 * that escapes any other step ends the whole run. For a new file, the matching log lines can be
 * written without a database.
 */
#include "app/store/column_repair.h"

#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/store/medical_catalogue.h"
#include "app/store/database.h"
#include "app/store/schema.h"
#include "app/store/schema_boat_tables.h"
#include "app/store/schema_columns.h"
#include "app/store/schema_finance_tables.h"
#include "app/store/schema_side_tables.h"

#include <QStringList>
#include <utility>
#include <vector>

namespace pelorin {

namespace {

const QString repairWarning = QStringLiteral("\u26A0\uFE0F");

// Shared by the repair and by the report for a new database, so both write the same text.
QString repairBoatTypesLine()
{
    return QStringLiteral("✅ v22: Προστέθηκε boat_types στο maintenance_tasks");
}

QString repairSideTableLine(const QString& table)
{
    return QStringLiteral("✅ v25: Πίνακας ") + table + QStringLiteral(" έτοιμος");
}

// An absent table is left absent here. Existing expenses get an empty receipt type and count as
// 'unpaid', because SQLite accepts an added NOT NULL column only with a default that is not null.
void repairBoatFinanceExpenses(Database& db)
{
    const QString table = QStringLiteral("boat_finance_expenses");
    if (!db.tableExists(table))
        return;
    SchemaColumns::addMissing(db, table,
                              {{QStringLiteral("receipt_type"), QStringLiteral("TEXT NOT NULL DEFAULT ''")},
                               {QStringLiteral("payment_status"), QStringLiteral("TEXT NOT NULL DEFAULT 'unpaid'")}});
}

// Table creation comes before the column step for personal_finance_entries, so that the table is
// there to take is_paid. company_expenses is not created here, which is why its column is guarded
// by tableExists().
void repairOwnerTables(Database& db)
{
    SchemaFinanceTables::createOwnerCompaniesTable(db);
    SchemaFinanceTables::createOwnerCompanyBoatsTable(db);
    SchemaFinanceTables::createBoatUsageSettingsTable(db);
    SchemaFinanceTables::createPersonalFinanceEntriesTable(db);
    SchemaColumns::addMissing(db, QStringLiteral("personal_finance_entries"),
                              {{QStringLiteral("is_paid"), QStringLiteral("INTEGER NOT NULL DEFAULT 0")}});
    SchemaFinanceTables::createCompanyExpenseCategoriesTable(db);
    if (db.tableExists(QStringLiteral("company_expenses")))
        SchemaColumns::addMissing(db, QStringLiteral("company_expenses"),
                                  {{QStringLiteral("subcategory_code"), QStringLiteral("TEXT")}});
}

// None of these columns has a default or a NOT NULL rule, so boats already stored get null. That
// keeps a value nobody entered apart from an entered 0 or empty text, for example in
// gross_tonnage.
void repairBoats(Database& db)
{
    SchemaColumns::Columns columns;
    const QString text = QStringLiteral("TEXT");
    const QString integer = QStringLiteral("INTEGER");
    const QString real = QStringLiteral("REAL");
    for (const auto& [name, type] :
         std::initializer_list<std::pair<const char*, QString>>{{"e_registry_number", text},
                                                                {"length_overall_meters", real},
                                                                {"gross_tonnage", real},
                                                                {"maximum_persons", integer},
                                                                {"imo_number", text},
                                                                {"passenger_berths", integer},
                                                                {"certificate_type", text},
                                                                {"certificate_number", text},
                                                                {"certificate_authority", text},
                                                                {"certificate_issue_date", text},
                                                                {"certificate_expiry_date", text},
                                                                {"owner_legal_name", text},
                                                                {"owner_tax_id", text},
                                                                {"owner_representative", text},
                                                                {"owner_address", text},
                                                                {"owner_phone", text},
                                                                {"owner_email", text},
                                                                {"registry_active", integer},
                                                                {"monthly_departure_permit", integer}})
        columns.emplace_back(QString::fromLatin1(name), type);
    SchemaColumns::addMissing(db, QStringLiteral("boats"), columns);
}

// Charters already stored read as having no cleaning cost, with empty provider, date and notes,
// and with 'owner' as the payer. The defaults are required because each column is NOT NULL.
void repairCharterCleaning(Database& db)
{
    SchemaColumns::addMissing(db, QStringLiteral("boat_charters"),
                              {{QStringLiteral("cleaning_cents"), QStringLiteral("INTEGER NOT NULL DEFAULT 0")},
                               {QStringLiteral("cleaning_provider"), QStringLiteral("TEXT NOT NULL DEFAULT ''")},
                               {QStringLiteral("cleaning_date"), QStringLiteral("TEXT NOT NULL DEFAULT ''")},
                               {QStringLiteral("cleaning_paid_by"), QStringLiteral("TEXT NOT NULL DEFAULT 'owner'")},
                               {QStringLiteral("cleaning_notes"), QStringLiteral("TEXT NOT NULL DEFAULT ''")}});
}

void repairInventory(Database& db)
{
    const QString table = QStringLiteral("inventory_items");
    if (!db.tableExists(table))
        return;
    // Existing items get null for photos_json and dimensions but an empty text for equipment_key,
    // so readers meet two different forms of an absent value.
    SchemaColumns::addMissing(db, table,
                              {{QStringLiteral("photos_json"), QStringLiteral("TEXT")},
                               {QStringLiteral("dimensions"), QStringLiteral("TEXT")},
                               {QStringLiteral("equipment_key"), QStringLiteral("TEXT NOT NULL DEFAULT ''")}});
}

void repairCharterPayments(Database& db)
{
    SchemaColumns::addMissing(db, QStringLiteral("boat_charters"),
                              {{QStringLiteral("usage_type"), QStringLiteral("TEXT NOT NULL DEFAULT 'charter'")}});
    // A default must satisfy its own CHECK: 0 passes the cents columns and 'bank' is in the list
    // of deposit methods. platform_withheld_cents may stay null, because SQLite counts a CHECK
    // that yields null as passed, so an unknown amount differs from a known 0. The start and end
    // times also stay null on existing charters.
    SchemaColumns::addMissing(
        db, QStringLiteral("boat_charters"),
        {{QStringLiteral("platform_withheld_cents"), QStringLiteral("INTEGER CHECK(platform_withheld_cents >= 0)")},
         {QStringLiteral("deposit_cents"), QStringLiteral("INTEGER NOT NULL DEFAULT 0 CHECK(deposit_cents >= 0)")},
         {QStringLiteral("deposit_method"),
          QStringLiteral("TEXT NOT NULL DEFAULT 'bank' CHECK(deposit_method IN ('bank','card','cash','platform'))")},
         {QStringLiteral("bank_paid_cents"), QStringLiteral("INTEGER NOT NULL DEFAULT 0 CHECK(bank_paid_cents >= 0)")},
         {QStringLiteral("departure_port"), QStringLiteral("TEXT NOT NULL DEFAULT ''")},
         {QStringLiteral("arrival_port"), QStringLiteral("TEXT NOT NULL DEFAULT ''")},
         {QStringLiteral("start_time"), QStringLiteral("TEXT")},
         {QStringLiteral("end_time"), QStringLiteral("TEXT")}});
}

void repairCompanyPayments(Database& db)
{
    const QString table = QStringLiteral("company_expense_payments");
    // An empty column list is taken as a missing table. This repair throws instead of passing over
    // it, and since ensureDatabaseColumns() does not catch the error, the steps that follow do not
    // run.
    if (db.tableColumns(table).isEmpty())
        throw StateError(QStringLiteral("Company expense payments table is missing."),
                         QStringLiteral("Λείπει ο πίνακας πληρωμών εξόδων εταιρείας."));
    // Both columns may be null, so payments already stored get neither a cancellation time nor a
    // reason.
    SchemaColumns::addMissing(db, table,
                              {{QStringLiteral("cancelled_at"), QStringLiteral("TEXT")},
                               {QStringLiteral("cancellation_reason"), QStringLiteral("TEXT")}});
}

void repairMaintenanceTasks(Database& db)
{
    // Both the column lookup and the change are inside the try, so an error from either is logged
    // and the later repairs still run. The log text blames a missing table whatever the error was;
    // the appended error text tells the real cause.
    try {
        if (!db.tableColumns(QStringLiteral("maintenance_tasks")).contains(QStringLiteral("boat_types"))) {
            // Tasks already stored get 'all' as their boat type, through the column's default.
            SchemaColumns::add(db, QStringLiteral("maintenance_tasks"), QStringLiteral("boat_types"),
                               QStringLiteral("TEXT DEFAULT 'all'"));
            debugLine(repairBoatTypesLine());
        }
    } catch (const std::exception& error) {
        debugLine(repairWarning + QStringLiteral(" maintenance_tasks δεν υπάρχει ακόμα: ") + errorText(error));
    }
}

void repairBoatConfigEquipment(Database& db)
{
    const QString table = QStringLiteral("boat_config");
    // The columns are read once and the list is not refreshed after an addition. That works
    // because the names below are distinct and none of them is has_anchor_windlass; a name listed
    // twice would be added twice, which SQLite refuses.
    const QStringList present = db.tableColumns(table);
    if (!present.contains(QStringLiteral("has_anchor_windlass"))) {
        // The default 0 marks the equipment as not fitted on boats configured before the column
        // existed. The loop below uses the same rule.
        SchemaColumns::add(db, table, QStringLiteral("has_anchor_windlass"),
                           QStringLiteral("INTEGER NOT NULL DEFAULT 0"));
        debugLine(QStringLiteral("✅ Προστέθηκε has_anchor_windlass στο boat_config"));
    }
    for (const char* name :
         {"has_hydraulic_gangway", "has_hydraulic_platform", "has_tender_crane", "has_tender_davits",
          "has_hydraulic_power_unit", "has_hydraulic_steering", "has_trim_tabs", "has_stabilizers",
          "has_hydraulic_windlasses", "has_powered_winches", "has_tender_garage_door", "has_folding_balconies"}) {
        const QString column = QString::fromLatin1(name);
        if (present.contains(column))
            continue;
        SchemaColumns::add(db, table, column, QStringLiteral("INTEGER NOT NULL DEFAULT 0"));
        debugLine(QStringLiteral("✅ v25: Προστέθηκε ") + column + QStringLiteral(" στο boat_config"));
    }
}

// Side tables whose failure is reported and passed over.
void repairSideTable(Database& db, const QString& table, void (*create)(Database&))
{
    try {
        // The line is logged whenever the creation function returns without an exception, so it
        // reports a ready table and not necessarily a new one.
        create(db);
        debugLine(repairSideTableLine(table));
    } catch (const std::exception& error) {
        debugLine(repairWarning + QStringLiteral(" v25 ") + table + QStringLiteral(": ") + errorText(error));
    }
}

// Adds one column when missing and says so.
void repairLoggedColumn(Database& db, const QString& table, const QString& column, const QString& version)
{
    // Only the absence of the column decides. The version is a label for the log and is compared
    // with nothing.
    if (db.tableColumns(table).contains(column))
        return;
    SchemaColumns::add(db, table, column, QStringLiteral("TEXT"));
    // For the calendar column of boats the line reads "✅ v24: Προστέθηκε calendar_event_id στο
    // boats". The three arguments are filled in together, in the order of the placeholders.
    debugLine(QStringLiteral("✅ %1: Προστέθηκε %2 στο %3").arg(version, column, table));
}

} // namespace

// Runs the repairs one after the other and opens no transaction of its own, so whether an error
// undoes the earlier steps depends on the caller. Keep table creation ahead of any step that needs
// the table.
void ColumnRepair::ensureDatabaseColumns(Database& db)
{
    repairBoatFinanceExpenses(db);
    repairOwnerTables(db);
    repairBoats(db);
    repairCharterCleaning(db);
    // The default '{}' is an empty JSON object, so a configuration stored earlier still holds text
    // that parses as JSON.
    SchemaColumns::addMissing(
        db, QStringLiteral("boat_config"),
        {{QStringLiteral("equipment_identities"), QStringLiteral("TEXT NOT NULL DEFAULT '{}'")},
         {QStringLiteral("annual_charter_targets_json"), QStringLiteral("TEXT NOT NULL DEFAULT '{}'")}});
    repairInventory(db);
    repairCharterPayments(db);
    SchemaFinanceTables::ensureCharterApaTable(db);
    SchemaSideTables::ensureWebAttachmentsTable(db);
    repairCompanyPayments(db);
    // Document records already stored get quantity 0 and no_expiry 0, which leaves them subject to
    // an expiry date.
    SchemaColumns::addMissing(db, QStringLiteral("document_records"),
                              {{QStringLiteral("quantity"), QStringLiteral("INTEGER NOT NULL DEFAULT 0")},
                               {QStringLiteral("no_expiry"), QStringLiteral("INTEGER NOT NULL DEFAULT 0")}});
    SchemaColumns::addMissing(db, QStringLiteral("service_records"),
                              {{QStringLiteral("is_custom"), QStringLiteral("INTEGER NOT NULL DEFAULT 0")}});
    repairMaintenanceTasks(db);
    repairBoatConfigEquipment(db);
    // The creation functions are passed as plain function pointers, so a replacement must take
    // just a Database& and return nothing.
    repairSideTable(db, QStringLiteral("hydraulic_equipment"), &SchemaBoatTables::createHydraulicEquipmentTable);
    repairSideTable(db, QStringLiteral("service_checklists"), &SchemaBoatTables::createServiceChecklistsTable);
    repairLoggedColumn(db, QStringLiteral("boats"), QStringLiteral("calendar_event_id"), QStringLiteral("v24"));
    repairLoggedColumn(db, QStringLiteral("service_records"), QStringLiteral("metadata"), QStringLiteral("v26"));
    repairLoggedColumn(db, QStringLiteral("medical_items"), QStringLiteral("product_name"), QStringLiteral("v27"));
    repairLoggedColumn(db, QStringLiteral("service_records"), QStringLiteral("calendar_event_id"),
                       QStringLiteral("v23"));
    Schema::ensureRecordSideTables(db);
    // The catalogue is written last, once the table and column steps have finished. An error that
    // ends the run earlier therefore leaves the stored catalogue as it was.
    writeMedicalCatalogue(db);
}

// Writes three of the repair's log lines and takes no Database, so it changes nothing and checks
// nothing. Call it only once the column and both tables are known to exist.
void ColumnRepair::reportNewDatabase()
{
    debugLine(repairBoatTypesLine());
    debugLine(repairSideTableLine(QStringLiteral("hydraulic_equipment")));
    debugLine(repairSideTableLine(QStringLiteral("service_checklists")));
}

} // namespace pelorin
