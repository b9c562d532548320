// The whole-account restore beside the same rows written straight through the SQLite C API:
// every table the content carries emptied, then each row's members bound to one prepared
// insert per table and column list, in one transaction. Twice: from the content already read,
// and from the document's text as the drive restore gets it, where the raw side parses the same
// text before it inserts. One account size per process, so the two sizes can be set side by
// side for linearity:
//   backup_restore_bench [boats of 2,000 records, default 20]

#include "app/backup/backup_content.h"
#include "app/backup/backup_document_builder.h"
#include "app/backup/backup_records.h"
#include "app/backup/drive_restore.h"
#include "app/core/json_value.h"
#include "app/store/account_database.h"
#include "app/store/database.h"
#include "bench/support/bench_support.h"
#include "bench/support/paired_ratio_reporter.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

using namespace pelorin;

BackupContent gRestoreContent;
QByteArray gRestoreText;
// The tables the raw side writes, children after their parents, with their rows.
using RawTables = std::vector<std::pair<QString, BackupRows>>;
RawTables gRawTables;

void restoreRawBind(sqlite3_stmt* statement, int index, const JsonValue& value)
{
    switch (value.kind()) {
    case JsonValue::Kind::Null: sqlite3_bind_null(statement, index); return;
    case JsonValue::Kind::Bool: sqlite3_bind_int64(statement, index, value.toBool() ? 1 : 0); return;
    case JsonValue::Kind::Integer: sqlite3_bind_int64(statement, index, value.toInt()); return;
    case JsonValue::Kind::Real: sqlite3_bind_double(statement, index, value.toReal()); return;
    default: {
        const QByteArray text = value.toUtf8();
        sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    }
}

void rawRestore(sqlite3* db, const RawTables& tables)
{
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (auto table = tables.rbegin(); table != tables.rend(); ++table)
        sqlite3_exec(db, ("DELETE FROM " + table->first.toStdString()).c_str(), nullptr, nullptr, nullptr);
    std::map<std::string, sqlite3_stmt*> prepared;
    for (const auto& [table, rows] : tables) {
        for (const JsonValue& row : rows) {
            std::string columns;
            std::string marks;
            for (const auto& [column, value] : row.members()) {
                columns += (columns.empty() ? "\"" : ",\"") + column.toStdString() + '"';
                marks += marks.empty() ? "?" : ",?";
            }
            const std::string sql = "INSERT INTO " + table.toStdString() + " (" + columns + ") VALUES (" + marks + ")";
            sqlite3_stmt*& statement = prepared[sql];
            if (!statement)
                sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
            int index = 0;
            for (const auto& [column, value] : row.members())
                restoreRawBind(statement, ++index, value);
            if (sqlite3_step(statement) != SQLITE_DONE)
                std::fprintf(stderr, "raw insert into %s failed: %s\n", qPrintable(table), sqlite3_errmsg(db));
            sqlite3_reset(statement);
        }
    }
    for (const auto& [sql, statement] : prepared)
        sqlite3_finalize(statement);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

void benchRestore(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        BackupContent copy = gRestoreContent;
        state.ResumeTiming();
        bench::resultOf(BackupRecords::restoreBackup(AccountDatabase::instance(), std::move(copy)));
    }
}

void benchRawInserts(benchmark::State& state)
{
    sqlite3* db = bench::resultOf(AccountDatabase::instance().databaseForTesting())->handle();
    for (auto _ : state)
        rawRestore(db, gRawTables);
}

void benchRestoreText(benchmark::State& state)
{
    for (auto _ : state) {
        DriveRestore restore;
        bench::resultOf(restore.restoreDocumentText(gRestoreText));
    }
}

// The raw side's tables: the boats as stored, then every list the content carries.
RawTables rawTablesOf(BackupContent c, const BackupRows& storedBoats)
{
    RawTables tables;
    tables.emplace_back(QStringLiteral("boats"), storedBoats);
    std::pair<const char*, BackupRows*> lists[] = {
        {"document_records", &c.documentRecords}, {"medical_items", &c.medicalItems},
        {"service_records", &c.serviceRecords}, {"service_history", &c.serviceHistory},
        {"engine_hours", &c.engineHours}, {"maintenance_tasks", &c.maintenanceTasks},
        {"maintenance_log", &c.maintenanceLog}, {"boat_config", &c.boatConfigs},
        {"fuel_records", &c.fuelRecords}, {"hydraulic_equipment", &c.hydraulicEquipment},
        {"service_checklists", &c.serviceChecklists},
    };
    for (const auto& [table, rows] : lists)
        tables.emplace_back(QLatin1String(table), std::move(*rows));
    std::pair<const char*, std::optional<BackupRows>*> optional[] = {
        {"engine_meter_history", &c.engineMeterHistory}, {"inventory_items", &c.inventoryItems},
        {"inventory_movements", &c.inventoryMovements}, {"company_expense_categories", &c.companyExpenseCategories},
        {"company_expenses", &c.companyExpenses}, {"company_expense_payments", &c.companyExpensePayments},
        {"company_expense_payment_audit", &c.companyPaymentAudit}, {"boat_charters", &c.boatCharters},
        {"boat_finance_expenses", &c.boatFinanceExpenses},
    };
    for (const auto& [table, rows] : optional) {
        if (*rows && !(*rows)->empty())
            tables.emplace_back(QLatin1String(table), std::move(**rows));
    }
    return tables;
}

BackupRows gStoredBoats;

// The raw side of the restore from text: the same text parsed, then the same rows inserted.
void benchParseAndRawInserts(benchmark::State& state)
{
    sqlite3* db = bench::resultOf(AccountDatabase::instance().databaseForTesting())->handle();
    for (auto _ : state)
        rawRestore(db, rawTablesOf(BackupContent::fromDocument(JsonValue::parse(gRestoreText)), gStoredBoats));
}

} // namespace

int main(int argc, char** argv)
{
    int boats = 20;
    // The size is this program's own argument; the benchmark library reads the rest.
    if (argc > 1 && argv[1][0] != '-') {
        boats = std::atoi(argv[1]);
        for (int i = 1; i + 1 < argc; ++i)
            argv[i] = argv[i + 1];
        --argc;
    }
    QCoreApplication app(argc, argv);
    bench::BenchAccount account;
    // A fresh process restores over the account its parent filled.
    if (!bench::isFreshChild())
        bench::fillBoatRecords(account.database(), boats);
    gRestoreText = bench::resultOf(BackupDocumentBuilder::buildBackupData());
    gRestoreContent = BackupContent::fromDocument(JsonValue::parse(gRestoreText));
    for (const Row& row : account.database().query(QStringLiteral("SELECT * FROM boats ORDER BY id")))
        gStoredBoats.push_back(JsonValue::fromRow(row));
    gRawTables = rawTablesOf(gRestoreContent, gStoredBoats);
    qint64 rows = 0;
    for (const auto& [table, list] : gRawTables)
        rows += qint64(list.size());
    if (!bench::isFreshChild())
        std::printf("%lld boats, %lld rows restored\n", static_cast<long long>(gStoredBoats.size()),
                    static_cast<long long>(rows));

    benchmark::RegisterBenchmark("Backup/restore", benchRestore)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Backup/rawInserts", benchRawInserts)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Backup/restoreText", benchRestoreText)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Backup/parseAndRawInserts", benchParseAndRawInserts)->Unit(benchmark::kMillisecond);
    return bench::runPairedBenchmarks(argc, argv,
                                      {{"restore", "Backup/restore", "Backup/rawInserts", true},
                                       {"restore from text", "Backup/restoreText", "Backup/parseAndRawInserts", true}});
}
