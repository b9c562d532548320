// The Fuel tab and one engine's meter history of a boat with 20,000 refuellings (200 a year
// over a century of dates, hours typed on most) and 50,000 readings of its port engine (with
// 10,000 more of its starboard engine that the history filters out).
//
// Measured: the Fuel tab's read with its statistics and year list, and the meter history's
// read with its view of all years, each beside the same statements stepped through the SQLite
// C API with the same binds, every value read.

#include "app/core/clock.h"
#include "app/equipment_services/engine_meter_records.h"
#include "app/maintenance/fuel_log_records.h"
#include "app/maintenance/fuel_statistics.h"
#include "app/maintenance/meter_history_rules.h"
#include "app/store/account_database.h"
#include "app/store/database.h"
#include "app/store/transaction.h"
#include "bench/support/bench_support.h"
#include "bench/support/paired_ratio_reporter.h"
#include "bench/support/raw_connection.h"

#include <QCoreApplication>
#include <QDate>
#include <benchmark/benchmark.h>

namespace {

using namespace pelorin;

constexpr qint64 kFuelBenchBoat = 1;
constexpr int kFuelRecords = 20000;
constexpr int kPortReadings = 50000;
constexpr int kStarboardReadings = 10000;

const bench::RawConnection* gRaw = nullptr;

void fillFuelBench(Database& db)
{
    // The history's table comes with its first use.
    bench::resultOf(EngineMeterRecords::getEngineMeterHistory(AccountDatabase::instance(), kFuelBenchBoat));
    Transaction transaction(db);
    db.insert(QStringLiteral("boats"),
              Row{{"id", kFuelBenchBoat},
                  {"name", "Aura"},
                  {"created_at", "2026-01-01T00:00:00.000"},
                  {"updated_at", "2026-01-01T00:00:00.000"}});
    const QDate first(1927, 1, 1);
    bench::fillTable(db, QStringLiteral("fuel_records"), kFuelRecords, [&](int i) {
        Row row{{"boat_id", kFuelBenchBoat},    {"fuel_date", first.addDays(i * 365 / 200).toString(Qt::ISODate)},
                {"liters", 80.0 + i % 40},      {"price_per_liter", SqlValue()},
                {"total_cost", 150.0 + i % 90}, {"engine_hours", SqlValue()},
                {"fuel_type", "diesel"}};
        // Set apart rather than chosen in the list: the optimiser misreads a moved conditional value.
        if (i % 3 == 0)
            row.set(QStringLiteral("price_per_liter"), 1.6 + (i % 7) * 0.05);
        if (i % 5 != 0)
            row.set(QStringLiteral("engine_hours"), qint64(i * 3));
        return row;
    });
    const QDateTime start(QDate(2000, 1, 1), QTime(8, 0));
    bench::fillTable(db, QStringLiteral("engine_meter_history"), kPortReadings + kStarboardReadings, [&](int i) {
        const bool port = i < kPortReadings;
        const int n = port ? i : i - kPortReadings;
        return Row{
            {"boat_id", kFuelBenchBoat},
            {"engine_key", port ? "port" : "starboard"},
            {"engine_label", port ? "Port" : "Starboard"},
            {"hours", qint64(n * 2)},
            {"recorded_at", start.addSecs(qint64(n) * 3 * 3600).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"))}};
    });
    transaction.commit();
}

void benchFuelTab(benchmark::State& state)
{
    const int year = Clock::instance().now().date().year();
    for (auto _ : state) {
        const Rows rows = bench::resultOf(FuelLogRecords::getFuelRecords(AccountDatabase::instance(), kFuelBenchBoat));
        benchmark::DoNotOptimize(FuelStatistics::figures(rows, year));
        benchmark::DoNotOptimize(FuelStatistics::years(rows, year));
        state.counters["rows"] = double(rows.size());
    }
}

void benchFuelRaw(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(
            gRaw->select("SELECT * FROM fuel_records WHERE boat_id = ? ORDER BY fuel_date DESC", {kFuelBenchBoat}));
}

void benchMeterHistory(benchmark::State& state)
{
    const int year = Clock::instance().now().date().year();
    for (auto _ : state) {
        const MeterHistoryReadings readings = bench::resultOf(
            EngineMeterRecords::getMeterHistoryReadings(AccountDatabase::instance(), kFuelBenchBoat));
        const MeterHistoryView view = MeterHistoryRules::view(readings, QStringLiteral("port"), 0, year);
        benchmark::DoNotOptimize(view.use);
        state.counters["shown"] = double(view.lines.size());
    }
}

// The history's own statements: the table made when missing, its count and readings, and the
// charter readings' table check, columns, the boat's configuration and the charters.
void benchMeterRaw(benchmark::State& state)
{
    sqlite3* db = gRaw->handle();
    for (auto _ : state) {
        gRaw->exec(
            "CREATE TABLE IF NOT EXISTS engine_meter_history (id INTEGER PRIMARY KEY AUTOINCREMENT, boat_id INTEGER NOT NULL, "
            "engine_key TEXT NOT NULL, engine_label TEXT NOT NULL, hours INTEGER NOT NULL, recorded_at TEXT NOT NULL, "
            "UNIQUE(boat_id, engine_key, recorded_at, hours))");
        qint64 seen = gRaw->select("SELECT count(*) FROM engine_meter_history WHERE boat_id = ?", {kFuelBenchBoat});
        seen += gRaw->select("SELECT id, engine_key, hours, recorded_at FROM engine_meter_history WHERE boat_id = ?",
                             {kFuelBenchBoat});
        if (bench::selectAndReadWithText(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?",
                                         "bareboat_charter_details")
            != 0) {
            seen += bench::selectAndReadWithText(db, "SELECT name FROM pragma_table_info(?)",
                                                 "bareboat_charter_details");
            seen += gRaw->select("SELECT * FROM boat_config WHERE boat_id = ? LIMIT 1", {kFuelBenchBoat});
            seen += gRaw->select("SELECT d.*, c.start_date, c.end_date, c.start_time, c.end_time, c.customer_name "
                                 "FROM bareboat_charter_details d JOIN boat_charters c ON c.uuid = d.charter_uuid "
                                 "WHERE c.boat_id = ?",
                                 {kFuelBenchBoat});
        }
        benchmark::DoNotOptimize(seen);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bench::BenchAccount account;
    if (!bench::isFreshChild())
        fillFuelBench(account.database());
    const bench::RawConnection raw(account.database().path());
    gRaw = &raw;

    benchmark::RegisterBenchmark("Fuel/tab", benchFuelTab)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Fuel/raw", benchFuelRaw)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Meter/history", benchMeterHistory)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Meter/raw", benchMeterRaw)->Unit(benchmark::kMillisecond);
    return bench::runPairedBenchmarks(argc, argv,
                                      {{"fuel tab", "Fuel/tab", "Fuel/raw", true},
                                       {"meter history (goal <= 2)", "Meter/history", "Meter/raw", true}});
}
