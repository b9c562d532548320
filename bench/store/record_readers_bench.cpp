// Reading an account with 20 boats of 2,000 records each: the expiry report of one boat and of
// every boat, each bulk reader, and the reads plus planning of a reminder re-plan.

#include "app/backup/backup_records.h"
#include "app/boats/boat_records.h"
#include "app/boats/document_records.h"
#include "app/boats/expiry_reminder_planner.h"
#include "app/account/current_user.h"
#include "bench/support/bench_support.h"
#include "bench/support/paired_ratio_reporter.h"
#include "app/core/paths.h"
#include "app/store/database.h"
#include "app/store/account_database.h"
#include "app/store/statement.h"
#include "app/store/transaction.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <optional>

namespace {

using namespace pelorin;
using bench::fillTable;
using bench::resultOf;

// Boats are numbered from 1 to this value, and the one-boat report asks for boat 7, so it has to
// stay at 7 or above.
constexpr int kBoats = 20;

// Per boat: 27 documents (every catalogue key), 127 medicines (one per catalogue code) and the
// rest spread over the other per-boat tables, 2,000 records in all.
const std::vector<std::pair<const char*, int>> kRowsPerBoat = {
    {"maintenance_log", 400}, {"engine_hours", 300},       {"service_history", 300},   {"engine_meter_history", 200},
    {"fuel_records", 200},    {"service_records", 100},    {"maintenance_tasks", 100}, {"boat_finance_expenses", 99},
    {"boat_charters", 46},    {"hydraulic_equipment", 50}, {"service_checklists", 50}, {"boat_config", 1},
};

// Writes the whole data set once, before anything is timed. Each callback gives only the columns
// whose values matter to a benchmark, and fillTable adds whatever else the schema demands.
void fillAccount(Database& db)
{
    AccountDatabase::instance().ensureMeterHistory(db);
    // One transaction spans every insert, about 42,000 rows. Without it SQLite would commit each
    // insert by itself, and the setup would take far longer.
    Transaction transaction(db);
    const Rows codes = db.query("SELECT code, category FROM medical_catalog ORDER BY id");
    // Expiry dates count from the day of the run, so reports and reminders meet the same spread of
    // due dates whenever the benchmark is started.
    const QDate today = QDate::currentDate();
    for (int boat = 1; boat <= kBoats; ++boat) {
        fillTable(db, "boats", 1, [&](int) {
            return Row{{"id", boat},
                       {"uuid", QStringLiteral("boat-%1").arg(boat)},
                       {"name", QStringLiteral("Boat %1").arg(boat)},
                       {"created_at", "2025-01-01T10:00:00.000"},
                       {"updated_at", "2025-01-01T10:00:00.000"}};
        });
        // Documents fall due five days apart, shifted by the boat number: for boat 7 the first
        // expires in 7 days and the last, i = 26, in 26 * 5 + 7 = 137.
        fillTable(db, "document_records", 27, [&](int i) {
            return Row{{"boat_id", boat},
                       {"document_key", QStringLiteral("doc_%1").arg(i)},
                       {"enabled", 1},
                       {"expiry_date", today.addDays(i * 5 + boat).toString(Qt::ISODate)}};
        });
        // One row for each catalogue code, so the catalogue sets the count. With 127 codes, boat 7
        // has medicines expiring from 7 days ahead to 126 * 3 + 7 = 385, three days apart.
        fillTable(db, "medical_items", int(codes.size()), [&](int i) {
            return Row{{"boat_id", boat},
                       {"catalog_code", codes[i].value("code")},
                       {"category", codes[i].value("category")},
                       {"quantity", 2},
                       {"expiry_date", today.addDays(i * 3 + boat).toString(Qt::ISODate)}};
        });
        // Only the owner is fixed for these tables; fillTable makes up the other required columns.
        for (const auto& [table, count] : kRowsPerBoat)
            fillTable(db, table, count, [&](int) { return Row{{"boat_id", boat}}; });
    }
    // Company expenses belong to no boat, so they are added once, outside the boat loop. ?2 is
    // bound once and serves as expense date, creation time and update time; i = 13 gives month 13
    // % 12 + 1 = 2, hence 2026-02-01.
    for (int i = 0; i < 2000; ++i)
        db.execute("INSERT INTO company_expenses (uuid, category_code, title, expense_date, amount_cents, created_at, "
                   "updated_at) VALUES (?1, 'other', 'Accountant', ?2, 30000, ?2, ?2)",
                   {QStringLiteral("company-%1").arg(i),
                    QStringLiteral("2026-%1-01").arg(i % 12 + 1, 2, 10, QLatin1Char('0'))});
    transaction.commit();
}

// Times the report for boat 7, one of those fillAccount creates. The service is looked up before
// the loop, so only the report itself is measured.
void benchExpiryReportOfOneBoat(benchmark::State& state)
{
    AccountDatabase& service = AccountDatabase::instance();
    for (auto _ : state) {
        ExpiryReport report = resultOf(DocumentRecords::getExpiryReport(service, 7));
        // Keeps the compiler from treating the report as unused and dropping work whose cost is
        // being measured.
        benchmark::DoNotOptimize(report.medical.data());
    }
}

// One iteration is kBoats reports in a row, so divide its time by 20 before comparing it with the
// one-boat figure.
void benchExpiryReportOfEveryBoat(benchmark::State& state)
{
    AccountDatabase& service = AccountDatabase::instance();
    for (auto _ : state) {
        for (int boat = 1; boat <= kBoats; ++boat) {
            ExpiryReport report = resultOf(DocumentRecords::getExpiryReport(service, boat));
            benchmark::DoNotOptimize(report.documents.data());
        }
    }
}

using Reader = QCoro::Task<Rows> (*)(AccountDatabase&);

// Times a single reader, which RegisterBenchmark passes on as the extra argument, so one function
// serves several registrations.
void benchBulkReader(benchmark::State& state, Reader reader)
{
    AccountDatabase& service = AccountDatabase::instance();
    // Declared outside the loop so that the count of the last iteration is still there for the
    // counter.
    size_t rows = 0;
    for (auto _ : state) {
        Rows read = resultOf(reader(service));
        rows = read.size();
        benchmark::DoNotOptimize(read.data());
    }
    // Shows how much the reader returned, to set its time against. For scale, fillAccount writes
    // 400 * 20 = 8,000 maintenance_log rows and 2,000 company expenses.
    state.counters["rows"] = double(rows);
}

// Runs the readers one after another within a single iteration, so the time is that of a full pass
// over the account's tables.
void benchEveryBulkReader(benchmark::State& state)
{
    AccountDatabase& service = AccountDatabase::instance();
    // The count of this list is part of the name BulkReaders/all18 and of its label in main, so a
    // reader added or removed here means changing both.
    const Reader readers[] = {
        &BackupRecords::getDocumentRecords,
        &BackupRecords::getAllMedicalItems,
        &BackupRecords::getAllServiceRecords,
        &BackupRecords::getAllServiceHistory,
        &BackupRecords::getAllEngineHours,
        &BackupRecords::getAllEngineMeterHistory,
        &BackupRecords::getAllMaintenanceTasks,
        &BackupRecords::getAllMaintenanceLog,
        &BackupRecords::getAllBoatConfigs,
        &BackupRecords::getAllFuelRecords,
        &BackupRecords::getAllHydraulicEquipment,
        &BackupRecords::getAllServiceChecklists,
        &BackupRecords::getAllCompanyExpenseCategories,
        &BackupRecords::getAllCompanyExpenses,
        &BackupRecords::getAllCompanyExpensePayments,
        &BackupRecords::getAllCompanyPaymentAudit,
        &BackupRecords::getAllBoatCharters,
        &BackupRecords::getAllBoatFinanceExpenses,
    };
    size_t rows = 0;
    for (auto _ : state) {
        // Starts again at zero for each iteration; otherwise the counter would grow with the
        // number of iterations instead of giving the rows of one pass.
        rows = 0;
        for (Reader reader : readers)
            rows += resultOf(reader(service)).size();
    }
    state.counters["rows"] = double(rows);
}

// Times the three reads together with the planning, as the planner works on the boats, documents
// and medicines read just before it.
void benchReminderPlan(benchmark::State& state)
{
    AccountDatabase& service = AccountDatabase::instance();
    size_t planned = 0;
    for (auto _ : state) {
        const std::vector<Boat> boats = resultOf(BoatRecords::getBoats(service));
        const Rows documents = resultOf(BackupRecords::getDocumentRecords(service));
        const Rows medical = resultOf(BackupRecords::getAllMedicalItems(service));
        // Built anew in each iteration because it takes the boats just read and the current time.
        const ExpiryReminderPlanner planner(boats, QStringLiteral("en"), QDateTime::currentDateTime());
        // Assigned, not added up, so the counter gives the reminders of one plan: those for
        // documents plus those for medicines.
        planned = planner.documents(documents).size() + planner.medicalItems(medical).size();
    }
    state.counters["reminders"] = double(planned);
}

} // namespace

