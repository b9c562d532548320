// The boat finances page in an account of 20 charter boats with ten years (2017-2026) of
// records each. Per boat and year: 40 charters (half through a platform, with payments, running
// costs and cleaning), 150 boat expenses (invoices and receipts), 24 company expenses assigned to
// the boat, 100 refuels (a third priced by litres) and 6 services with a cost. In all 8,000
// charters, 30,000 boat expenses, 4,800 company expenses, 20,000 refuels and 1,200 services.
//
// Measured: the page's one load followed by every figure of every boat and year (what paging
// through all of them shows), the load alone, and beside them the same SELECTs stepped through
// the SQLite C API, every value read where SQLite keeps it.

#include "app/boat_finances/boat_finances_figures.h"
#include "app/boat_finances/boat_finances_load.h"
#include "app/store/account_database.h"
#include "app/store/database.h"
#include "app/store/transaction.h"
#include "bench/support/bench_support.h"
#include "bench/support/paired_ratio_reporter.h"
#include "bench/support/raw_connection.h"

#include <QCoreApplication>
#include <QDate>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>

namespace {

using namespace pelorin;

// Sets the program's way to the finances page against the bare SQL beneath it. fillFinanceAccount
// writes the account once, loadPage and allFigures run the program's own load and computation on
// it, and rawSelects steps the same statements on a separate read-only connection. In main the
// account is filled and checked first, then the raw connection opens, and it stays open until the
// paired run has ended. A change to the load's SQL has to be copied into rawSelects, or the ratio
// compares different work.
constexpr int kBoats = 20;
constexpr int kFirstYear = 2017;
// Both ends count, so loops use <= and products add one: 2026 - 2017 + 1 gives 10 years.
constexpr int kLastYear = 2026;
constexpr const char* kFinanceBenchStamp = "2016-11-01T10:00:00.000Z";

[[noreturn]] void financeBenchAbort(const char* message)
{
    std::fprintf(stderr, "boat_finances_bench: %s\n", message);
    std::exit(2);
}

// dayOfYear counts from zero, and addDays carries past the year's end, so callers keep it below
// 365. The largest offset used is 345, from company expense 23 at 23 * 15, so every record stays
// in its year.
QString financeBenchDay(int year, int dayOfYear)
{
    return QDate(year, 1, 1).addDays(dayOfYear).toString(Qt::ISODate);
}

// One transaction holds all 64,040 rows: 20 boats with a config row each, and 320 records for each
// of 200 boat years. Without it SQLite would commit every insert by itself, which takes far
// longer.
void fillFinanceAccount(Database& db)
{
    Transaction transaction(db);
    // The ids are set by hand as 1 to 20 because loadPage selects boat 1 and rawSelects binds the
    // same range. Zero has to stay free, since stepOnly takes it to mean that there is no
    // parameter.
    for (qint64 boat = 1; boat <= kBoats; ++boat) {
        db.insert("boats",
                  Row{{"id", boat},
                      {"uuid", QStringLiteral("boat-%1").arg(boat)},
                      {"name", QStringLiteral("Boat %1").arg(boat)},
                      {"construction_year", 2008},
                      {"e_registry_date", "2018-04-02"},
                      {"crew_required", 1},
                      {"traditional_certified", 0},
                      {"qualifying_wooden", 0},
                      {"created_at", kFinanceBenchStamp},
                      {"updated_at", kFinanceBenchStamp}});
        db.insert("boat_config",
                  Row{{"boat_id", boat},
                      {"annual_charter_target_days", 30},
                      {"annual_charter_targets_json", "{\"2025\": 40}"},
                      {"updated_at", kFinanceBenchStamp}});
        for (int year = kFirstYear; year <= kLastYear; ++year) {
            for (int i = 0; i < 40; ++i) {
                // Spreads the prices without a random source, so each run sees equal data. 7919
                // leaves 54 over 65, hence i = 0, 1, 2 give 250000, 790000 and 680000 cents, and
                // the 40 prices of a year all differ.
                const qint64 gross = 250000 + (i * 7919 % 65) * 10000;
                Row charter{{"uuid", QStringLiteral("charter-%1-%2-%3").arg(boat).arg(year).arg(i)},
                            {"boat_id", boat},
                            {"booking_date", financeBenchDay(year, 10 + i)},
                            {"start_date", financeBenchDay(year, 120 + i * 4)},
                            {"end_date", financeBenchDay(year, 123 + i * 4)},
                            {"start_time", "17:00"},
                            {"end_time", "09:00"},
                            {"charter_days", 4},
                            {"customer_name", QStringLiteral("Customer %1").arg(i)},
                            {"gross_cents", gross},
                            {"supermarket_cents", 15000},
                            {"diesel_cents", 30000 + i * 100},
                            {"laundry_cents", 4000},
                            {"skipper_cents", 50000},
                            {"cleaning_cents", 15000},
                            {"cleaning_paid_by", i % 4 == 0 ? "charterer" : "owner"},
                            {"deposit_cents", gross * 3 / 10},
                            {"created_at", kFinanceBenchStamp},
                            {"updated_at", kFinanceBenchStamp}};
                // Even charters go through the platform. For i = 0 the gross of 250000 splits into
                // a deposit of 75000 and a platform payment of 175000, and the withheld 37500 is
                // the same 15 percent that commission_bps gives as 1500.
                if (i % 2 == 0) {
                    charter.set("commission_bps", 1500);
                    charter.set("deposit_method", "platform");
                    charter.set("platform_paid_cents", gross - gross * 3 / 10);
                    charter.set("platform_withheld_cents", gross * 15 / 100);
                } else {
                    charter.set("bank_paid_cents", gross / 2);
                }
                db.insert("boat_charters", charter);
            }
            for (int i = 0; i < 150; ++i)
                db.insert("boat_finance_expenses",
                          Row{{"uuid", QStringLiteral("expense-%1-%2-%3").arg(boat).arg(year).arg(i)},
                              {"boat_id", boat},
                              {"expense_date", financeBenchDay(year, i * 2)},
                              {"title", "Marina berth"},
                              {"receipt_type", i % 2 == 0 ? "invoice" : "receipt"},
                              {"amount_cents", 2000 + i * 50},
                              {"created_at", kFinanceBenchStamp},
                              {"updated_at", kFinanceBenchStamp}});
            // Company expenses name their boat by uuid and not by id, so the text has to match the
            // uuid given to the boat above.
            for (int i = 0; i < 24; ++i)
                db.insert("company_expenses",
                          Row{{"uuid", QStringLiteral("company-%1-%2-%3").arg(boat).arg(year).arg(i)},
                              {"category_code", "operations"},
                              {"boat_uuid", QStringLiteral("boat-%1").arg(boat)},
                              {"title", "Accountant fee"},
                              {"expense_date", financeBenchDay(year, i * 15)},
                              {"amount_cents", 15000},
                              {"created_at", kFinanceBenchStamp},
                              {"updated_at", kFinanceBenchStamp}});
            for (int i = 0; i < 100; ++i) {
                Row refuel{{"boat_id", boat},
                           {"engine_key", "main"},
                           {"fuel_date", financeBenchDay(year, 90 + i * 2)},
                           {"liters", 80.0 + i},
                           {"price_per_liter", 1.85},
                           {"fuel_type", i % 5 == 0 ? "gasoline" : "diesel"},
                           {"created_at", kFinanceBenchStamp}};
                // Two refuels in three store their total, such as 81 litres * 1.85 = 149.85 for i
                // = 1. The 34 with i divisible by 3 leave it out, so their cost can come only from
                // litres and price.
                if (i % 3 != 0)
                    refuel.set("total_cost", (80.0 + i) * 1.85);
                db.insert("fuel_records", refuel);
            }
            for (int i = 0; i < 6; ++i)
                db.insert("service_history",
                          Row{{"boat_id", boat},
                              {"service_key", "engine_oil"},
                              {"service_date", financeBenchDay(year, 40 + i * 50)},
                              {"cost", 250.0 + i * 40},
                              {"created_at", kFinanceBenchStamp}});
        }
    }
    transaction.commit();
}

// Every figure of every boat and year, as paging through them all shows them.
qint64 allFigures(const BoatFinancesData& data)
{
    // A fixed moment instead of the clock keeps the figures equal from run to run. It falls inside
    // the last year, so 2026 is still under way while the years before it are over.
    const QDateTime now(QDate(2026, 6, 1), QTime(12, 0));
    qint64 sum = 0;
    BoatFinancesSelection selection;
    for (const Boat& boat : data.boats) {
        selection.boatId = *boat.id();
        for (int year = kFirstYear; year <= kLastYear; ++year) {
            selection.year = year;
            const BoatFinancesFigures figures = BoatFinancesFigures::compute(data, selection, now);
            // Different quantities are added only so that every computation counts; the sum means
            // nothing beyond being nonzero, which main checks.
            sum += figures.overview.net + figures.totalDays + figures.target.yearDays;
        }
    }
    return sum;
}

BoatFinancesData loadPage()
{
    BoatFinancesData data = bench::resultOf(BoatFinancesLoad::load(AccountDatabase::instance()));
    BoatFinancesSelection selection;
    selection.boatId = 1;
    // Settling is part of the timed load, though the selection itself is dropped: allFigures sets
    // its own boat and year.
    BoatFinancesLoad::settleSelection(data, selection);
    return data;
}

// One of the page's SELECTs, every value read as the load reads it; bound to the boat when it
// has a parameter.
void stepOnly(sqlite3* db, const char* sql, qint64 boat = 0)
{
    const qint64 seen = boat != 0 ? bench::selectAndRead(db, sql, {boat}) : bench::selectAndRead(db, sql);
    benchmark::DoNotOptimize(seen);
}

// Whether the load finds the table (it asks SQLite the same way).
bool financeTableThere(sqlite3* db, const char* table)
{
    return bench::selectAndReadWithText(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?", table)
        != 0;
}

// The load's own reads (BoatFinancesLoad::read), statement for statement.
void rawSelects(sqlite3* db)
{
    stepOnly(db, "SELECT * FROM boats ORDER BY name COLLATE NOCASE ASC");
    stepOnly(db, "SELECT * FROM boat_charters ORDER BY start_date DESC");
    stepOnly(db, "SELECT * FROM boat_config ORDER BY id ASC");
    stepOnly(db, "SELECT * FROM boat_finance_expenses ORDER BY expense_date DESC");
    stepOnly(db, "SELECT * FROM company_expenses ORDER BY expense_date DESC, id DESC");
    // The optional tables are looked up in each round, so the lookups weigh on the baseline too. A
    // SELECT on a table that is not there would fail to prepare.
    if (financeTableThere(db, "bareboat_charter_details"))
        stepOnly(db, "SELECT charter_uuid FROM bareboat_charter_details");
    if (financeTableThere(db, "charter_operating_modes"))
        stepOnly(db, "SELECT charter_uuid, mode FROM charter_operating_modes");
    if (financeTableThere(db, "service_history"))
        stepOnly(db, "SELECT * FROM service_history");
    if (financeTableThere(db, "charter_extra_receipts"))
        stepOnly(db, "SELECT * FROM charter_extra_receipts");
    if (financeTableThere(db, "owner_companies")) {
        stepOnly(db, "SELECT * FROM owner_companies ORDER BY name COLLATE NOCASE ASC");
        stepOnly(
            db,
            "SELECT l.boat_id, l.company_id, c.name FROM owner_company_boats l JOIN owner_companies c ON c.id = l.company_id");
    }
    // Refuels take one run of the statement per boat, 20 runs of 1,000 rows each, where the other
    // tables are read whole.
    for (qint64 boat = 1; boat <= kBoats; ++boat)
        stepOnly(db, "SELECT * FROM fuel_records WHERE boat_id = ? ORDER BY fuel_date DESC", boat);
}

void benchLoadAndFigures(benchmark::State& state)
{
    qint64 sum = 0;
    for (auto _ : state) {
        const BoatFinancesData data = loadPage();
        sum = allFigures(data);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["figure_sets"] = double(kBoats * (kLastYear - kFirstYear + 1));
}

void benchLoad(benchmark::State& state)
{
    size_t rows = 0;
    for (auto _ : state) {
        const BoatFinancesData data = loadPage();
        // Counts 8,000 charters, 30,000 boat expenses and 4,800 company expenses, 42,800 in all;
        // refuels and services are not in the counter.
        rows = data.charters.size() + data.expenses.size() + data.companyExpenses.size();
    }
    state.counters["rows"] = double(rows);
}

void benchRawSelects(benchmark::State& state, sqlite3* db)
{
    for (auto _ : state)
        rawSelects(db);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bench::BenchAccount account;
    // A fresh child measures over the account filled here and prepares nothing.
    if (!bench::isFreshChild()) {
        fillFinanceAccount(account.database());
        const BoatFinancesData data = loadPage();
        // An empty or partial load would still give timings, so the run stops unless all 20 * 40 *
        // 10 = 8,000 charters arrived and the figures add up to something.
        if (data.charters.size() != size_t(kBoats * 40 * (kLastYear - kFirstYear + 1)) || allFigures(data) == 0)
            financeBenchAbort("the page loaded nothing to count");
        for (const CharterCheck& check : data.charterChecks) {
            if (!check.error.isEmpty())
                financeBenchAbort("a generated charter was rejected");
        }
    }
    sqlite3* raw = nullptr;
    // The temporary UTF-8 path lives until the call returns, which is long enough because SQLite
    // keeps its own copy of the name.
    if (sqlite3_open_v2(account.database().path().toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr)
        != SQLITE_OK)
        financeBenchAbort("the account file did not open");

    benchmark::RegisterBenchmark("BoatFinances/loadAndAllFigures", benchLoadAndFigures)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BoatFinances/load", benchLoad)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BoatFinances/rawSelects", benchRawSelects, raw)->Unit(benchmark::kMillisecond);
    // Each pair names its benchmarks by the strings registered above, the program's side first, so
    // a benchmark renamed there has to be renamed here too.
    const int status = bench::runPairedBenchmarks(
        argc, argv,
        {{"load and all figures / raw SELECTs (goal <= 2)", "BoatFinances/loadAndAllFigures", "BoatFinances/rawSelects",
          true},
         {"load / raw SELECTs", "BoatFinances/load", "BoatFinances/rawSelects", true}});
    // The registered raw benchmark holds this pointer through the whole run, so it is closed only
    // now, while account still exists.
    sqlite3_close(raw);
    return status;
}
