#pragma once

namespace pelorin {

class Database;

// Spare parts inventory, the directory of marine services and attachments kept in the database
// (all if missing).
class SchemaSideTables {
public:
    static void createInventoryTables(Database& db);
    // Remakes the (empty) movements table of a shared boat's projection with item_id nullable.
    static void createSharedInventoryMovementsTable(Database& db);
    static void createMarineServicesTable(Database& db);
    static void ensureWebAttachmentsTable(Database& db);
};

} // namespace pelorin
