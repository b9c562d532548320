#include "app/store/schema.h"

#include "app/store/database.h"

namespace pelorin {

void Schema::createDatabase(Database& db)
{
    createBoatsTable(db);
    createDocumentRecordsTable(db);
    createMedicalItemsTable(db);
    createMedicalCatalogTable(db);
    createMaintenanceTasksTable(db);
    createMaintenanceLogTable(db);
    createBoatConfigTable(db);
    createEngineHoursTable(db);
    createServiceRecordsTable(db);
    createServiceHistoryTable(db);
    createBoatUuidIndex(db);
    createFuelRecordsTable(db);
    createCompanyExpenseCategoriesTable(db);
    createCompanyFinancialTables(db);
    createCompanyPaymentAuditTable(db);
    createBoatFinanceTables(db);
    createInventoryTables(db);
    createMarineServicesTable(db);
    // The tables an older file gets from the repair at open.
    createOwnerCompaniesTable(db);
    createOwnerCompanyBoatsTable(db);
    createBoatUsageSettingsTable(db);
    createPersonalFinanceEntriesTable(db);
    ensureWebAttachmentsTable(db);
    createCharterEditorTables(db);
    createCharterOperatingModesTable(db);
    createBareboatCharterDetailsTable(db);
    ensureCharterPassengersTable(db);
    createCharterLogTable(db);
    createBoatExpenseReceiptsTable(db);
    createUnlinkedReceiptFilesTable(db);
    createPersonalVehicleTables(db);
    createCompanyExpenseAssignmentsTable(db);
    createCompanyTaxTables(db);
}

} // namespace pelorin
