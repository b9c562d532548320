#pragma once

namespace pelorin {

class Database;

// Boat records: the boat itself, its documents, medical kit, maintenance, machinery and fuel
// (plain creates unless noted).
class SchemaBoatTables {
public:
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
};

} // namespace pelorin
