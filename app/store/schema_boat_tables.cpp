/*
 * Holds the CREATE statements for a boat and what is kept about it, each sent to the database as a
 * fixed script. Rows hang off boats.id through boat_id, with medical_catalog standing apart as
 * reference data without a boat. Finer links go by text keys such as task_key, service_key and
 * engine_key, which tables share without a declared foreign key. A create with IF NOT EXISTS
 * leaves a stored table's columns as they are, so a column added here reaches only tables made
 * afterwards and stored files need an upgrade step too.
 */
#include "app/store/schema_boat_tables.h"

#include "app/store/database.h"

// Foreign keys are declared for the record but the connection leaves enforcement off; the
// operations delete dependent rows themselves.

namespace pelorin {

// AUTOINCREMENT keeps SQLite from handing out the id of a deleted boat again, so a dependent row
// left behind can't end up attached to a newer boat.
void SchemaBoatTables::createBoatsTable(Database& db)
{
    // Only name and the two timestamps must be supplied by an insert. The five columns from
    // port_of_registry to hin fall back to an empty string, while the other optional ones stay
    // NULL, so a reader meets both forms of "not filled in".
    db.executeScript(QStringLiteral(R"sql(
CREATE TABLE boats (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  uuid TEXT,
  name TEXT NOT NULL,
  vessel_type TEXT,
  flag TEXT,
  port_of_registry TEXT NOT NULL DEFAULT '',
  registration_number TEXT NOT NULL DEFAULT '',
  call_sign TEXT NOT NULL DEFAULT '',
  mmsi TEXT NOT NULL DEFAULT '',
  hin TEXT NOT NULL DEFAULT '',
  e_registry_number TEXT,
  length_overall_meters REAL,
  gross_tonnage REAL,
  maximum_persons INTEGER,
  imo_number TEXT,
  passenger_berths INTEGER,
  certificate_type TEXT,
  certificate_number TEXT,
  certificate_authority TEXT,
  certificate_issue_date TEXT,
  certificate_expiry_date TEXT,
  owner_legal_name TEXT,
  owner_tax_id TEXT,
  owner_representative TEXT,
  owner_address TEXT,
  owner_phone TEXT,
  owner_email TEXT,
  registry_active INTEGER,
  monthly_departure_permit INTEGER,
  construction_year INTEGER,
  hull_material TEXT,
  e_registry_date TEXT,
  crew_required INTEGER,
  traditional_certified INTEGER,
  qualifying_wooden INTEGER,
  calendar_event_id TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
))sql"));
}

void SchemaBoatTables::createBoatUuidIndex(Database& db)
{
    // SQLite counts NULLs as distinct in a unique index, so several boats without a uuid can
    // coexist while two equal uuids can't. Making the index fails if the table already holds
    // duplicates.
    db.executeScript(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS idx_boats_uuid ON boats(uuid)"));
}

void SchemaBoatTables::createDocumentRecordsTable(Database& db)
{
    // One row per document and boat: with boat 3 holding a key, a second insert of that key for
    // boat 3 fails, while boat 4 may use it. The index behind UNIQUE starts with boat_id, so it
    // also serves lookups by boat alone.
    db.executeScript(QStringLiteral(R"sql(
CREATE TABLE document_records (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  boat_id INTEGER NOT NULL,
  document_key TEXT NOT NULL,
  category_id TEXT NOT NULL,
  enabled INTEGER NOT NULL DEFAULT 0,
  issue_date TEXT,
  expiry_date TEXT,
  no_expiry INTEGER NOT NULL DEFAULT 0,
  quantity INTEGER NOT NULL DEFAULT 0,
  cost REAL,
  company_name TEXT,
  phone TEXT,
  email TEXT,
  notes TEXT,
  attachment_path TEXT,
  attachment_name TEXT,
  attachment_type TEXT,
  updated_at TEXT NOT NULL,
  UNIQUE(boat_id, document_key),
  FOREIGN KEY (boat_id) REFERENCES boats(id) ON DELETE CASCADE
))sql"));
}

void SchemaBoatTables::createMedicalItemsTable(Database& db)
{
    // catalog_code is optional and has no foreign key, so an item can exist without a catalog
    // entry and carries its own name and category. Nothing is unique per boat, which lets the same
    // product take several rows, for instance with different expiry dates.
    db.executeScript(QStringLiteral(R"sql(
CREATE TABLE medical_items (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  boat_id INTEGER NOT NULL,
  catalog_code TEXT,
  name TEXT NOT NULL,
  product_name TEXT,
  active_ingredient TEXT,
  category TEXT NOT NULL,
  form TEXT,
  description TEXT,
  quantity INTEGER NOT NULL DEFAULT 0,
  expiry_date TEXT,
  cost REAL,
  location TEXT,
  notes TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  FOREIGN KEY (boat_id) REFERENCES boats(id) ON DELETE CASCADE
))sql"));
}

void SchemaBoatTables::createMedicalCatalogTable(Database& db)
{
    // active_ingredient may be NULL, and NULLs count as distinct: two rows with the same category
    // and name_el but no ingredient are both accepted. Code that refills the catalog can't rely on
    // the constraint alone to stop such repeats.
    db.executeScript(QStringLiteral(R"sql(
CREATE TABLE medical_catalog (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  category TEXT NOT NULL,
  code TEXT,
  required_quantity INTEGER NOT NULL DEFAULT 0,
  required_quantity_2_24h TEXT,
  required_quantity_under_2h TEXT,
  name_el TEXT NOT NULL,
  name_en TEXT NOT NULL,
  active_ingredient TEXT,
  form TEXT,
  description_el TEXT,
  description_en TEXT,
  search_keywords TEXT,
  first_aid_el TEXT,
  first_aid_en TEXT,
  warnings_el TEXT,
  warnings_en TEXT,
  recognition_el TEXT,
  recognition_en TEXT,
  treatment_el TEXT,
  treatment_en TEXT,
  reassessment_el TEXT,
  reassessment_en TEXT,
  monitoring_el TEXT,
  monitoring_en TEXT,
  evacuation_el TEXT,
  evacuation_en TEXT,
  UNIQUE(category, name_el, active_ingredient)
))sql"));
}

// A task is identified by boat and task_key, so the same key can serve every boat but only once
// each. boat_types has a default without NOT NULL: leaving it out gives 'all', while an explicit
// NULL is stored as NULL.
void SchemaBoatTables::createMaintenanceTasksTable(Database& db)
{
    // boat_types came later than the others and ends the column list, where the repair puts
    // it in an older file.
    db.executeScript(QStringLiteral(R"sql(
CREATE TABLE maintenance_tasks (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  boat_id INTEGER NOT NULL,
  category TEXT NOT NULL,
  task_key TEXT NOT NULL,
  name_el TEXT NOT NULL,
  name_en TEXT NOT NULL,
  role_el TEXT NOT NULL,
  role_en TEXT NOT NULL,
  description_el TEXT,
  description_en TEXT,
  enabled INTEGER NOT NULL DEFAULT 1,
  is_custom INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL,
  boat_types TEXT DEFAULT 'all',
  UNIQUE(boat_id, task_key),
  FOREIGN KEY (boat_id) REFERENCES boats(id) ON DELETE CASCADE
))sql"));
}

void SchemaBoatTables::createMaintenanceLogTable(Database& db)
{
    // Each completion is a row of its own, so the latest one has to be found by completed_at. The
    // link to maintenance_tasks is boat_id with task_key and isn't declared, so removing a task
    // leaves its log in place unless the caller deletes it.
    db.executeScript(QStringLiteral(R"sql(
CREATE TABLE maintenance_log (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  boat_id INTEGER NOT NULL,
  task_key TEXT NOT NULL,
  completed_at TEXT NOT NULL,
  completed_by TEXT,
  notes TEXT,
  FOREIGN KEY (boat_id) REFERENCES boats(id) ON DELETE CASCADE
))sql"));
}

void SchemaBoatTables::createBoatConfigTable(Database& db)
{
    // UNIQUE on boat_id allows one configuration per boat. An insert with just boat_id and
    // updated_at gives a target of 20 days, one engine, no generator and all equipment flags off;
    // the two JSON columns start as '{}', so they parse as an empty object from the start.
    db.executeScript(QStringLiteral(R"sql(
CREATE TABLE boat_config (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  boat_id INTEGER NOT NULL UNIQUE,
  annual_charter_target_days INTEGER NOT NULL DEFAULT 20,
  annual_charter_targets_json TEXT NOT NULL DEFAULT '{}',
  engine_count INTEGER NOT NULL DEFAULT 1,
  generator_count INTEGER NOT NULL DEFAULT 0,
  equipment_identities TEXT NOT NULL DEFAULT '{}',
  has_watermaker INTEGER NOT NULL DEFAULT 0,
  has_air_conditioning INTEGER NOT NULL DEFAULT 0,
  has_bow_thruster INTEGER NOT NULL DEFAULT 0,
  has_stern_thruster INTEGER NOT NULL DEFAULT 0,
  has_anchor_windlass INTEGER NOT NULL DEFAULT 0,
  has_hydraulic_gangway INTEGER NOT NULL DEFAULT 0,
  has_hydraulic_platform INTEGER NOT NULL DEFAULT 0,
  has_tender_crane INTEGER NOT NULL DEFAULT 0,
  has_tender_davits INTEGER NOT NULL DEFAULT 0,
  has_hydraulic_power_unit INTEGER NOT NULL DEFAULT 0,
  has_hydraulic_steering INTEGER NOT NULL DEFAULT 0,
  has_trim_tabs INTEGER NOT NULL DEFAULT 0,
  has_stabilizers INTEGER NOT NULL DEFAULT 0,
  has_hydraulic_windlasses INTEGER NOT NULL DEFAULT 0,
  has_powered_winches INTEGER NOT NULL DEFAULT 0,
  has_tender_garage_door INTEGER NOT NULL DEFAULT 0,
  has_folding_balconies INTEGER NOT NULL DEFAULT 0,
  updated_at TEXT NOT NULL,
  FOREIGN KEY (boat_id) REFERENCES boats(id) ON DELETE CASCADE
))sql"));
    // Both tables may exist already without an error, unlike boat_config above, whose plain create
    // fails on a second run.
    createHydraulicEquipmentTable(db);
    createServiceChecklistsTable(db);
}

void SchemaBoatTables::createHydraulicEquipmentTable(Database& db)
{
    // Neither boat_id nor power_unit_id has a foreign key, so the table itself doesn't show which
    // rows belong to a deleted boat or unit.
    db.executeScript(QStringLiteral(R"sql(
CREATE TABLE IF NOT EXISTS hydraulic_equipment (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  boat_id INTEGER NOT NULL,
  system_type TEXT NOT NULL,
  display_name_el TEXT NOT NULL,
  display_name_en TEXT NOT NULL,
  power_unit_id INTEGER,
  is_active INTEGER NOT NULL DEFAULT 1,
  notes TEXT,
  created_at TEXT NOT NULL
))sql"));
}

void SchemaBoatTables::createServiceChecklistsTable(Database& db)
{
    // No constraint covers boat, service and item together: inserting an item twice gives two
    // rows, so a writer has to look for the existing one first.
    db.executeScript(QStringLiteral(R"sql(
CREATE TABLE IF NOT EXISTS service_checklists (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  boat_id INTEGER NOT NULL,
  service_key TEXT NOT NULL,
  item_key TEXT NOT NULL,
  label_el TEXT NOT NULL,
  label_en TEXT NOT NULL,
  sort_order INTEGER NOT NULL DEFAULT 0,
  is_checked INTEGER NOT NULL DEFAULT 0,
  checked_at TEXT
))sql"));
}

void SchemaBoatTables::createEngineHoursTable(Database& db)
{
    // An engine may have several rows, since nothing is unique on boat_id and engine_key.
    db.executeScript(QStringLiteral(R"sql(
CREATE TABLE engine_hours (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  boat_id INTEGER NOT NULL,
  engine_key TEXT NOT NULL,
  engine_label TEXT NOT NULL,
  hours INTEGER NOT NULL DEFAULT 0,
  recorded_at TEXT NOT NULL,
  FOREIGN KEY (boat_id) REFERENCES boats(id) ON DELETE CASCADE
))sql"));
}

void SchemaBoatTables::createServiceRecordsTable(Database& db)
{
    // This holds the current state of each service, one row per boat and service_key, with past
    // services in service_history. Both intervals may be NULL, so a reader has to cope with a
    // service that has only hours, only months or neither.
    db.executeScript(QStringLiteral(R"sql(
CREATE TABLE service_records (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  boat_id INTEGER NOT NULL,
  service_key TEXT NOT NULL,
  category TEXT NOT NULL,
  engine_key TEXT,
  name_el TEXT NOT NULL,
  name_en TEXT NOT NULL,
  interval_hours INTEGER,
  interval_months INTEGER,
  last_service_hours INTEGER,
  last_service_date TEXT,
  notes TEXT,
  cost REAL,
  company_name TEXT,
  phone TEXT,
  email TEXT,
  is_custom INTEGER NOT NULL DEFAULT 0,
  calendar_event_id TEXT,
  metadata TEXT,
  updated_at TEXT NOT NULL,
  UNIQUE(boat_id, service_key),
  FOREIGN KEY (boat_id) REFERENCES boats(id) ON DELETE CASCADE
))sql"));
}

void SchemaBoatTables::createServiceHistoryTable(Database& db)
{
    // Has no link to service_records beyond the shared boat_id and service_key, so history can
    // outlive the record it came from.
    db.executeScript(QStringLiteral(R"sql(
CREATE TABLE service_history (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  boat_id INTEGER NOT NULL,
  service_key TEXT NOT NULL,
  service_date TEXT NOT NULL,
  service_hours INTEGER,
  cost REAL,
  notes TEXT,
  company_name TEXT,
  phone TEXT,
  email TEXT,
  created_at TEXT NOT NULL,
  FOREIGN KEY (boat_id) REFERENCES boats(id) ON DELETE CASCADE
))sql"));
}

void SchemaBoatTables::createFuelRecordsTable(Database& db)
{
    // Only the date and the liters are required. No CHECK ties total_cost to the other two
    // figures: 100 liters at 1.5 may be stored with any total or none.
    db.executeScript(QStringLiteral(R"sql(
CREATE TABLE IF NOT EXISTS fuel_records (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  boat_id INTEGER NOT NULL,
  engine_key TEXT,
  fuel_date TEXT NOT NULL,
  liters REAL NOT NULL,
  price_per_liter REAL,
  total_cost REAL,
  engine_hours INTEGER,
  location TEXT,
  supplier_name TEXT,
  supplier_phone TEXT,
  fuel_type TEXT,
  notes TEXT,
  created_at TEXT NOT NULL,
  FOREIGN KEY (boat_id) REFERENCES boats(id) ON DELETE CASCADE
))sql"));
}

void SchemaBoatTables::createMeterHistoryTable(Database& db)
{
    // All four columns have to match for a row to be refused. A repeat of the same reading at the
    // same time is rejected, while 510 and 512 hours with one recorded_at are both kept.
    db.executeScript(QStringLiteral(R"sql(
CREATE TABLE IF NOT EXISTS engine_meter_history (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  boat_id INTEGER NOT NULL,
  engine_key TEXT NOT NULL,
  engine_label TEXT NOT NULL,
  hours INTEGER NOT NULL,
  recorded_at TEXT NOT NULL,
  UNIQUE(boat_id, engine_key, recorded_at, hours)
))sql"));
}

} // namespace pelorin
