// The company expenses overview of one company with 20,000 expenses over ten years (2017-2026),
// 40,000 payments (two per expense, every tenth of them cancelled) and 1,000 vehicle cost rows
// (ten company vans with 100 costly services each).
//
// Measured: the screen's overview load followed by the overview drawn with no filter and with
// a year, a group and a status chosen; the load alone; and beside them the same SELECTs stepped
// through the SQLite C API, every value read where SQLite keeps it.

#include "app/companies/company_expense_overview.h"
#include "app/companies/company_expenses_load.h"
#include "app/companies/company_store.h"
#include "app/store/database.h"
#include "app/store/schema_finance_tables.h"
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

// main compares the loaded row counts with these constants exactly, so a new size is set here, not
// in the fill loops.
constexpr int kExpenses = 20000;
constexpr int kVans = 10;
constexpr int kServicesPerVan = 100;
constexpr const char* kCompanyBenchStamp = "2016-11-01T10:00:00.000Z";
// The fill picks a code with i % 8, so the array needs at least eight entries; each code then gets
// 2,500 expenses. "taxes" must stay among them for the group filter in drawOverviews to match
// rows.
const char* const kCompanyBenchCodes[] = {"taxes",         "professional_fees", "third_party_services",
                                          "finance_costs", "personnel",         "other",
                                          "registry",      "operations"};

[[noreturn]] void companyBenchAbort(const char* message)
{
    std::fprintf(stderr, "company_expenses_bench: %s\n", message);
    std::exit(2);
}

// Turns a running number into an ISO date by counting days from 1 January 2017 and wrapping after
// 3,650: 0 gives 2017-01-01, 3649 gives 2026-12-29 and 3650 is 2017-01-01 again. The wrap keeps
// every date inside the ten years.
QString companyBenchDay(int i)
{
    return QDate(2017, 1, 1).addDays(i % 3650).toString(Qt::ISODate);
}

void fillCompanyAccount(Database& db)
{
    const qint64 company = CompanyStore::insert(db, {{"name", "Aegean Charters"}});
    SchemaFinanceTables::createCompanyExpenseAssignmentsTable(db);
    SchemaFinanceTables::ensurePersonalVehicleTables(db);
    // One transaction holds all 81,010 inserts, so SQLite commits once instead of after each row.
    Transaction transaction(db);
    for (int i = 0; i < kExpenses; ++i) {
        const QString uuid = QStringLiteral("expense-%1").arg(i);
        // Spreads the amounts from 5,000 to 44,900 cents without a random source: i = 1 gives 7919
        // % 400 = 319, hence 36,900. Because 7919 and 400 share no factor, 400 expenses in a row
        // get 400 different amounts.
        const qint64 amount = 5000 + (i * 7919 % 400) * 100;
        db.insert("company_expenses",
                  Row{{"uuid", uuid},
                      {"category_code", kCompanyBenchCodes[i % 8]},
                      {"subcategory_code", i % 3 == 0 ? SqlValue("accountant") : SqlValue()},
                      {"title", QStringLiteral("Invoice %1").arg(i)},
                      {"description", "Monthly fee"},
                      {"expense_date", companyBenchDay(i)},
                      {"amount_cents", amount},
                      {"recurrence", "none"},
                      {"created_at", kCompanyBenchStamp},
                      {"updated_at", kCompanyBenchStamp}});
        db.insert("company_expense_assignments", Row{{"expense_uuid", uuid}, {"company_id", company}});
        for (int p = 0; p < 2; ++p) {
            // Numbers the payments 0 to 39,999 across all expenses. A cancelled one is the first
            // payment of an expense whose i is a multiple of 5: i = 5 has payments 10 and 11, and
            // only 10 is cancelled. Each payment is a quarter of the amount, so what stays
            // uncancelled covers a half or a quarter and no expense is paid in full.
            const int n = i * 2 + p;
            db.insert("company_expense_payments",
                      Row{{"uuid", QStringLiteral("payment-%1").arg(n)},
                          {"expense_uuid", uuid},
                          {"payment_date", companyBenchDay(i + 10)},
                          {"amount_cents", amount / 4},
                          {"payment_method", "bank"},
                          {"cancelled_at", n % 10 == 0 ? SqlValue(kCompanyBenchStamp) : SqlValue()},
                          {"created_at", kCompanyBenchStamp},
                          {"updated_at", kCompanyBenchStamp}});
        }
    }
    for (int v = 1; v <= kVans; ++v) {
        db.insert("personal_vehicles",
                  Row{{"id", qint64(v)},
                      {"type", "Van"},
                      {"make", "Ford"},
                      {"model", "Transit"},
                      {"registration", QStringLiteral("ΙΚΧ-%1").arg(1000 + v)},
                      {"owner_company_id", company}});
        for (int s = 0; s < kServicesPerVan; ++s)
            db.insert("personal_vehicle_services",
                      Row{{"vehicle_id", qint64(v)},
                          {"service_date", companyBenchDay(s * 30)},
                          {"description", "Service"},
                          {"cost", 120.5 + s},
                          {"payment_status", s % 2 == 0 ? "paid" : "unpaid"}});
    }
    // The raw connection opened in main is a second one to the same file and sees only committed
    // rows.
    transaction.commit();
}

// Company 1 is the one that fillCompanyAccount is expected to insert; the first SELECT in
// rawSelects binds the same id, so both read the same expenses.
CompanyOverviewData loadOverview()
{
    return bench::resultOf(CompanyExpensesLoad::overview(1));
}