// The order matters: the account must exist before it is filled, and the benchmarks must be
// registered before the runner looks for them by name.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Lives until main returns, so the account stays in place for the whole run.
    bench::BenchAccount account;
    // A fresh child measures over the account filled here and prepares nothing.
    if (!bench::isFreshChild())
        fillAccount(account.database());

    // The names registered here are repeated in the list given to runPairedBenchmarks, so rename
    // them in both places.
    benchmark::RegisterBenchmark("ExpiryReport/oneBoat", benchExpiryReportOfOneBoat)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ExpiryReport/everyBoat", benchExpiryReportOfEveryBoat)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BulkReaders/all18", benchEveryBulkReader)->Unit(benchmark::kMillisecond);
    // The reader after the function name is handed to benchBulkReader on each call.
    benchmark::RegisterBenchmark("BulkReaders/maintenanceLog", benchBulkReader, &BackupRecords::getAllMaintenanceLog)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BulkReaders/medicalItems", benchBulkReader, &BackupRecords::getAllMedicalItems)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BulkReaders/companyExpenses", benchBulkReader, &BackupRecords::getAllCompanyExpenses)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Reminders/readAndPlan", benchReminderPlan)->Unit(benchmark::kMillisecond);

    // Each reader also as the first run of a fresh process.
    return bench::runPairedBenchmarks(argc, argv,
                                      {{"expiry report, one boat", "ExpiryReport/oneBoat", "", true},
                                       {"expiry report, every boat", "ExpiryReport/everyBoat", "", true},
                                       {"all 18 bulk readers", "BulkReaders/all18", "", true},
                                       {"maintenance_log reader", "BulkReaders/maintenanceLog", "", true},
                                       {"medical_items reader", "BulkReaders/medicalItems", "", true},
                                       {"company_expenses reader", "BulkReaders/companyExpenses", "", true},
                                       {"reminder re-plan reads and planning", "Reminders/readAndPlan", "", true}});
}
