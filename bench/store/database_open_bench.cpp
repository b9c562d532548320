// Opening account databases: a new file (create, repair, default rows) and a reopen of a file
// with 10,000 rows in each of its main tables (only the checks of the repair run).

#include "bench/support/bench_support.h"
#include "app/account/account_storage.h"
#include "app/core/paths.h"
#include "app/store/database.h"
#include "app/store/database_opener.h"
#include "app/store/account_database.h"
#include "app/store/transaction.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using namespace pelorin;

// Serves as the row count of each table and, through ?1, as the largest boat_id, so the tables
// with a boat_id get one row per boat number instead of all rows on one boat.
constexpr int benchRows = 10000;

void benchOpenNewAccountDatabase(benchmark::State& state)
{
    // Counts up so that each pass opens a name it has not used before: new-1, then new-2. Building
    // the path is kept out of the timing.
    int account = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = AccountDatabase::databasePath(
            AccountStorage(QStringLiteral("new-%1").arg(++account)).databaseName());
        state.ResumeTiming();

        auto db = DatabaseOpener::openFile(path);
        benchmark::DoNotOptimize(db.get());
        // Closing is part of the measured time, and it has to come before the remove below, which
        // expects a file no longer in use.
        db.reset();

        state.PauseTiming();
        QFile::remove(path);
        state.ResumeTiming();
    }
}

// Fills the main tables, each with benchRows rows, in one transaction.
void benchFill(Database& db)
{
    // One transaction holds all 13 x 10,000 = 130,000 inserts; without it each insert would commit
    // on its own.
    Transaction transaction(db);
    const QString now = QStringLiteral("2026-01-01T10:00:00");
    // ?1 is the row number and ?2 the fixed time, and a numbered parameter may appear several
    // times in a statement. Row 7 becomes boat-7, "Boat 7". boats stands first, so its rows are in
    // before those that carry a boat_id.
    const QStringList statements{
        "INSERT INTO boats (uuid, name, created_at, updated_at) VALUES ('boat-' || ?1, 'Boat ' || ?1, ?2, ?2)",
        "INSERT INTO document_records (boat_id, document_key, category_id, enabled, expiry_date, updated_at) "
        "VALUES (?1, 'registration', 'documents', 1, '2027-01-01', ?2)",
        "INSERT INTO medical_items (boat_id, catalog_code, name, category, quantity, created_at, updated_at) "
        "VALUES (?1, 'M1', 'Paracetamol', 'medicines', 2, ?2, ?2)",
        "INSERT INTO maintenance_tasks (boat_id, category, task_key, name_el, name_en, role_el, role_en, created_at) "
        "VALUES (?1, 'deck', 'task', 'Έλεγχος', 'Check', 'Ναύτης', 'Deckhand', ?2)",
        "INSERT INTO maintenance_log (boat_id, task_key, completed_at) VALUES (?1, 'task', ?2)",
        "INSERT INTO engine_hours (boat_id, engine_key, engine_label, hours, recorded_at) VALUES (?1, 'center', 'Engine', ?1, ?2)",
        "INSERT INTO service_records (boat_id, service_key, category, name_el, name_en, interval_hours, updated_at) "
        "VALUES (?1, 'oil', 'engine', 'Λάδια', 'Oil', 250, ?2)",
        "INSERT INTO service_history (boat_id, service_key, service_date, created_at) VALUES (?1, 'oil', '2025-06-01', ?2)",
        "INSERT INTO fuel_records (boat_id, fuel_date, liters, created_at) VALUES (?1, '2025-06-01', 120.5, ?2)",
        "INSERT INTO boat_charters (uuid, boat_id, booking_date, start_date, end_date, customer_name, gross_cents, "
        "created_at, updated_at) VALUES ('charter-' || ?1, ?1, '2025-05-01', '2025-06-01', '2025-06-08', 'Guest', 500000, ?2, ?2)",
        "INSERT INTO boat_finance_expenses (uuid, boat_id, expense_date, title, amount_cents, created_at, updated_at) "
        "VALUES ('expense-' || ?1, ?1, '2025-06-01', 'Marina', 12000, ?2, ?2)",
        "INSERT INTO inventory_items (uuid, boat_id, name, category, quantity, created_at, updated_at) "
        "VALUES ('item-' || ?1, ?1, 'Impeller', 'engine', 3, ?2, ?2)",
        "INSERT INTO company_expenses (uuid, category_code, title, expense_date, amount_cents, created_at, updated_at) "
        "VALUES ('company-' || ?1, 'other', 'Accountant', '2025-06-01', 30000, ?2, ?2)",
    };
    for (const QString& sql : statements) {
        for (int row = 1; row <= benchRows; ++row)
            db.execute(sql, {row, now});
    }
    transaction.commit();
}

void benchReopenWithRows(benchmark::State& state)
{
    // Google Benchmark may call this function more than once while it settles the iteration count,
    // so the file of an earlier call is removed first; benchFill would otherwise insert the same
    // rows on top of it.
    const QString path = AccountDatabase::databasePath(AccountStorage(QStringLiteral("full")).databaseName());
    QFile::remove(path);
    // The opened database is a temporary that ends with this statement, so the filled file is
    // closed before the first timed open.
    benchFill(*DatabaseOpener::openFile(path));
    for (auto _ : state) {
        // db goes out of scope at the end of each pass, so a pass is one open and one close.
        auto db = DatabaseOpener::openFile(path);
        benchmark::DoNotOptimize(db.get());
    }
    state.counters["rows_per_table"] = benchRows;
}

// Wall time is reported because opening a file waits on the disk, which CPU time leaves out.
BENCHMARK(benchOpenNewAccountDatabase)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(benchReopenWithRows)->Unit(benchmark::kMillisecond)->UseRealTime();

void quietDiagnostics(QtMsgType, const QMessageLogContext&, const QString&)
{
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(quietDiagnostics);
    // The root is set before any bench asks for a path. The folder outlives the run and is deleted
    // with its contents when main returns.
    QTemporaryDir root;
    pelorin::AppPaths::setRootForTesting(root.path());

    return pelorin::bench::runBenchmarks(argc, argv);
}