// The overview as drawn with no filter, then with a year, a group and a status chosen.
qint64 drawOverviews(const CompanyOverviewData& data)
{
    qint64 sum = 0;
    CompanyOverviewFilters filters;
    // The filters live outside the loop and add up: step 1 sets the year, step 2 keeps it and adds
    // the group, step 3 has all three.
    for (int step = 0; step < 4; ++step) {
        if (step == 1)
            filters.year = QStringLiteral("2022");
        if (step == 2)
            filters.category = QStringLiteral("taxes");
        if (step == 3)
            filters.status = QStringLiteral("partial");
        const CompanyOverview view = CompanyExpenseOverview::derive(data, filters, 2026, QStringLiteral("el"));
        // Adding values from each view makes the result depend on all four passes; main also
        // treats a sum of 0 as a failed fill.
        sum += view.totals.total() + qint64(view.expenses.size()) + view.yearOptions.size();
    }
    return sum;
}

// One of the load's SELECTs, every value read as the load reads it; bound when it has a parameter.
void stepOnly(sqlite3* db, const char* sql, qint64 parameter = 0)
{
    // A parameter of 0 means that the statement has none, so 0 itself cannot be bound; the ids
    // passed here start at 1.
    const qint64 seen = parameter != 0 ? bench::selectAndRead(db, sql, {parameter}) : bench::selectAndRead(db, sql);
    benchmark::DoNotOptimize(seen);
}

// The baseline that both ratios in main divide by. It has to ask the same questions as the load,
// so a change to the load's SELECTs belongs here too.
void rawSelects(sqlite3* db)
{
    stepOnly(db,
             "SELECT e.uuid, e.category_code, e.subcategory_code, e.title, e.expense_date, e.amount_cents "
             "FROM company_expenses e JOIN company_expense_assignments a ON a.expense_uuid = e.uuid "
             "WHERE a.company_id = ? ORDER BY e.expense_date DESC, e.id DESC",
             1);
    stepOnly(db,
             "SELECT COUNT(*) FROM company_expenses e WHERE NOT EXISTS "
             "(SELECT 1 FROM company_expense_assignments a WHERE a.expense_uuid = e.uuid)");
    stepOnly(db, "SELECT * FROM company_expense_categories ORDER BY name_el COLLATE NOCASE ASC");
    // Not limited to one company: it steps through all 36,000 uncancelled payments of the 40,000.
    stepOnly(db, "SELECT expense_uuid, amount_cents FROM company_expense_payments WHERE cancelled_at IS NULL");
    // The vehicle costs' checks, as the load asks them: the table, its columns, the two others.
    const QByteArray tableThere = "SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?";
    benchmark::DoNotOptimize(bench::selectAndReadWithText(db, tableThere, "personal_vehicles"));
    benchmark::DoNotOptimize(
        bench::selectAndReadWithText(db, "SELECT name FROM pragma_table_info(?)", "personal_vehicles"));
    benchmark::DoNotOptimize(bench::selectAndReadWithText(db, tableThere, "personal_vehicle_services"));
    benchmark::DoNotOptimize(bench::selectAndReadWithText(db, tableThere, "personal_vehicle_obligations"));
    stepOnly(db, "SELECT * FROM personal_vehicles WHERE owner_company_id IS NOT NULL");
    // Two statements for each van, twenty in all. The fill adds no obligations, so the second one
    // measures an empty lookup.
    for (qint64 van = 1; van <= kVans; ++van) {
        stepOnly(db, "SELECT * FROM personal_vehicle_services WHERE vehicle_id = ?", van);
        stepOnly(db, "SELECT * FROM personal_vehicle_obligations WHERE vehicle_id = ?", van);
    }
}

void benchLoadAndDraw(benchmark::State& state)
{
    for (auto _ : state) {
        const CompanyOverviewData data = loadOverview();
        benchmark::DoNotOptimize(drawOverviews(data));
    }
}

void benchLoad(benchmark::State& state)
{
    size_t rows = 0;
    for (auto _ : state) {
        const CompanyOverviewData data = loadOverview();
        // Overwritten on each pass, so the counter shows the rows of one load (21,000), not a sum.
        rows = data.expenses.size() + data.vehicleExpenses.size();
    }
    state.counters["rows"] = double(rows);
}

void benchDraw(benchmark::State& state, const CompanyOverviewData* data)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(drawOverviews(*data));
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
    CompanyOverviewData data;
    // A fresh child measures over the account filled here and prepares nothing.
    if (!bench::isFreshChild()) {
        fillCompanyAccount(account.database());
        data = loadOverview();
        // Checked before any timing: exactly 20,000 expenses and 10 * 100 = 1,000 vehicle costs
        // must come back, since a load that misses rows would look fast.
        if (data.expenses.size() != size_t(kExpenses) || data.vehicleExpenses.size() != size_t(kVans * kServicesPerVan)
            || drawOverviews(data) == 0)
            companyBenchAbort("the overview loaded nothing to count");
    }
    // A separate read-only connection, so the baseline passes through none of Database's code.
    // SQLite expects the path in UTF-8, and the temporary byte array lives until the call returns.
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(account.database().path().toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr)
        != SQLITE_OK)
        companyBenchAbort("the account file did not open");

    benchmark::RegisterBenchmark("CompanyExpenses/loadAndDraw", benchLoadAndDraw)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("CompanyExpenses/load", benchLoad)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("CompanyExpenses/drawFourOverviews", benchDraw, &data)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("CompanyExpenses/rawSelects", benchRawSelects, raw)->Unit(benchmark::kMillisecond);
    const int status = bench::runPairedBenchmarks(
        argc, argv,
        {{"load and draw / raw SELECTs (goal <= 2)", "CompanyExpenses/loadAndDraw", "CompanyExpenses/rawSelects", true},
         {"load / raw SELECTs", "CompanyExpenses/load", "CompanyExpenses/rawSelects", true}});
    // Closed only after the run, since benchRawSelects uses this pointer until then.
    sqlite3_close(raw);
    return status;
}
