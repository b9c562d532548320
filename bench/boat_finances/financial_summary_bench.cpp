// The financial summary of one company with 10 boats, ten years (2017-2026) of charters and
// boat expenses for each (24 charters and 36 expenses a boat a year) and 5,000 company expenses
// (half of them on a boat), all assigned to the company.
//
// Measured: the summary's load followed by its figures of all years, a year and a month; the
// load alone; the tax report's reading and gathering of one tax year; and beside them the
// summary's and the tax path's SELECTs stepped through the SQLite C API, every value read.

#include "app/boat_finances/financial_summary_figures.h"
#include "app/boat_finances/financial_summary_load.h"
#include "app/companies/company_store.h"
#include "app/companies/company_tax_figures.h"
#include "app/companies/company_tax_sources.h"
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

// Measures what the program's own objects and figures cost above the SQL beneath them, for the
// summary and for the tax report. main fills the account, loads it once and checks it, then opens
// a second, read-only connection for rawSelects and rawTaxSelects. The load benchmarks read afresh
// in each iteration, while benchCompute works on data that main has already loaded. Three pairs
// set a program path against its raw statements; the computation alone has no raw counterpart and
// stays unpaired.
constexpr int kSummaryBoats = 10;
constexpr int kSummaryYears = 10;
constexpr int kChartersPerYear = 24;
constexpr int kExpensesPerYear = 36;
constexpr int kCompanyExpenses = 5000;
constexpr const char* kSummaryBenchStamp = "2016-11-01T10:00:00.000Z";

[[noreturn]] void summaryBenchAbort(const char* message)
{
    std::fprintf(stderr, "financial_summary_bench: %s\n", message);
    std::exit(2);
}

QString summaryBenchDay(int year, int i)
{
    // Scatters days over the year without a random source. 7919 leaves 254 over 365, so i = 1
    // gives 12 September and i = 2 gives 24 May in an ordinary year. The offset stays between 0
    // and 364, which keeps the date in its year, and 365 consecutive values of i give 365
    // different days.
    return QDate(year, 1, 1).addDays(i * 7919 % 365).toString(Qt::ISODate);
}

void fillSummaryAccount(Database& db)
{
    // The company has to get id 1, as the first one in the account, since gatherTaxFigures and
    // rawTaxSelects name it by that number while the rows below use the returned id.
    const qint64 company = CompanyStore::insert(db, {{"name", "Aegean Charters"}});
    Transaction transaction(db);
    // One counter runs through the charters and expenses of all boats, so no uuid comes twice.
    int serial = 0;
    for (int b = 0; b < kSummaryBoats; ++b) {
        const qint64 boat = db.insert("boats",
                                      Row{{"uuid", QStringLiteral("boat-%1").arg(b)},
                                          {"name", QStringLiteral("Vessel %1").arg(b)},
                                          {"created_at", kSummaryBenchStamp},
                                          {"updated_at", kSummaryBenchStamp}});
        db.insert("owner_company_boats", Row{{"boat_id", boat}, {"company_id", company}});
        for (int y = 0; y < kSummaryYears; ++y) {
            for (int c = 0; c < kChartersPerYear; ++c) {
                // Booking, start and end share this day, so no charter straddles two months or
                // years. It depends on the year and c alone, so all boats have the same dates.
                const QString start = summaryBenchDay(2017 + y, c);
                db.insert("boat_charters",
                          Row{{"uuid", QStringLiteral("charter-%1").arg(++serial)},
                              {"boat_id", boat},
                              {"booking_date", start},
                              {"start_date", start},
                              {"end_date", start},
                              {"customer_name", "Guest"},
                              {"gross_cents", 250000 + c * 1000},
                              {"commission_bps", 1500},
                              {"supermarket_cents", 12000},
                              {"diesel_cents", 30000},
                              {"skipper_cents", 40000},
                              {"created_at", kSummaryBenchStamp},
                              {"updated_at", kSummaryBenchStamp}});
            }
            for (int e = 0; e < kExpensesPerYear; ++e)
                db.insert("boat_finance_expenses",
                          Row{{"uuid", QStringLiteral("expense-%1").arg(++serial)},
                              {"boat_id", boat},
                              {"expense_date", summaryBenchDay(2017 + y, e + 3)},
                              {"title", "Marina"},
                              {"amount_cents", 8000 + e * 50},
                              {"created_at", kSummaryBenchStamp},
                              {"updated_at", kSummaryBenchStamp}});
        }
    }
    // Even expenses name a boat and odd ones have a null boat_uuid. Because i % 10 is even for
    // even i, only boat-0, boat-2, boat-4, boat-6 and boat-8 are named, 500 times each, and the
    // year follows the same remainder: boat-4 has all its company expenses in 2021. Changing
    // kSummaryBoats or kSummaryYears shifts this spread.
    for (int i = 0; i < kCompanyExpenses; ++i) {
        const QString uuid = QStringLiteral("company-%1").arg(i);
        db.insert(
            "company_expenses",
            Row{{"uuid", uuid},
                {"category_code", "other"},
                {"boat_uuid", i % 2 == 0 ? SqlValue(QStringLiteral("boat-%1").arg(i % kSummaryBoats)) : SqlValue()},
                {"title", "Invoice"},
                {"expense_date", summaryBenchDay(2017 + i % kSummaryYears, i)},
                {"amount_cents", 5000 + i % 400},
                {"recurrence", "none"},
                {"created_at", kSummaryBenchStamp},
                {"updated_at", kSummaryBenchStamp}});
        // This row ties the expense to the company, whether or not the expense names a boat.
        db.insert("company_expense_assignments", Row{{"expense_uuid", uuid}, {"company_id", company}});
    }
    transaction.commit();
}

