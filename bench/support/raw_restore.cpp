/*
 * Replaces the contents of an account's tables straight through the SQLite C API. rawRestoreTables
 * gathers the rows, the boats from the open database and the rest from the backup content, into
 * one ordered list of tables. rawRestore walks that list backwards to delete and forwards to
 * insert, so its order is what keeps parents in place for their children. Values are bound by
 * position, so requireOneColumnListPerTable has to pass on the same list before rawRestore is
 * used.
 */
#include "bench/support/raw_restore.h"

#include "app/core/json_value.h"
#include "app/store/database.h"

#include <sqlite3.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace pelorin::bench {

namespace {

// The message is that of the connection's latest failed call, so this must be called before
// anything else uses db.
[[noreturn]] void restoreAbort(sqlite3* db, const QString& what)
{
    std::fprintf(stderr, "raw restore: %s: %s\n", qPrintable(what), sqlite3_errmsg(db));
    std::abort();
}

void run(sqlite3* db, const QByteArray& sql)
{
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        restoreAbort(db, QString::fromUtf8(sql));
}

// Bound in place: a text's bytes stay the parsed value's (its UTF-8 when held so, its UTF-16
// otherwise) until the row is stepped, so nothing is copied.
void bind(sqlite3_stmt* statement, int index, const JsonValue& value)
{
    switch (value.kind()) {
    case JsonValue::Kind::Null:
        sqlite3_bind_null(statement, index);
        return;
    case JsonValue::Kind::Bool:
        // SQLite has no boolean type, so true and false are stored as 1 and 0.
        sqlite3_bind_int64(statement, index, value.toBool() ? 1 : 0);
        return;
    case JsonValue::Kind::Integer:
        sqlite3_bind_int64(statement, index, value.toInt());
        return;
    case JsonValue::Kind::Real:
        sqlite3_bind_double(statement, index, value.toReal());
        return;
    // Any kind not listed above is bound as text.
    default: {
        if (const std::optional<QByteArrayView> held = value.utf8IfHeld()) {
            sqlite3_bind_text(statement, index, held->data(), int(held->size()), SQLITE_STATIC);
            return;
        }
        // Shared with the value, which keeps the text.
        const QString wide = value.toString();
        // The length is in bytes, two for each UTF-16 unit: "AB" is passed as 4.
        sqlite3_bind_text16(statement, index, wide.constData(), int(wide.size() * 2), SQLITE_STATIC);
    }
    }
}

// Builds the insert from one row's members, in their order. Members id and name of table boats
// give INSERT INTO "boats" ("id","name") VALUES (?,?): the join supplies the inner quotes and
// commas, the template the outer quotes. The caller finalizes the statement.
sqlite3_stmt* prepareInsert(sqlite3* db, const QString& table, const JsonValue::Members& members)
{
    QStringList columns;
    QString marks;
    for (const auto& [column, value] : members) {
        columns << column;
        marks += marks.isEmpty() ? QStringLiteral("?") : QStringLiteral(",?");
    }
    const QByteArray sql = QStringLiteral("INSERT INTO \"%1\" (\"%2\") VALUES (%3)")
                               .arg(table, columns.join(QStringLiteral("\",\"")), marks)
                               .toUtf8();
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK)
        restoreAbort(db, QString::fromUtf8(sql));
    return statement;
}

} // namespace

// The content is taken by value because its lists are moved out, not copied. Must be called before
// rawRestore empties the boats table, since the boats are read from there.
RawRestoreTables rawRestoreTables(BackupContent c, Database& db)
{
    RawRestoreTables tables;
    BackupRows storedBoats;
    for (const Row& row : db.query(QStringLiteral("SELECT * FROM boats ORDER BY id")))
        storedBoats.push_back(JsonValue::fromRow(row));
    tables.emplace_back(QStringLiteral("boats"), std::move(storedBoats));
    std::pair<const char*, BackupRows*> lists[] = {
        {"document_records", &c.documentRecords},
        {"medical_items", &c.medicalItems},
        {"service_records", &c.serviceRecords},
        {"service_history", &c.serviceHistory},
        {"engine_hours", &c.engineHours},
        {"maintenance_tasks", &c.maintenanceTasks},
        {"maintenance_log", &c.maintenanceLog},
        {"boat_config", &c.boatConfigs},
        {"fuel_records", &c.fuelRecords},
        {"hydraulic_equipment", &c.hydraulicEquipment},
        {"service_checklists", &c.serviceChecklists},
    };
    // An empty list still gets its entry here, so rawRestore empties that table even though it
    // inserts nothing.
    for (const auto& [table, rows] : lists)
        tables.emplace_back(QLatin1String(table), std::move(*rows));
    std::pair<const char*, std::optional<BackupRows>*> optional[] = {
        {"engine_meter_history", &c.engineMeterHistory},
        {"inventory_items", &c.inventoryItems},
        {"inventory_movements", &c.inventoryMovements},
        {"company_expense_categories", &c.companyExpenseCategories},
        {"company_expenses", &c.companyExpenses},
        {"company_expense_payments", &c.companyExpensePayments},
        {"company_expense_payment_audit", &c.companyPaymentAudit},
        {"boat_charters", &c.boatCharters},
        {"boat_finance_expenses", &c.boatFinanceExpenses},
    };
    for (const auto& [table, rows] : optional) {
        // A list that is absent or empty gets no entry, so rawRestore neither empties nor fills
        // its table.
        if (*rows && !(*rows)->empty())
            tables.emplace_back(QLatin1String(table), std::move(**rows));
    }
    return tables;
}

void requireOneColumnListPerTable(const RawRestoreTables& tables)
{
    for (const auto& [table, rows] : tables) {
        for (const JsonValue& row : rows) {
            const JsonValue::Members& members = row.members();
            const JsonValue::Members& first = rows.front().members();
            // Sizes are compared first because std::equal reads as many members from the first row
            // as this row has. Order counts as well: a row with name, id does not match a first
            // row with id, name, since its values would be bound to the wrong columns.
            const bool same = members.size() == first.size()
                && std::equal(members.begin(), members.end(), first.begin(),
                              [](const auto& a, const auto& b) { return a.first == b.first; });
            if (!same) {
                std::fprintf(stderr, "raw restore: the rows of %s differ in their columns\n", qPrintable(table));
                std::abort();
            }
        }
    }
}

void rawRestore(sqlite3* db, const RawRestoreTables& tables)
{
    // Takes the write lock at once, so another writer shows up here and not halfway through. If a
    // later statement aborts the process, nothing has been committed and the old rows remain.
    run(db, "BEGIN IMMEDIATE");
    // The list has parents first, so going backwards removes the child rows before the rows they
    // refer to.
    for (auto table = tables.rbegin(); table != tables.rend(); ++table)
        run(db, QStringLiteral("DELETE FROM \"%1\"").arg(table->first).toUtf8());
    for (const auto& [table, rows] : tables) {
        // Without a first row there are no columns to build an insert from.
        if (rows.empty())
            continue;
        sqlite3_stmt* insert = prepareInsert(db, table, rows.front().members());
        for (const JsonValue& row : rows) {
            // Incremented before each bind, so the first member goes to parameter 1.
            int index = 0;
            for (const auto& [column, value] : row.members())
                bind(insert, ++index, value);
            if (sqlite3_step(insert) != SQLITE_DONE)
                restoreAbort(db, QStringLiteral("insert into ") + table);
            // SQLite refuses new bindings on a stepped statement until it is reset. The reset
            // keeps the old bindings, but the next row has the same columns and overwrites each of
            // them.
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
    }
    run(db, "COMMIT");
}

} // namespace pelorin::bench
