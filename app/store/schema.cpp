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
}

} // namespace pelorin
