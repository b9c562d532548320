/*
 * Builds the lookup indexes from one constant list of names, tables, columns and optional filters.
 * A new file gets the whole list without a check, while an existing file is first compared with
 * sqlite_master and gets only what it lacks and has columns for. Both ways use the same statement
 * builder, so an index has a single definition.
 */
#include "app/store/boat_lookup_indexes.h"

#include "app/store/database.h"

#include <QSet>

namespace pelorin {

namespace {

struct LookupIndex {
    const char* name;
    const char* table;
    const char* column;
    // Partial indexes hold only the rows whose boat is stored as anything but its usual kind,
    // which the financial overview still reads and judges.
    const char* where;
};

// Names, tables and columns are constants of this file, never data.
constexpr LookupIndex kLookupIndexes[] = {
    {"lookup_maintenance_log_boat", "maintenance_log", "boat_id", nullptr},
    {"lookup_fuel_records_boat", "fuel_records", "boat_id", nullptr},
    {"lookup_service_history_boat", "service_history", "boat_id", nullptr},
    {"lookup_engine_hours_boat", "engine_hours", "boat_id", nullptr},
    {"lookup_medical_items_boat", "medical_items", "boat_id", nullptr},
    {"lookup_hydraulic_equipment_boat", "hydraulic_equipment", "boat_id", nullptr},
    {"lookup_service_checklists_boat", "service_checklists", "boat_id", nullptr},
    {"lookup_company_expenses_boat", "company_expenses", "boat_uuid", nullptr},
    {"lookup_boat_charters_odd_boat", "boat_charters", "boat_id", "typeof(boat_id) <> 'integer'"},
    {"lookup_boat_finance_expenses_odd_boat", "boat_finance_expenses", "boat_id", "typeof(boat_id) <> 'integer'"},
    {"lookup_company_expenses_odd_boat", "company_expenses", "boat_uuid", "typeof(boat_uuid) NOT IN ('text', 'null')"},
};

void createLookupIndex(Database& db, const LookupIndex& index)
{
    // The filtered company expense entry, for example, becomes CREATE INDEX IF NOT EXISTS
    // lookup_company_expenses_odd_boat ON company_expenses(boat_uuid), followed by its WHERE
    // clause.
    QString sql = QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2(%3)")
                      .arg(QLatin1String(index.name), QLatin1String(index.table), QLatin1String(index.column));
    if (index.where)
        sql += QStringLiteral(" WHERE ") + QLatin1String(index.where);
    db.executeScript(sql);
}

} // namespace

void BoatLookupIndexes::create(Database& db)
{
    for (const LookupIndex& index : kLookupIndexes)
        createLookupIndex(db, index);
}

void BoatLookupIndexes::ensure(Database& db)
{
    // Indexes are matched by name alone, so a changed definition under an old name does not reach
    // files that already have that index.
    QSet<QString> present;
    for (const Row& row : db.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'")))
        present.insert(row.value(QStringLiteral("name")).toText());
    for (const LookupIndex& index : kLookupIndexes) {
        const QString name = QLatin1String(index.name);
        // The name is tested first, which spares the column lookup for indexes already there. The
        // column test is needed because IF NOT EXISTS does not cover a missing table or column,
        // and SQLite would refuse the statement.
        if (present.contains(name)
            || !db.tableColumns(QLatin1String(index.table)).contains(QLatin1String(index.column)))
            continue;
        createLookupIndex(db, index);
    }
}

} // namespace pelorin
