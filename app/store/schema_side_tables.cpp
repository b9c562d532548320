/*
 * Creates the inventory, marine services and web attachment tables. The movements table has two
 * forms built from one SQL text, which differ in whether item_id may be null. That text also
 * indexes inventory_items, so the items table has to exist before either form is made. Existing
 * tables are left alone, except that the shared form drops and remakes the movements table.
 */
#include "app/store/schema_side_tables.h"

#include "app/store/database.h"

namespace pelorin {

namespace {

// itemRequired: " NOT NULL" in an account file; a shared boat's projection leaves it out, for a
// movement whose item the member may not read.
QString inventoryMovementsTableSql(const QString& itemRequired)
{
    // The argument replaces %1, so " NOT NULL" yields "item_id INTEGER NOT NULL,". The checks
    // refuse a movement of 0 and one that would leave less than nothing: taking 5 from 3 gives
    // quantity_after -2 and the insert fails. With foreign keys enforced, RESTRICT keeps an item
    // from being deleted while movements refer to it.
    return QStringLiteral(R"sql(
CREATE TABLE IF NOT EXISTS inventory_movements (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  uuid TEXT NOT NULL UNIQUE,
  item_id INTEGER%1,
  movement_type TEXT NOT NULL CHECK (movement_type IN ('in', 'out', 'adjustment')),
  quantity_change REAL NOT NULL CHECK (quantity_change != 0),
  quantity_after REAL NOT NULL CHECK (quantity_after >= 0),
  movement_date TEXT NOT NULL,
  reason TEXT,
  notes TEXT,
  created_at TEXT NOT NULL,
  FOREIGN KEY (item_id) REFERENCES inventory_items(id) ON DELETE RESTRICT
);
CREATE INDEX IF NOT EXISTS idx_inventory_boat ON inventory_items(boat_id);
CREATE INDEX IF NOT EXISTS idx_inventory_category ON inventory_items(boat_id, category);
CREATE INDEX IF NOT EXISTS idx_inventory_movements_item ON inventory_movements(item_id, movement_date);
)sql")
        .arg(itemRequired);
}

} // namespace

void SchemaSideTables::createInventoryTables(Database& db)
{
    db.executeScript(QStringLiteral(R"sql(
CREATE TABLE IF NOT EXISTS inventory_items (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  uuid TEXT NOT NULL UNIQUE,
  boat_id INTEGER NOT NULL,
  name TEXT NOT NULL,
  category TEXT NOT NULL,
  equipment_key TEXT NOT NULL DEFAULT '',
  manufacturer TEXT,
  model TEXT,
  part_number TEXT,
  serial_number TEXT,
  dimensions TEXT,
  photos_json TEXT,
  quantity REAL NOT NULL DEFAULT 0 CHECK (quantity >= 0),
  min_quantity REAL NOT NULL DEFAULT 0 CHECK (min_quantity >= 0),
  unit TEXT NOT NULL DEFAULT 'pcs',
  storage_location TEXT,
  supplier TEXT,
  unit_cost_cents INTEGER CHECK (unit_cost_cents >= 0),
  expiry_date TEXT,
  notes TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  FOREIGN KEY (boat_id) REFERENCES boats(id) ON DELETE CASCADE
);
)sql"));
    // Runs second because its CREATE INDEX statements on inventory_items fail if that table does
    // not exist.
    db.executeScript(inventoryMovementsTableSql(QStringLiteral(" NOT NULL")));
}

void SchemaSideTables::createSharedInventoryMovementsTable(Database& db)
{
    // Without the drop, IF NOT EXISTS would keep the table whose item_id is NOT NULL. The drop
    // takes the table's rows and its own index with it; the script below makes the index again.
    db.executeScript(QStringLiteral("DROP TABLE IF EXISTS inventory_movements;"));
    db.executeScript(inventoryMovementsTableSql(QString()));
}

void SchemaSideTables::createMarineServicesTable(Database& db)
{
    db.executeScript(QStringLiteral(R"sql(
CREATE TABLE IF NOT EXISTS marine_services (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  uuid TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL,
  category TEXT NOT NULL,
  region TEXT NOT NULL DEFAULT '',
  city TEXT NOT NULL DEFAULT '',
  address TEXT NOT NULL DEFAULT '',
  phone TEXT NOT NULL DEFAULT '',
  emergency_phone TEXT NOT NULL DEFAULT '',
  email TEXT NOT NULL DEFAULT '',
  website TEXT NOT NULL DEFAULT '',
  latitude REAL,
  longitude REAL,
  description TEXT NOT NULL DEFAULT '',
  notes TEXT NOT NULL DEFAULT '',
  source_type TEXT NOT NULL DEFAULT 'personal' CHECK (source_type IN ('official', 'personal')),
  is_verified INTEGER NOT NULL DEFAULT 0 CHECK (is_verified IN (0, 1)),
  is_active INTEGER NOT NULL DEFAULT 1 CHECK (is_active IN (0, 1)),
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS idx_marine_services_category_region ON marine_services(category, region);
CREATE INDEX IF NOT EXISTS idx_marine_services_active_name ON marine_services(is_active, name);
)sql"));
}

void SchemaSideTables::ensureWebAttachmentsTable(Database& db)
{
    // The two-part key allows one file per document key and boat. No foreign key ties the rows to
    // boats, so deleting a boat does not remove them through the schema.
    db.executeScript(QStringLiteral(R"sql(
CREATE TABLE IF NOT EXISTS web_attachments (
  boat_uuid TEXT NOT NULL,
  document_key TEXT NOT NULL,
  file_name TEXT NOT NULL,
  mime_type TEXT NOT NULL,
  file_data BLOB NOT NULL,
  updated_at TEXT NOT NULL,
  PRIMARY KEY (boat_uuid, document_key)
))sql"));
}

} // namespace pelorin