FinancialSummaryData loadSummary()
{
    return bench::resultOf(FinancialSummaryLoad::load());
}

// The figures of all years, of 2024 and of March 2024.
qint64 computeSummaries(const FinancialSummaryData& data)
{
    qint64 sum = 0;
    // Zero means no limit: {0, 0} covers all years, {2024, 0} the whole year and {2024, 3} only
    // March. The totals are added so that none of the three computations goes unused.
    for (const auto& [year, month] : {std::pair{0, 0}, std::pair{2024, 0}, std::pair{2024, 3}})
        sum += FinancialSummaryFigures::compute(data, {year, month, std::nullopt}).totals.total;
    return sum;
}

// The tax report's reads and figures of 2024 for the company.
qint64 gatherTaxFigures()
{
    // The sources are read inside the account's read call and gathered after it has returned, so
    // the figures come from the sources alone.
    const CompanyTaxSources sources = bench::resultOf(
        AccountDatabase::instance().read([](Database& db) { return CompanyTaxSources::read(db, 1); }));
    // A fixed date in place of today keeps the figures equal on every run.
    return gatherCompanyTaxFigures(sources, 1, {2024, false, QDate(2026, 6, 15)}, QStringLiteral("en")).revenueTotal;
}

// One SELECT, every value read as the program reads it; bound when it has a parameter.
void stepOnly(sqlite3* db, const char* sql, qint64 parameter = 0)
{
    // Zero means that the statement has no parameter, so zero itself can never be bound.
    const qint64 seen = parameter != 0 ? bench::selectAndRead(db, sql, {parameter}) : bench::selectAndRead(db, sql);
    benchmark::DoNotOptimize(seen);
}

void rawSelects(sqlite3* db)
{
    // A change to the reads of the summary's load has to be made here as well, or the two sides of
    // the pair would do different work.
    stepOnly(db, "SELECT * FROM boats ORDER BY name COLLATE NOCASE ASC");
    stepOnly(db, "SELECT * FROM boat_charters ORDER BY start_date DESC");
    stepOnly(db, "SELECT * FROM boat_finance_expenses ORDER BY expense_date DESC");
    stepOnly(db, "SELECT * FROM company_expenses ORDER BY expense_date DESC, id DESC");
    stepOnly(db, "SELECT * FROM owner_companies ORDER BY name COLLATE NOCASE");
    stepOnly(db, "SELECT boat_id, company_id FROM owner_company_boats");
    stepOnly(db, "SELECT * FROM company_expense_assignments");
    stepOnly(db,
             "SELECT name FROM sqlite_master WHERE type='table' AND name IN "
             "('personal_vehicles','personal_vehicle_services','personal_vehicle_obligations')");
}

