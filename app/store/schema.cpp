/*
 * Puts the account database together by calling the table builders in a fixed order; no SQL stands
 * here. A new database takes one pass through createDatabase, while a stored one goes through
 * ensureRecordSideTables at each open, which leaves a table that already exists in place and fills
 * in what it lacks. The two share many builders, so a new side table usually needs a line in both
 * lists.
 */
#include "app/store/schema.h"

#include "app/store/schema_boat_tables.h"
#include "app/store/schema_finance_tables.h"
#include "app/store/schema_record_side_tables.h"
#include "app/store/schema_side_tables.h"

namespace pelorin {

void Schema::createDatabase(Database& db)
{
    SchemaBoatTables::createBoatsTable(db);
    SchemaBoatTables::createDocumentRecordsTable(db);
    SchemaBoatTables::createMedicalItemsTable(db);
    SchemaBoatTables::createMedicalCatalogTable(db);
    SchemaBoatTables::createMaintenanceTasksTable(db);
    SchemaBoatTables::createMaintenanceLogTable(db);
    SchemaBoatTables::createBoatConfigTable(db);
    SchemaBoatTables::createEngineHoursTable(db);
    SchemaBoatTables::createServiceRecordsTable(db);
    SchemaBoatTables::createServiceHistoryTable(db);
    // The index can only be made once boats exists, so this call has to stay behind
    // createBoatsTable.
    SchemaBoatTables::createBoatUuidIndex(db);
    SchemaBoatTables::createFuelRecordsTable(db);
    SchemaFinanceTables::createCompanyExpenseCategoriesTable(db);
    SchemaFinanceTables::createCompanyFinancialTables(db);
    SchemaFinanceTables::createCompanyPaymentAuditTable(db);
    SchemaFinanceTables::createBoatFinanceTables(db);
    SchemaSideTables::createInventoryTables(db);
    SchemaSideTables::createMarineServicesTable(db);
    // The tables an older file gets from the repair at open.
    SchemaFinanceTables::createOwnerCompaniesTable(db);
    SchemaFinanceTables::createOwnerCompanyBoatsTable(db);
    SchemaFinanceTables::createBoatUsageSettingsTable(db);
    SchemaFinanceTables::createPersonalFinanceEntriesTable(db);
    SchemaSideTables::ensureWebAttachmentsTable(db);
    SchemaRecordSideTables::createCharterEditorTables(db);
    SchemaFinanceTables::createCharterOperatingModesTable(db);
    SchemaFinanceTables::createBareboatCharterDetailsTable(db);
    SchemaFinanceTables::ensureCharterPassengersTable(db);
    SchemaRecordSideTables::createCharterLogTable(db);
    SchemaRecordSideTables::createBoatExpenseReceiptsTable(db);
    SchemaRecordSideTables::createUnlinkedReceiptFilesTable(db);
    SchemaFinanceTables::createPersonalVehicleTables(db);
    SchemaFinanceTables::createCompanyExpenseAssignmentsTable(db);
    SchemaFinanceTables::createCompanyTaxTables(db);
}

void Schema::ensureRecordSideTables(Database& db)
{
    SchemaRecordSideTables::createCharterEditorTables(db);
    SchemaFinanceTables::createCharterOperatingModesTable(db);
    // An early editor made this table with its first eleven columns; the late ones follow.
    SchemaFinanceTables::createBareboatCharterDetailsTable(db);
    // Must follow the create, since ALTER TABLE fails on a missing table. When the create has just
    // made the table, the late columns are already in it and nothing is added.
    SchemaFinanceTables::addBareboatCharterDetailsColumns(db);
    SchemaFinanceTables::ensureCharterPassengersTable(db);
    SchemaRecordSideTables::createCharterLogTable(db);
    SchemaRecordSideTables::createBoatExpenseReceiptsTable(db);
    SchemaRecordSideTables::createUnlinkedReceiptFilesTable(db);
    // The ensure form is needed here where createDatabase uses the plain create: CREATE TABLE IF
    // NOT EXISTS leaves an older owner_companies as it is, late columns still lacking. The same
    // holds for the vehicle tables below.
    SchemaFinanceTables::ensureOwnerCompaniesTable(db);
    SchemaFinanceTables::ensurePersonalVehicleTables(db);
    SchemaFinanceTables::createCompanyExpenseAssignmentsTable(db);
    SchemaFinanceTables::createCompanyTaxTables(db);
}

} // namespace pelorin
