/*
 * Builds the company, charter, owner company, vehicle and tax tables and seeds the default expense
 * categories. Tables that gained columns later draw them from one shared list, which the create
 * puts at the end of the table and SchemaColumns::addMissing compares with a stored one;
 * boat_charter_apa does this by hand for a single column. The creates use IF NOT EXISTS and can be
 * repeated, but on their own they don't alter an existing table, so an ensure method creates first
 * and then adds. Side tables refer to charters, expenses and companies by uuid or id, often
 * without a declared foreign key, which leaves clearing them to the code that deletes the parent.
 */
#include "app/store/schema_finance_tables.h"

#include "app/core/clock.h"
#include "app/store/database.h"
#include "app/store/schema_columns.h"
#include "app/store/transaction.h"

#include <QStringList>
#include <array>

// Amounts are integer cents.

namespace pelorin {

namespace {

// Plain pointers to string literals, which live as long as the program, so the table below can be
// constexpr and needs no cleanup.
struct SchemaDefaultCategory {
    const char* code;
    const char* nameEl;
    const char* nameEn;
};

// The code is a category's identity. Changing a name here doesn't reach a database that already
// has the code, and changing a code adds a second category beside the old one. The size has to
// follow the list: with too few entries the rest would hold null pointers, with too many it won't
// compile.
constexpr std::array<SchemaDefaultCategory, 8> schemaDefaultCategories{{
    {"taxes", "Φόροι & Δημόσιο", "Taxes & Government"},
    {"registry", "ΓΕΜΗ & Υποχρεώσεις", "Registry & Obligations"},
    {"personnel", "Προσωπικό & Ασφάλιση", "Personnel & Insurance"},
    {"operations", "Λειτουργικά Εταιρείας", "Company Operations"},
    {"other", "Λοιπά Έξοδα", "Other Expenses"},
    {"professional_fees", "Αμοιβές Εξωτερικών Συνεργατών", "Professional & Contractor Fees"},
    {"third_party_services", "Παροχές Τρίτων & Συντηρήσεις", "Third-party Services & Maintenance"},
    {"finance_costs", "Τραπεζικά & Χρηματοοικονομικά Έξοδα", "Banking & Finance Costs"},
}};

} // namespace

// Creates the table and then seeds it on every call, so it also serves to restore missing defaults
// in a stored database.
void SchemaFinanceTables::createCompanyExpenseCategoriesTable(Database& db)
{
    db.executeScript(QStringLiteral(R"sql(
CREATE TABLE IF NOT EXISTS company_expense_categories (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  code TEXT NOT NULL UNIQUE,
  name_el TEXT NOT NULL,
  name_en TEXT NOT NULL,
  is_custom INTEGER NOT NULL DEFAULT 0,
  is_active INTEGER NOT NULL DEFAULT 1,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
))sql"));
    // Existing rows, deactivated ones included, keep their values; a deleted default comes back.
    const QString now = Clock::instance().nowUtc().toString(Qt::ISODateWithMs);
    // One transaction spares a commit per insert and makes the defaults appear together.
    Transaction transaction(db);
    for (const SchemaDefaultCategory& category : schemaDefaultCategories) {
        // OR IGNORE relies on the UNIQUE code: if only 'registry' is missing, seven inserts do
        // nothing and one adds a row. It would also silently skip a row that breaks a NOT NULL
        // rule, so an entry without a name would raise no error.
        db.execute(QStringLiteral("INSERT OR IGNORE INTO company_expense_categories "
                                  "(code, name_el, name_en, is_custom, is_active, created_at, updated_at) "
                                  "VALUES (?, ?, ?, 0, 1, ?, ?)"),
                   {category.code, category.nameEl, category.nameEn, now, now});
    }
    transaction.commit();
}

void SchemaFinanceTables::createCompanyFinancialTables(Database& db)
{
    // An expense holds no paid total, so what is still owed has to be worked out from its payment
    // rows: 10000 cents with payments of 4000 and 2500 leaves 3500. A payment can be marked
    // through cancelled_at instead of being deleted, so such a sum has to look at that column.
    // Zero and negative amounts are refused in both tables.
    db.executeScript(QStringLiteral(R"sql(
CREATE TABLE IF NOT EXISTS company_expenses (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  uuid TEXT NOT NULL UNIQUE,
  category_code TEXT NOT NULL,
  subcategory_code TEXT,
  boat_uuid TEXT,
  title TEXT NOT NULL,
  description TEXT,
  expense_date TEXT NOT NULL,
  amount_cents INTEGER NOT NULL CHECK (amount_cents > 0),
  recurrence TEXT NOT NULL DEFAULT 'none' CHECK (recurrence IN ('none', 'monthly', 'quarterly', 'yearly')),
  next_due_date TEXT,
  notes TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  FOREIGN KEY (category_code) REFERENCES company_expense_categories(code)
);
CREATE TABLE IF NOT EXISTS company_expense_payments (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  uuid TEXT NOT NULL UNIQUE,
  expense_uuid TEXT NOT NULL,
  payment_date TEXT NOT NULL,
  amount_cents INTEGER NOT NULL CHECK (amount_cents > 0),
  payment_method TEXT,
  notes TEXT,
  cancelled_at TEXT,
  cancellation_reason TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  FOREIGN KEY (expense_uuid) REFERENCES company_expenses(uuid) ON DELETE RESTRICT
);
CREATE INDEX IF NOT EXISTS idx_company_expenses_category ON company_expenses(category_code);
CREATE INDEX IF NOT EXISTS idx_company_expenses_date ON company_expenses(expense_date);
CREATE INDEX IF NOT EXISTS idx_company_payments_expense ON company_expense_payments(expense_uuid);
)sql"));
}

void SchemaFinanceTables::createCompanyPaymentAuditTable(Database& db)
{
    // A payment can have many audit rows, each with the values before and after the change. The
    // reason is required, while actor_uid may stay NULL. The index finds the trail of one payment
    // without reading the whole table.
    db.executeScript(QStringLiteral(R"sql(
CREATE TABLE IF NOT EXISTS company_expense_payment_audit (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  uuid TEXT NOT NULL UNIQUE,
  payment_uuid TEXT NOT NULL,
  old_values_json TEXT NOT NULL,
  new_values_json TEXT NOT NULL,
  reason TEXT NOT NULL,
  changed_at TEXT NOT NULL,
  actor_uid TEXT,
  FOREIGN KEY (payment_uuid) REFERENCES company_expense_payments(uuid) ON DELETE RESTRICT
);
CREATE INDEX IF NOT EXISTS idx_company_payment_audit_payment ON company_expense_payment_audit(payment_uuid);
)sql"));
}

// commission_bps counts hundredths of a percent, so 1500 means 15 % and the upper limit of 10000
// means the whole price. platform_withheld_cents alone among the checked amounts may be NULL: a
// CHECK fails only when its condition is false, and NULL >= 0 is NULL. A reader can thus tell "not
// given" from a withheld amount of 0.
void SchemaFinanceTables::createBoatFinanceTables(Database& db)
{
    // The cleaning columns of boat_charters and payment_status of boat_finance_expenses came
    // later and end the column lists, where the repair puts them in an older file.
    db.executeScript(QStringLiteral(R"sql(
CREATE TABLE IF NOT EXISTS boat_charters (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  uuid TEXT NOT NULL UNIQUE,
  boat_id INTEGER NOT NULL,
  booking_date TEXT NOT NULL,
  start_date TEXT NOT NULL,
  end_date TEXT NOT NULL,
  start_time TEXT,
  end_time TEXT,
  charter_days INTEGER NOT NULL DEFAULT 1,
  charter_hours REAL NOT NULL DEFAULT 0,
  usage_type TEXT NOT NULL DEFAULT 'charter',
  customer_name TEXT NOT NULL,
  customer_email TEXT NOT NULL DEFAULT '',
  customer_phone TEXT NOT NULL DEFAULT '',
  departure_port TEXT NOT NULL DEFAULT '',
  arrival_port TEXT NOT NULL DEFAULT '',
  contract_number TEXT NOT NULL DEFAULT '',
  invoice_number TEXT NOT NULL DEFAULT '',
  platform_name TEXT NOT NULL DEFAULT '',
  commission_bps INTEGER NOT NULL DEFAULT 0 CHECK (commission_bps BETWEEN 0 AND 10000),
  gross_cents INTEGER NOT NULL DEFAULT 0 CHECK (gross_cents >= 0),
  platform_withheld_cents INTEGER CHECK (platform_withheld_cents >= 0),
  deposit_cents INTEGER NOT NULL DEFAULT 0 CHECK (deposit_cents >= 0),
  deposit_method TEXT NOT NULL DEFAULT 'bank' CHECK (deposit_method IN ('bank', 'card', 'cash', 'platform')),
  bank_paid_cents INTEGER NOT NULL DEFAULT 0 CHECK (bank_paid_cents >= 0),
  platform_paid_cents INTEGER NOT NULL DEFAULT 0 CHECK (platform_paid_cents >= 0),
  card_paid_cents INTEGER NOT NULL DEFAULT 0 CHECK (card_paid_cents >= 0),
  cash_paid_cents INTEGER NOT NULL DEFAULT 0 CHECK (cash_paid_cents >= 0),
  supermarket_cents INTEGER NOT NULL DEFAULT 0 CHECK (supermarket_cents >= 0),
  diesel_cents INTEGER NOT NULL DEFAULT 0 CHECK (diesel_cents >= 0),
  laundry_cents INTEGER NOT NULL DEFAULT 0 CHECK (laundry_cents >= 0),
  sailor_cents INTEGER NOT NULL DEFAULT 0 CHECK (sailor_cents >= 0),
  skipper_cents INTEGER NOT NULL DEFAULT 0 CHECK (skipper_cents >= 0),
  other_cents INTEGER NOT NULL DEFAULT 0 CHECK (other_cents >= 0),
  notes TEXT NOT NULL DEFAULT '',
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  cleaning_cents INTEGER NOT NULL DEFAULT 0,
  cleaning_provider TEXT NOT NULL DEFAULT '',
  cleaning_date TEXT NOT NULL DEFAULT '',
  cleaning_paid_by TEXT NOT NULL DEFAULT 'owner',
  cleaning_notes TEXT NOT NULL DEFAULT '',
  FOREIGN KEY (boat_id) REFERENCES boats(id) ON DELETE CASCADE
);
CREATE INDEX IF NOT EXISTS idx_boat_charters_boat_dates ON boat_charters(boat_id, start_date);
)sql"));
    // Called rather than written out here, because that method also brings an older table up to
    // date and can be run by itself.
    ensureCharterApaTable(db);
    // Unlike a company expense, a boat expense may be 0 cents; only negative amounts are refused.
    db.executeScript(QStringLiteral(R"sql(
CREATE TABLE IF NOT EXISTS boat_finance_expenses (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  uuid TEXT NOT NULL UNIQUE,
  boat_id INTEGER NOT NULL,
  expense_date TEXT NOT NULL,
  title TEXT NOT NULL,
  receipt_type TEXT NOT NULL DEFAULT '',
  category TEXT NOT NULL DEFAULT 'other',
  amount_cents INTEGER NOT NULL CHECK (amount_cents >= 0),
  notes TEXT NOT NULL DEFAULT '',
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  payment_status TEXT NOT NULL DEFAULT 'unpaid',
  FOREIGN KEY (boat_id) REFERENCES boats(id) ON DELETE CASCADE
);
CREATE INDEX IF NOT EXISTS idx_boat_finance_expenses_boat_date ON boat_finance_expenses(boat_id, expense_date);
)sql"));
}

void SchemaFinanceTables::ensureCharterApaTable(Database& db)
{
    // The kind carries the direction and the amount stays positive: a refund of 50.00 is kind
    // 'refund' with 5000, never -5000, which the CHECK would reject. A balance therefore has to
    // pick the sign from kind.
    db.executeScript(QStringLiteral(R"sql(
CREATE TABLE IF NOT EXISTS boat_charter_apa (
  uuid TEXT PRIMARY KEY,
  charter_uuid TEXT NOT NULL,
  kind TEXT NOT NULL CHECK (kind IN ('initial', 'topup', 'expense', 'refund')),
  category TEXT NOT NULL DEFAULT '',
  entry_date TEXT NOT NULL,
  description TEXT NOT NULL DEFAULT '',
  location TEXT NOT NULL DEFAULT '',
  receipt_reference TEXT NOT NULL DEFAULT '',
  amount_cents INTEGER NOT NULL CHECK (amount_cents > 0),
  created_at TEXT NOT NULL,
  FOREIGN KEY (charter_uuid) REFERENCES boat_charters(uuid) ON DELETE CASCADE
))sql"));
    // Read after the create, so a new table already shows location and is left alone. In an older
    // table the column lands at the end instead of behind description, so inserts should name
    // their columns and not count on their position.
    if (!db.tableColumns(QStringLiteral("boat_charter_apa")).contains(QStringLiteral("location")))
        db.executeScript(QStringLiteral("ALTER TABLE boat_charter_apa ADD COLUMN location TEXT NOT NULL DEFAULT ''"));
    // With entry_date as the second column, the entries of one charter can be read in date order
    // without a separate sort.
    db.executeScript(QStringLiteral(
        "CREATE INDEX IF NOT EXISTS idx_boat_charter_apa_charter ON boat_charter_apa(charter_uuid, entry_date)"));
}

void SchemaFinanceTables::ensureCharterPassengersTable(Database& db)
{
    // Only notes has a default; an insert has to supply every other field, though an empty string
    // passes. Boarding date, time and port are stored per passenger, so people on one charter can
    // join at different places.
    db.executeScript(QStringLiteral(R"sql(
CREATE TABLE IF NOT EXISTS boat_charter_passengers (
  uuid TEXT PRIMARY KEY,
  charter_uuid TEXT NOT NULL,
  full_name TEXT NOT NULL,
  document_number TEXT NOT NULL,
  sex TEXT NOT NULL,
  nationality TEXT NOT NULL,
  birth_date TEXT NOT NULL,
  embarkation_date TEXT NOT NULL,
  embarkation_time TEXT NOT NULL,
  embarkation_port TEXT NOT NULL,
  notes TEXT NOT NULL DEFAULT '',
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  FOREIGN KEY (charter_uuid) REFERENCES boat_charters(uuid) ON DELETE CASCADE
);
CREATE INDEX IF NOT EXISTS idx_charter_passengers_charter ON boat_charter_passengers(charter_uuid, created_at);
)sql"));
}

namespace {

// The columns bareboat charter details gained after their first form.
const SchemaColumns::Columns& schemaBareboatColumns()
{
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid. All of these are TEXT, cleaning_cost_cents and the engine hours included: a
    // number stored there comes back as text, and '' means not filled in. Add new names at the
    // end, so that new tables and upgraded ones keep the same column order.
    static const SchemaColumns::Columns columns = SchemaColumns::withDefinition(
        {"charterer_name", "skipper_contact", "skipper_license_expiry", "skipper_arrangement", "second_skippers",
         "checkin_fuel", "checkout_fuel", "checkin_engine_hours", "checkout_engine_hours", "cleaning_fee_notes",
         "extras_notes", "deposit_return_notes", "damage_status", "damage_description", "handover_checklist_json",
         "handover_diver_date", "handover_diver_notes", "cleaning_provider", "cleaning_date", "cleaning_cost_cents",
         "cleaning_paid_by",
         // The charter editor's skipper columns, which its fuller versions write into backups.
         "skipper_email", "skipper_license_number", "second_skipper_contact", "second_skipper_email",
         "second_skipper_license", "second_skipper_license_number", "second_skipper_country", "second_skipper_expiry"},
        "TEXT NOT NULL DEFAULT ''");
    return columns;
}

const SchemaColumns::Columns& schemaOwnerCompanyColumns()
{
    // Both the create and the ensure method read this list, so a column added here reaches new and
    // stored tables alike.
    static const SchemaColumns::Columns columns = SchemaColumns::withDefinition(
        {"trade_name", "country", "postal_code", "city", "website", "contact_person"}, "TEXT NOT NULL DEFAULT ''");
    return columns;
}

const SchemaColumns::Columns& schemaVehicleColumns()
{
    // When these are added to a stored table, its existing vehicles read as NULL for the company
    // and 'unknown' for the fuel.
    static const SchemaColumns::Columns columns{
        {QStringLiteral("owner_company_id"), QStringLiteral("INTEGER")},
        {QStringLiteral("fuel_type"), QStringLiteral("TEXT NOT NULL DEFAULT 'unknown'")}};
    return columns;
}

const SchemaColumns::Columns& schemaVehicleServiceColumns()
{
    // None has a default, so services stored before these columns came read NULL in all of them.
    // The partial costs aren't tied to the table's cost column by any constraint.
    static const SchemaColumns::Columns columns{{QStringLiteral("category"), QStringLiteral("TEXT")},
                                                {QStringLiteral("labor_cost"), QStringLiteral("REAL")},
                                                {QStringLiteral("parts_cost"), QStringLiteral("REAL")},
                                                {QStringLiteral("other_cost"), QStringLiteral("REAL")},
                                                {QStringLiteral("fuel_type"), QStringLiteral("TEXT")},
                                                {QStringLiteral("fuel_liters"), QStringLiteral("REAL")},
                                                {QStringLiteral("fuel_unit_price"), QStringLiteral("REAL")},
                                                {QStringLiteral("supplier"), QStringLiteral("TEXT")},
                                                {QStringLiteral("payment_status"), QStringLiteral("TEXT")}};
    return columns;
}

} // namespace

// The %1 follows the email column without a comma because listSql starts each entry with one,
// giving "... DEFAULT '', trade_name TEXT ...".
void SchemaFinanceTables::createOwnerCompaniesTable(Database& db)
{
    // The detail columns came later; an older table gets them from ensureOwnerCompaniesTable.
    db.executeScript(
        QStringLiteral(
            "CREATE TABLE IF NOT EXISTS owner_companies (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, "
            "legal_form TEXT NOT NULL DEFAULT '', tax_id TEXT NOT NULL DEFAULT '', tax_office TEXT NOT NULL DEFAULT '', "
            "address TEXT NOT NULL DEFAULT '', phone TEXT NOT NULL DEFAULT '', email TEXT NOT NULL DEFAULT ''%1)")
            .arg(SchemaColumns::listSql(schemaOwnerCompanyColumns())));
}

void SchemaFinanceTables::createOwnerCompanyBoatsTable(Database& db)
{
    // The key on boat_id gives a boat at most one company, while a company may have many boats. As
    // an INTEGER PRIMARY KEY it is SQLite's row id, so an insert that leaves boat_id out gets a
    // generated number instead of an error.
    db.executeScript(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS owner_company_boats (boat_id INTEGER PRIMARY KEY, company_id INTEGER NOT NULL)"));
}

void SchemaFinanceTables::createBoatUsageSettingsTable(Database& db)
{
    // One row per boat. The two flags are independent, so crewed and bareboat use can both be on,
    // or both off as in a fresh row.
    db.executeScript(QStringLiteral(R"sql(
CREATE TABLE IF NOT EXISTS boat_usage_settings (
  boat_id INTEGER PRIMARY KEY,
  legal_status TEXT NOT NULL DEFAULT 'private',
  crewed_enabled INTEGER NOT NULL DEFAULT 0,
  bareboat_enabled INTEGER NOT NULL DEFAULT 0,
  updated_at TEXT NOT NULL
))sql"));
}

void SchemaFinanceTables::createPersonalFinanceEntriesTable(Database& db)
{
    // The type gives the direction, as amount_cents must be above zero: spending 25.00 is
    // 'expense' with 2500.
    db.executeScript(QStringLiteral(R"sql(
CREATE TABLE IF NOT EXISTS personal_finance_entries (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  entry_date TEXT NOT NULL,
  type TEXT NOT NULL CHECK (type IN ('income', 'expense')),
  category TEXT NOT NULL,
  amount_cents INTEGER NOT NULL CHECK (amount_cents > 0),
  note TEXT NOT NULL DEFAULT '',
  created_at TEXT NOT NULL,
  is_paid INTEGER NOT NULL DEFAULT 0
))sql"));
}

void SchemaFinanceTables::ensureOwnerCompaniesTable(Database& db)
{
    // On a new database this makes the table complete and the next step finds nothing to do. On an
    // older one it changes nothing, and the next step adds what is lacking: a table with only
    // trade_name and country gets the other four.
    createOwnerCompaniesTable(db);
    SchemaColumns::addMissing(db, QStringLiteral("owner_companies"), schemaOwnerCompanyColumns());
}

// Costs and amounts in these tables are REAL, not the integer cents of the boat and company
// expenses, so the two can't be added without converting. Both column lists go into one arg call,
// which fills %1 and %2 in a single pass.
void SchemaFinanceTables::createPersonalVehicleTables(Database& db)
{
    // Each table's late columns end its list, where ensurePersonalVehicleTables puts them in an
    // older file.
    db.executeScript(QStringLiteral(R"sql(
CREATE TABLE IF NOT EXISTS personal_vehicles (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  type TEXT NOT NULL,
  custom_type TEXT NOT NULL DEFAULT '',
  make TEXT NOT NULL DEFAULT '',
  model TEXT NOT NULL,
  registration TEXT NOT NULL DEFAULT '',
  serial TEXT NOT NULL DEFAULT '',
  year TEXT NOT NULL DEFAULT '',
  unit TEXT NOT NULL DEFAULT 'km',
  reading REAL NOT NULL DEFAULT 0,
  notes TEXT NOT NULL DEFAULT ''%1
);
CREATE TABLE IF NOT EXISTS personal_vehicle_services (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  vehicle_id INTEGER NOT NULL,
  service_date TEXT NOT NULL,
  description TEXT NOT NULL,
  reading REAL,
  cost REAL NOT NULL DEFAULT 0,
  next_date TEXT,
  next_reading REAL,
  notes TEXT NOT NULL DEFAULT ''%2
);
CREATE TABLE IF NOT EXISTS personal_vehicle_obligations (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  vehicle_id INTEGER NOT NULL,
  kind TEXT NOT NULL,
  due_date TEXT NOT NULL,
  amount REAL NOT NULL DEFAULT 0,
  paid INTEGER NOT NULL DEFAULT 0,
  paid_date TEXT,
  created_at TEXT NOT NULL
))sql")
                         .arg(SchemaColumns::listSql(schemaVehicleColumns()),
                              SchemaColumns::listSql(schemaVehicleServiceColumns())));
}

void SchemaFinanceTables::ensurePersonalVehicleTables(Database& db)
{
    createPersonalVehicleTables(db);
    // Only two of the three tables have late columns; personal_vehicle_obligations is fully
    // covered by the create.
    SchemaColumns::addMissing(db, QStringLiteral("personal_vehicles"), schemaVehicleColumns());
    SchemaColumns::addMissing(db, QStringLiteral("personal_vehicle_services"), schemaVehicleServiceColumns());
}

void SchemaFinanceTables::createCompanyExpenseAssignmentsTable(Database& db)
{
    // The key lets an expense belong to one company at most, and an expense without a row here is
    // simply unassigned.
    db.executeScript(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS company_expense_assignments (expense_uuid TEXT PRIMARY KEY, company_id INTEGER NOT NULL)"));
}

void SchemaFinanceTables::createCharterOperatingModesTable(Database& db)
{
    // The default applies to a row inserted without a mode. A charter with no row at all gets
    // nothing from it, so the reader has to decide what that means.
    db.executeScript(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS charter_operating_modes (charter_uuid TEXT PRIMARY KEY, mode TEXT NOT NULL DEFAULT 'crewed')"));
}

void SchemaFinanceTables::createBareboatCharterDetailsTable(Database& db)
{
    // The pieces are collected in table order: the key, five text columns, the deposit, three more
    // text columns and updated_at make the first eleven, and the 29 late ones follow.
    QStringList columns{QStringLiteral("charter_uuid TEXT PRIMARY KEY")};
    for (const char* column :
         {"skipper_name", "skipper_license", "skipper_license_country", "handover_port", "return_port"})
        columns << QLatin1String(column) + QStringLiteral(" TEXT NOT NULL DEFAULT ''");
    // The deposit is a real integer amount in cents, unlike the text columns around it.
    columns << QStringLiteral("security_deposit_cents INTEGER NOT NULL DEFAULT 0");
    for (const char* column : {"handover_notes", "return_notes", "equipment_check"})
        columns << QLatin1String(column) + QStringLiteral(" TEXT NOT NULL DEFAULT ''");
    columns << QStringLiteral("updated_at TEXT NOT NULL");
    // Takes the names and definitions one by one instead of through listSql, whose leading comma
    // would double the one that join puts in.
    for (const auto& [name, definition] : schemaBareboatColumns())
        columns << name + QLatin1Char(' ') + definition;
    db.executeScript(QStringLiteral("CREATE TABLE IF NOT EXISTS bareboat_charter_details (%1)")
                         .arg(columns.join(QStringLiteral(", "))));
}

void SchemaFinanceTables::addBareboatCharterDetailsColumns(Database& db)
{
    // Expects the table to exist, so createBareboatCharterDetailsTable has to run first.
    SchemaColumns::addMissing(db, QStringLiteral("bareboat_charter_details"), schemaBareboatColumns());
}

void SchemaFinanceTables::createCompanyTaxTables(Database& db)
{
    // The combined key allows one estimate per company and tax year, so saving the same year again
    // has to update or replace the row. Figures left out count as 0, which a reader can't tell
    // from an entered 0.
    db.executeScript(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS company_tax_estimates (company_id INTEGER NOT NULL, tax_year INTEGER NOT NULL, "
        "income REAL NOT NULL DEFAULT 0, expenses REAL NOT NULL DEFAULT 0, adjustments REAL NOT NULL DEFAULT 0, "
        "tax_rate REAL NOT NULL DEFAULT 0, withheld REAL NOT NULL DEFAULT 0, advance_rate REAL NOT NULL DEFAULT 0, "
        "credits REAL NOT NULL DEFAULT 0, vat_output REAL NOT NULL DEFAULT 0, vat_input REAL NOT NULL DEFAULT 0, "
        "PRIMARY KEY (company_id, tax_year))"));
    // Kept under the same key as the estimates but in a table of its own, so a year can have
    // actual figures without an estimate, or the reverse.
    db.executeScript(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS company_tax_actuals (company_id INTEGER NOT NULL, tax_year INTEGER NOT NULL, "
        "income_tax REAL NOT NULL DEFAULT 0, advance REAL NOT NULL DEFAULT 0, fee REAL NOT NULL DEFAULT 0, "
        "PRIMARY KEY (company_id, tax_year))"));
}

} // namespace pelorin