// The tax path's own reads of company 1 (CompanyTaxSources::read), statement for statement.
void rawTaxSelects(sqlite3* db)
{
    // The four large tables are read whole, for all companies; only the boat links below are
    // narrowed to company 1. Picking out the company's rows is left to the program, so that cost
    // shows on its side of the ratio.
    stepOnly(db, "SELECT * FROM boats ORDER BY name COLLATE NOCASE ASC");
    stepOnly(db, "SELECT * FROM boat_charters ORDER BY start_date DESC");
    stepOnly(db, "SELECT * FROM boat_finance_expenses ORDER BY expense_date DESC");
    stepOnly(db, "SELECT * FROM company_expenses ORDER BY expense_date DESC, id DESC");
    stepOnly(db, "SELECT boat_id FROM owner_company_boats WHERE company_id = ?", 1);
    stepOnly(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'company_expense_assignments'");
    stepOnly(db, "SELECT expense_uuid, company_id FROM company_expense_assignments");
    stepOnly(db,
             "SELECT name FROM sqlite_master WHERE type='table' AND name IN "
             "('personal_vehicles','personal_vehicle_services','personal_vehicle_obligations')");
    // The vehicle costs go on only where the vehicles table is there (no vehicles here).
    if (bench::selectAndRead(db, "SELECT name FROM sqlite_master WHERE type='table' AND name='personal_vehicles'")
        != 0) {
        stepOnly(db, "PRAGMA table_info(personal_vehicles)");
        stepOnly(db, "SELECT * FROM personal_vehicles WHERE owner_company_id IS NOT NULL");
    }
    stepOnly(db, "SELECT COUNT(*) FROM owner_companies");
}

void benchLoadAndCompute(benchmark::State& state)
{
    // The whole body is timed, the release of the loaded data included.
    for (auto _ : state) {
        const FinancialSummaryData data = loadSummary();
        benchmark::DoNotOptimize(computeSummaries(data));
    }
}

void benchLoad(benchmark::State& state)
{
    size_t rows = 0;
    for (auto _ : state) {
        const FinancialSummaryData data = loadSummary();
        // 2,400 charters, 3,600 boat expenses and 5,000 company expenses make 11,000.
        rows = data.charters.size() + data.expenses.size() + data.company.size();
    }
    state.counters["rows"] = double(rows);
}

// Takes the data by pointer, so no load is timed. main loads it only in the process that prepares
// the account; in a fresh child it stays as constructed.
void benchCompute(benchmark::State& state, const FinancialSummaryData* data)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(computeSummaries(*data));
}

void benchTaxFigures(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(gatherTaxFigures());
}

void benchRawSelects(benchmark::State& state, sqlite3* db)
{
    for (auto _ : state)
        rawSelects(db);
}

void benchRawTaxSelects(benchmark::State& state, sqlite3* db)
{
    for (auto _ : state)
        rawTaxSelects(db);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bench::BenchAccount account;
    // Declared outside the block below because a registered benchmark keeps its address until the
    // run ends.
    FinancialSummaryData data;
    // A fresh child measures over the account filled here and prepares nothing.
    if (!bench::isFreshChild()) {
        fillSummaryAccount(account.database());
        data = loadSummary();
        // Timings of an empty load would look fast and mean nothing, so the counts have to be
        // exact, 2,400 charters and 5,000 company expenses, and both computations nonzero.
        if (data.charters.size() != size_t(kSummaryBoats * kSummaryYears * kChartersPerYear)
            || data.company.size() != size_t(kCompanyExpenses) || computeSummaries(data) == 0
            || gatherTaxFigures() == 0)
            summaryBenchAbort("the summary loaded nothing to count");
    }
    sqlite3* raw = nullptr;
    // Opened after the filling has been committed, so the connection sees all rows; being
    // read-only, it cannot change what the program's side reads.
    if (sqlite3_open_v2(account.database().path().toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr)
        != SQLITE_OK)
        summaryBenchAbort("the account file did not open");

    benchmark::RegisterBenchmark("FinancialSummary/loadAndCompute", benchLoadAndCompute)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("FinancialSummary/load", benchLoad)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("FinancialSummary/computeThreePeriods", benchCompute, &data)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("FinancialSummary/taxFigures", benchTaxFigures)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("FinancialSummary/rawSelects", benchRawSelects, raw)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("FinancialSummary/rawTaxSelects", benchRawTaxSelects, raw)
        ->Unit(benchmark::kMillisecond);
    // The pairs find their benchmarks by name, so these strings have to equal the registered ones.
    const int status = bench::runPairedBenchmarks(
        argc, argv,
        {{"load and compute / raw SELECTs", "FinancialSummary/loadAndCompute", "FinancialSummary/rawSelects", true},
         {"load / raw SELECTs", "FinancialSummary/load", "FinancialSummary/rawSelects", true},
         {"tax figures / the tax path's raw SELECTs", "FinancialSummary/taxFigures", "FinancialSummary/rawTaxSelects",
          true}});
    // The raw benchmarks use the connection during the run, so it can close only after that.
    sqlite3_close(raw);
    return status;
}
