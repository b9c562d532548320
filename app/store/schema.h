#pragma once

namespace pelorin {

class Database;

// The tables of the account database at schema version 36. Each helper creates one table or one
// group of tables with its indexes; the create step, the version upgrades and the repair at every
// open share them, so a table always comes out in its current form.
class Schema {
public:
    static constexpr int version = 36;

    // Builds a new database with every table in its current form: the boat, document, medical,
    // maintenance, service and fuel tables, then the company, boat finance, inventory and marine
    // service tables with their indexes, then the side tables. No repair step then finds
    // anything to add. Plain creates fail when a table exists, so this runs only on an empty
    // database.
    static void createDatabase(Database& db);

    // Boat records (plain creates unless noted).
    static void createBoatsTable(Database& db);
    static void createBoatUuidIndex(Database& db); // if missing
    static void createDocumentRecordsTable(Database& db);
    static void createMedicalItemsTable(Database& db);
    static void createMedicalCatalogTable(Database& db);
    static void createMaintenanceTasksTable(Database& db);
    static void createMaintenanceLogTable(Database& db);
    // boat_config, then hydraulic_equipment and service_checklists if missing.
    static void createBoatConfigTable(Database& db);
    static void createHydraulicEquipmentTable(Database& db); // if missing
    static void createServiceChecklistsTable(Database& db); // if missing
    static void createEngineHoursTable(Database& db);
    static void createServiceRecordsTable(Database& db);
    static void createServiceHistoryTable(Database& db);
    static void createFuelRecordsTable(Database& db); // if missing
    static void createMeterHistoryTable(Database& db); // if missing

    // Company and boat finances (all if missing).
    static void createCompanyExpenseCategoriesTable(Database& db); // with the default categories
    static void createCompanyFinancialTables(Database& db);
    static void createCompanyPaymentAuditTable(Database& db);
    // boat_charters, the APA entries and boat_finance_expenses, with their indexes.
    static void createBoatFinanceTables(Database& db);
    // The APA table, its late `location` column and its index; also run before APA work.
    static void ensureCharterApaTable(Database& db);
    static void ensureCharterPassengersTable(Database& db);
    static void createOwnerCompaniesTable(Database& db);
    static void createOwnerCompanyBoatsTable(Database& db);
    static void createBoatUsageSettingsTable(Database& db);
    static void createPersonalFinanceEntriesTable(Database& db);

    // Tables of later features (all if missing). The ensure steps also add the columns later
    // versions gave the table.
    static void ensureOwnerCompaniesTable(Database& db); // the owner companies' detail columns
    static void createPersonalVehicleTables(Database& db);
    static void ensurePersonalVehicleTables(Database& db); // with their late columns
    static void createCompanyExpenseAssignmentsTable(Database& db);
    static void createCharterOperatingModesTable(Database& db);
    // In its current form; an older table gets the late columns from the next step.
    static void createBareboatCharterDetailsTable(Database& db);
    static void addBareboatCharterDetailsColumns(Database& db);
    // The tax report's settings and typed-in assessments per company and year; kept out of the
    // backup.
    static void createCompanyTaxTables(Database& db);

    // Inventory, directory and stored attachments (all if missing).
    static void createInventoryTables(Database& db);
    // Remakes the (empty) movements table of a shared boat's projection with item_id nullable.
    static void createSharedInventoryMovementsTable(Database& db);
    static void createMarineServicesTable(Database& db);
    static void ensureWebAttachmentsTable(Database& db);

    // The records' side tables (all if missing).
    static void createCharterEditorTables(Database& db);
    static void createCharterLogTable(Database& db);
    static void createBoatExpenseReceiptsTable(Database& db);
    static void createUnlinkedReceiptFilesTable(Database& db);

    // The side tables of the two groups above that a database of any history may lack, with
    // their late columns. The repair runs it at every open, so no record makes a table.
    static void ensureRecordSideTables(Database& db);
};

} // namespace pelorin
