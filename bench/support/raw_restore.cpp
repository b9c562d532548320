#include "bench/support/raw_restore.h"

#include "app/core/json_value.h"
#include "app/store/database.h"

#include <sqlite3.h>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace pelorin::bench {

namespace {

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

// A text is bound in place: `held` keeps its bytes (shared with the value when it is plain
// ASCII) until the row has been stepped, so SQLite copies nothing.
void bind(sqlite3_stmt* statement, int index, const JsonValue& value, QByteArray& held)
{
    switch (value.kind()) {
    case JsonValue::Kind::Null:
        sqlite3_bind_null(statement, index);
        return;
    case JsonValue::Kind::Bool:
        sqlite3_bind_int64(statement, index, value.toBool() ? 1 : 0);
        return;
    case JsonValue::Kind::Integer:
        sqlite3_bind_int64(statement, index, value.toInt());
        return;
    case JsonValue::Kind::Real:
        sqlite3_bind_double(statement, index, value.toReal());
        return;
    default: {
        held = value.toUtf8();
        sqlite3_bind_text(statement, index, held.constData(), int(held.size()), SQLITE_STATIC);
    }
    }
}

bool sameColumns(const JsonValue::Members& members, const QStringList& columns)
{
    if (qsizetype(members.size()) != columns.size())
        return false;
    for (size_t i = 0; i < members.size(); ++i) {
        if (members[i].first != columns[qsizetype(i)])
            return false;
    }
    return true;
}

sqlite3_stmt* prepareInsert(sqlite3* db, const QString& table, const JsonValue::Members& members, QStringList& columns)
{
    columns.clear();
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
        if (*rows && !(*rows)->empty())
            tables.emplace_back(QLatin1String(table), std::move(**rows));
    }
    return tables;
}

void rawRestore(sqlite3* db, const RawRestoreTables& tables)
{
    run(db, "BEGIN IMMEDIATE");
    for (auto table = tables.rbegin(); table != tables.rend(); ++table)
        run(db, QStringLiteral("DELETE FROM \"%1\"").arg(table->first).toUtf8());
    for (const auto& [table, rows] : tables) {
        QStringList columns;
        sqlite3_stmt* insert = nullptr;
        std::vector<QByteArray> held;
        for (const JsonValue& row : rows) {
            const JsonValue::Members& members = row.members();
            if (!insert || !sameColumns(members, columns)) {
                sqlite3_finalize(insert);
                insert = prepareInsert(db, table, members, columns);
            }
            if (held.size() < members.size())
                held.resize(members.size());
            int index = 0;
            for (const auto& [column, value] : members) {
                bind(insert, index + 1, value, held[size_t(index)]);
                ++index;
            }
            if (sqlite3_step(insert) != SQLITE_DONE)
                restoreAbort(db, QStringLiteral("insert into ") + table);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
    }
    run(db, "COMMIT");
}

} // namespace pelorin::bench
