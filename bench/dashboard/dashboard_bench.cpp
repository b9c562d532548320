// The dashboard of one boat in an account of 20 busy charter boats with ten years (2017-2026)
// of records each. Per boat and year: 40 charters (May to October, half booked through a
// platform, with deposits, payments, running costs and cleaning), 150 boat expenses (stored
// categories and free titles left to the keyword rules), 24 company expenses assigned to the
// boat, 100 fuel records (a third priced by litres), 6 engine services with a cost and 200
// completed crew tasks. Per boat once: the 27 documents (expiring from two months ago to nine
// months ahead) and the full medical kit. In all 8,000 charters, 30,000 boat expenses,
// 4,800 company expenses (plus 600 for the company itself), 20,000 fuel records, 1,200
// services and 40,000 task completions.
//
// Measured: the whole dashboard load of one boat (boats, expiry report, tasks with status and
// the yearly financial overview), the overview of one year (its source reads and its
// computation also apart), the tasks with status alone, and the overview of all ten years.
// The load and the one-year overview are also measured in accounts of 80 and 320 such boats
// (the first 20 copied over with new ids and uuids), beside the account of 20: one boat's
// dashboard should cost the same whatever the size of the fleet.

#include "app/maintenance/maintenance_task_records.h"
#include "bench/support/bench_support.h"
#include "bench/support/paired_ratio_reporter.h"
#include "app/account/current_user.h"
#include "app/core/paths.h"
#include "app/dashboard/dashboard_model.h"
#include "app/dashboard/financial_overview.h"
#include "app/maintenance/maintenance_defaults.h"
#include "app/store/database.h"
#include "app/store/account_database.h"
#include "app/store/transaction.h"

#include <QCoreApplication>
#include <QDate>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <type_traits>

namespace {

using namespace pelorin;

// Also the block size of copyBoats, so a larger fleet has to be a multiple of it; main uses 4 * 20
// = 80 and 16 * 20 = 320.
constexpr int kBoats = 20;
constexpr int kFirstYear = 2017;
constexpr int kLastYear = 2026;
constexpr int kChartersPerYear = 40;
constexpr int kBoatExpensesPerYear = 150;
constexpr int kCompanyExpensesPerYear = 24;
constexpr int kFuelRecordsPerYear = 100;
constexpr int kServicesPerYear = 6;
constexpr int kTaskCompletionsPerYear = 200;
// Must lie between 1 and kBoats: those boats are filled directly in each account, so the measured
// boat has the same rows in all three and only the fleet around it grows.
constexpr qint64 kMeasuredBoat = 7;

[[noreturn]] void dashboardAbort(const char* message)
{
    std::fprintf(stderr, "dashboard_bench: %s\n", message);
    std::exit(2);
}

QString dayText(const QDate& day)
{
    return day.toString(Qt::ISODate);
}

QString stampText(const QDate& day)
{
    return day.toString(Qt::ISODate) + QStringLiteral("T10:00:00.000");
}

// A charter in the season with payments as an operator records them: platform bookings keep
// their commission back, direct ones pay a deposit by bank and the rest by bank, card or cash;
// this season's last charters are still partly unpaid.
Row charterRow(QRandomGenerator& random, qint64 boat, int year, int index, const QDate& today)
{
    // Every charter has its own slot of four days, moved by at most one: charter 39 starts on 4 or
    // 5 October. Each lasts until start + 3, so the next may begin on the day the last one ends
    // but not earlier.
    const QDate start = QDate(year, 5, 1).addDays(index * 4 + random.bounded(2));
    const qint64 gross = 250000 + random.bounded(65) * 10000;
    const bool platform = index % 2 == 0;
    const qint64 deposit = gross * 3 / 10;
    // Settled means that the charter ended before today; one that ends today still counts as open.
    // How many are left unpaid therefore depends on the day of the run.
    const bool settled = start.addDays(3) < today;
    // A braced list is evaluated left to right, so the random draws inside it happen in the
    // written order. Moving a field that draws changes the values drawn after it.
    Row row{{"uuid", QStringLiteral("charter-%1-%2-%3").arg(boat).arg(year).arg(index)},
            {"boat_id", boat},
            {"booking_date", dayText(start.addDays(-60 - random.bounded(90)))},
            {"start_date", dayText(start)},
            {"end_date", dayText(start.addDays(3))},
            {"charter_days", 4},
            {"customer_name", QStringLiteral("Customer %1").arg(index)},
            {"departure_port", "Lavrio"},
            {"arrival_port", "Lavrio"},
            {"gross_cents", gross},
            {"supermarket_cents", 15000 + random.bounded(20) * 1000},
            {"diesel_cents", 30000 + random.bounded(50) * 1000},
            {"laundry_cents", 4000 + random.bounded(4) * 1000},
            {"sailor_cents", index % 3 == 0 ? 30000 : 0},
            {"skipper_cents", 50000},
            {"other_cents", random.bounded(5) * 1000},
            {"cleaning_cents", 15000},
            {"cleaning_paid_by", index % 4 == 0 ? "charterer" : "owner"},
            {"created_at", stampText(start.addDays(-60))},
            {"updated_at", stampText(start.addDays(-60))}};
    if (platform) {
        // 15 percent, the same rate as the 1,500 basis points stored beside it: 37,500 of 250,000.
        // Change both together.
        const qint64 commission = gross * 15 / 100;
        row.set("platform_name", "Charter platform");
        row.set("commission_bps", 1500);
        row.set("deposit_method", "platform");
        row.set("deposit_cents", deposit);
        row.set("platform_paid_cents", settled ? gross - deposit : 0);
        // An open booking has its commission withheld only when index is divisible by 4, which is
        // every second platform booking; for the others the column is left out of the insert.
        if (settled || index % 4 == 0)
            row.set("platform_withheld_cents", commission);
    } else {
        row.set("deposit_method", "bank");
        row.set("deposit_cents", deposit);
        // The cash is whatever remains, so the four parts add up to the gross whatever the integer
        // divisions cut off. For 250,000: deposit 75,000, bank 125,000 - 37,500 = 87,500, card
        // 62,500, cash 25,000. An open charter has the deposit alone.
        if (settled) {
            row.set("bank_paid_cents", gross / 2 - deposit / 2);
            row.set("card_paid_cents", gross / 4);
            row.set("cash_paid_cents", gross - deposit - (gross / 2 - deposit / 2) - gross / 4);
        }
    }
    return row;
}

// Writes one boat's rows for one year. All draws come from the one generator passed in, so the
// order of the blocks and the number of draws in each decide what every later boat and year gets.
// Except for the task completions, rows of the running year may be dated after today.
void fillBoatYear(Database& db, QRandomGenerator& random, qint64 boat, int year, const QDate& today,
                  const QStringList& taskKeys)
{
    static const char* const storedCategories[] = {
        "Καρνάγιο",           "Ανταλλακτικά",           "Ηλεκτρολογικά / Μπαταρίες", "Υφαλοχρώματα / Βαφές",
        "Ιστία / Εξαρτισμός", "Καθαρισμός / Πλυντήριο", "Ελλιμενισμός / Μαρίνα",     "Εξοπλισμός καταστρώματος",
    };
    static const char* const freeTitles[] = {
        "Marina berth Alimos", "Diesel top-up",        "Impeller and belts (parts)",
        "Port fees Hydra",     "Insurance instalment", "Provisioning for delivery",
        "Yard haul-out",       "Ανταλλακτικά αντλίας",
    };
    const QString boatUuid = QStringLiteral("boat-%1").arg(boat);
    for (int i = 0; i < kChartersPerYear; ++i)
        db.insert("boat_charters", charterRow(random, boat, year, i, today));
    for (int i = 0; i < kBoatExpensesPerYear; ++i) {
        // Draws 0 to 364, so the date never leaves the year; in a leap year 31 December is not
        // reached.
        const QDate day = QDate(year, 1, 1).addDays(random.bounded(365));
        // Every third expense, 50 of the 150, gets an empty category. Titles and categories repeat
        // every 8 rows and the gap every 3, so each title turns up both with and without a
        // category.
        const bool stored = i % 3 != 0;
        db.insert(
            "boat_finance_expenses",
            Row{{"uuid", QStringLiteral("expense-%1-%2-%3").arg(boat).arg(year).arg(i)},
                {"boat_id", boat},
                {"expense_date", dayText(day)},
                {"title", QString::fromUtf8(freeTitles[i % std::size(freeTitles)])},
                {"category", stored ? QString::fromUtf8(storedCategories[i % std::size(storedCategories)]) : QString()},
                {"amount_cents", 2000 + random.bounded(200) * 500},
                {"created_at", stampText(day)},
                {"updated_at", stampText(day)}});
    }
    for (int i = 0; i < kCompanyExpensesPerYear; ++i) {
        // Two a month: i = 0 falls on 5 January and i = 13 on 15 February. With more than 36 a
        // year the day would become 35, which is no valid date.
        const QDate day(year, i % 12 + 1, 5 + i / 12 * 10);
        db.insert("company_expenses",
                  Row{{"uuid", QStringLiteral("company-%1-%2-%3").arg(boat).arg(year).arg(i)},
                      {"category_code", i % 2 == 0 ? "operations" : "third_party_services"},
                      {"boat_uuid", boatUuid},
                      {"title", i % 2 == 0 ? "Mooring contract instalment" : "Accountant fee"},
                      {"expense_date", dayText(day)},
                      {"amount_cents", 15000 + random.bounded(100) * 1000},
                      {"created_at", stampText(day)},
                      {"updated_at", stampText(day)}});
    }
    for (int i = 0; i < kFuelRecordsPerYear; ++i) {
        // From 1 April to 17 October at the latest, 199 days on. The engine hours below follow the
        // record number, not the drawn date: 0 to 396 within the first year, with the next year
        // starting at 400.
        const QDate day = QDate(year, 4, 1).addDays(random.bounded(200));
        const double liters = 80.0 + random.bounded(300);
        const double price = 1.55 + random.bounded(40) / 100.0;
        Row row{{"boat_id", boat},      {"engine_key", "main"},     {"fuel_date", dayText(day)},
                {"liters", liters},     {"price_per_liter", price}, {"engine_hours", (year - kFirstYear) * 400 + i * 4},
                {"location", "Lavrio"}, {"fuel_type", "diesel"},    {"created_at", stampText(day)}};
        // i = 0, 3, 6 and so on leave total_cost unset, 34 of the 100, so their cost can only come
        // from litres times price.
        if (i % 3 != 0)
            row.set("total_cost", liters * price);
        db.insert("fuel_records", row);
    }
    for (int i = 0; i < kServicesPerYear; ++i) {
        // Months 2, 4 and so on up to 12 for the six services; a seventh would ask for month 14.
        const QDate day(year, 2 + i * 2, 10);
        db.insert("service_history",
                  Row{{"boat_id", boat},
                      {"service_key", i % 2 == 0 ? "engine_oil" : "impeller"},
                      {"service_date", dayText(day)},
                      {"service_hours", (year - kFirstYear) * 400 + i * 60},
                      {"cost", 250.0 + i * 40},
                      {"created_at", stampText(day)}});
    }
    for (int i = 0; i < kTaskCompletionsPerYear; ++i) {
        const QDate day = QDate(year, 4, 1).addDays(i);
        // The days run forward one at a time, so the first one after today ends the loop. Past
        // years get all 200; the running year may get fewer, which also means fewer draws before
        // the boats that follow.
        if (day > today)
            break;
        db.insert("maintenance_log",
                  Row{{"boat_id", boat},
                      {"task_key", taskKeys[random.bounded(int(taskKeys.size()))]},
                      {"completed_at", stampText(day)},
                      {"completed_by", "Skipper"}});
    }
}

void fillDashboardAccount(Database& db)
{
    // A fixed seed, so accounts filled in one run on the same day hold the same first 20 boats.
    QRandomGenerator random(42);
    const QDate today = QDate::currentDate();
    QStringList taskKeys;
    for (const Row& task : MaintenanceDefaults::all())
        taskKeys << task.value("key").toText();
    static const char* const documents[] = {
        "eepsepa",
        "nationality",
        "general_inspection",
        "tonnage_certificate",
        "capacity_confirmation",
        "e_registry",
        "insurance",
        "tepai",
        "clearing_company",
        "shore_maintenance",
        "owner_company_representation",
        "radio_license",
        "liferaft_inspection",
        "life_jackets",
        "life_rings",
        "life_belts",
        "hydrostatic_release",
        "fire_extinguisher_inspection",
        "dry_powder_extinguisher",
        "co2_extinguisher",
        "foam_extinguisher",
        "water_extinguisher",
        "parachute_flares",
        "hand_flares",
        "smoke_signals",
        "epirb_certificate",
        "epirb_battery",
    };
    // Read once before the loop and reused for each boat; ORDER BY id fixes which medicine gets
    // which expiry date.
    const Rows catalogue = db.query(
        "SELECT code, category, name_el, required_quantity FROM medical_catalog ORDER BY id");

    Transaction transaction(db);
    for (qint64 boat = 1; boat <= kBoats; ++boat) {
        // The id and the number in the uuid must agree: company expenses refer to a boat by uuid,
        // and copyBoats computes the copies' uuids from that number.
        db.insert("boats",
                  Row{{"id", boat},
                      {"uuid", QStringLiteral("boat-%1").arg(boat)},
                      {"name", QStringLiteral("Boat %1").arg(boat)},
                      {"created_at", "2016-11-01T10:00:00.000"},
                      {"updated_at", "2016-11-01T10:00:00.000"}});
        int index = 0;
        for (const char* key : documents) {
            // Twelve days apart and shifted by the boat's number. For boat 7 the first document
            // expired 53 days ago, the fifth 5 days ago, the sixth expires in 7 days and the last
            // in 259, so the check after the fill can expect both expired and expiring ones.
            const QDate expiry = today.addDays(-60 + index * 12 + int(boat));
            db.insert("document_records",
                      Row{{"boat_id", boat},
                          {"document_key", key},
                          {"category_id", "documents"},
                          {"enabled", 1},
                          {"issue_date", dayText(expiry.addYears(-1))},
                          {"expiry_date", dayText(expiry)},
                          {"cost", 120.0},
                          {"updated_at", stampText(today)}});
            ++index;
        }
        // Starts again from 0 for the medicines, seven days apart: the first three (-20, -13 and
        // -6 days) have expired and the fourth expires tomorrow.
        index = 0;
        for (const Row& medicine : catalogue) {
            db.insert("medical_items",
                      Row{{"boat_id", boat},
                          {"catalog_code", medicine.value("code")},
                          {"name", medicine.value("name_el")},
                          {"category", medicine.value("category")},
                          {"quantity", medicine.value("required_quantity")},
                          {"expiry_date", dayText(today.addDays(-20 + index * 7))},
                          {"created_at", stampText(today)},
                          {"updated_at", stampText(today)}});
            ++index;
        }
        for (int year = kFirstYear; year <= kLastYear; ++year)
            fillBoatYear(db, random, boat, year, today, taskKeys);
    }
    // The company's own costs, on no boat.
    for (int i = 0; i < 600; ++i) {
        // Sixty a year, five in each month: i = 61 gives 20 February 2018. boat_uuid is not set,
        // which keeps these rows out of copyBoats.
        const QDate day(kFirstYear + i / 60, i % 12 + 1, 20);
        db.insert("company_expenses",
                  Row{{"uuid", QStringLiteral("company-own-%1").arg(i)},
                      {"category_code", "other"},
                      {"title", "Office rent"},
                      {"expense_date", dayText(day)},
                      {"amount_cents", 60000},
                      {"created_at", stampText(day)},
                      {"updated_at", stampText(day)}});
    }
    transaction.commit();
}

// Boats 21 to boats: copies of boats 1 to 20 (every per-boat row), each with new ids and
// uuids, and its company expenses pointing at the copy.
void copyBoats(Database& db, int boats)
{
    // The tables that refer to a boat through boat_id. Another such table written by the fill has
    // to be added here, or the copied boats lack its rows.
    const char* const perBoat[] = {"document_records", "medical_items",   "boat_charters",  "boat_finance_expenses",
                                   "fuel_records",     "service_history", "maintenance_log"};
    Transaction transaction(db);
    // Each pass copies the 20 original boats once more, with offsets 20, 40 and 60 for a fleet of
    // 80. The sources are limited to boats up to 20, so earlier copies are not copied again.
    for (qint64 offset = kBoats; offset < boats; offset += kBoats) {
        db.execute("INSERT INTO boats (id, uuid, name, created_at, updated_at) SELECT id + ?1, 'boat-' || (id + ?1), "
                   "'Boat ' || (id + ?1), created_at, updated_at FROM boats WHERE id <= ?2",
                   {offset, qint64(kBoats)});
        for (const char* table : perBoat) {
            QStringList columns;
            QStringList values;
            // The column list is read from the table, so a column added to it later is copied too.
            // id is left out so that SQLite assigns a new one; boat_id moves by the offset (7
            // becomes 47 at offset 40), and a uuid gets a suffix such as "-copy-40", which differs
            // in each pass.
            for (const QString& column : db.tableColumns(QString::fromLatin1(table))) {
                if (column == QLatin1String("id"))
                    continue;
                columns << column;
                if (column == QLatin1String("boat_id"))
                    values << QStringLiteral("boat_id + ?1");
                else if (column == QLatin1String("uuid"))
                    values << QStringLiteral("CASE WHEN uuid IS NULL THEN NULL ELSE uuid || '-copy-' || ?1 END");
                else
                    values << column;
            }
            db.execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE boat_id <= ?2")
                           .arg(QLatin1String(table), columns.join(QLatin1Char(',')), values.join(QLatin1Char(','))),
                       {offset, qint64(kBoats)});
        }
        QStringList columns;
        QStringList values;
        for (const QString& column : db.tableColumns(QStringLiteral("company_expenses"))) {
            if (column == QLatin1String("id"))
                continue;
            columns << column;
            // substr counts from 1, so position 6 is the first character after "boat-": "boat-7"
            // yields 7 and, at offset 40, "boat-47", the uuid given to the copied boat above.
            if (column == QLatin1String("boat_uuid"))
                values << QStringLiteral("'boat-' || (CAST(substr(boat_uuid, 6) AS INTEGER) + ?1)");
            else if (column == QLatin1String("uuid"))
                values << QStringLiteral("uuid || '-copy-' || ?1");
            else
                values << column;
        }
        db.execute(QStringLiteral("INSERT INTO company_expenses (%1) SELECT %2 FROM company_expenses WHERE boat_uuid "
                                  "IN (SELECT uuid FROM boats WHERE id <= ?2)")
                       .arg(columns.join(QLatin1Char(',')), values.join(QLatin1Char(','))),
                   {offset, qint64(kBoats)});
    }
    transaction.commit();
}

QString fleetAccount(int boats)
{
    return QStringLiteral("fleet-%1").arg(boats);
}

// Changing the signed-in user is what selects the account, so each benchmark calls this before its
// loop and main before each fill.
void useFleetAccount(int boats)
{
    CurrentUser::instance().setSignedIn(fleetAccount(boats), fleetAccount(boats) + QStringLiteral("@example.com"));
}

// One whole load as the screen sees it: the counters and list, then the overview that fills in
// after it.
void loadOnce(QObject& screen, std::optional<FinancialOverview>& overview, AttentionSummary& summary)
{
    // A new model for each load, so nothing that an earlier model held can shorten it.
    DashboardModel model(kMeasuredBoat, &screen);
    bench::resultOf(model.loadDashboard());
    // loadDashboard() may finish before the overview does, so events are processed until that has
    // ended too; the errors are checked only then, when both parts are over.
    while (model.overviewLoading())
        QCoreApplication::processEvents();
    if (model.loadError() || model.overviewError())
        dashboardAbort("the dashboard load failed");
    overview = model.overview();
    summary = model.summary();
}

FinancialOverview overviewOf(int year)
{
    AccountDatabase& service = AccountDatabase::instance();
    // The sources are read first and then moved into the computation, as nothing needs them
    // afterwards. benchOverviewSources and benchOverviewCompute time the two steps apart.
    FinancialOverviewSources sources = bench::resultOf(
        financial_overview::readSources(service, kMeasuredBoat, year, true, true));
    return bench::resultOf(
        financial_overview::compute(service, std::move(sources), kMeasuredBoat, year, QStringLiteral("en")));
}

// Outside any timing: the load must really compute, or the figures measure nothing.
void checkTheLoadComputes()
{
    QObject screen;
    std::optional<FinancialOverview> overview;
    AttentionSummary summary;
    loadOnce(screen, overview, summary);
    if (!overview)
        dashboardAbort("the dashboard load gave no financial overview");
    if (overview->income <= 0 || overview->costs <= 0 || overview->received <= 0)
        dashboardAbort("the financial overview has no income, payments or costs");
    if (summary.items.empty() || summary.expired == 0 || summary.expiring == 0)
        dashboardAbort("the attention list is empty");
    // benchOverviewTenYears goes through all these years, so each one must have figures before it
    // is timed.
    for (int year = kFirstYear; year <= kLastYear; ++year) {
        const FinancialOverview past = overviewOf(year);
        if (past.income <= 0 || past.costs <= 0)
            dashboardAbort("a past year's overview has no income or costs");
    }
}

void benchDashboardLoad(benchmark::State& state, int boats)
{
    useFleetAccount(boats);
    QObject screen;
    std::optional<FinancialOverview> overview;
    AttentionSummary summary;
    for (auto _ : state) {
        loadOnce(screen, overview, summary);
        benchmark::DoNotOptimize(summary.items.data());
    }
    state.counters["items"] = double(summary.items.size());
}

void benchTasksWithStatus(benchmark::State& state)
{
    useFleetAccount(kBoats);
    AccountDatabase& service = AccountDatabase::instance();
    size_t tasks = 0;
    for (auto _ : state)
        tasks = bench::resultOf(MaintenanceTaskRecords::getTasksWithStatus(service, kMeasuredBoat)).size();
    state.counters["tasks"] = double(tasks);
}

void benchOverviewOneYear(benchmark::State& state, int boats)
{
    useFleetAccount(boats);
    for (auto _ : state) {
        const FinancialOverview overview = overviewOf(kLastYear);
        benchmark::DoNotOptimize(overview.net);
    }
}

void benchOverviewSources(benchmark::State& state)
{
    useFleetAccount(kBoats);
    AccountDatabase& service = AccountDatabase::instance();
    size_t rows = 0;
    for (auto _ : state) {
        const FinancialOverviewSources sources = bench::resultOf(
            financial_overview::readSources(service, kMeasuredBoat, kLastYear, true, true));
        rows = sources.charters.size() + sources.boatExpenses.size() + sources.companyExpenses.size()
            + sources.fuelRecords.size();
    }
    state.counters["rows"] = double(rows);
}

void benchOverviewCompute(benchmark::State& state)
{
    useFleetAccount(kBoats);
    AccountDatabase& service = AccountDatabase::instance();
    const FinancialOverviewSources sources = bench::resultOf(
        financial_overview::readSources(service, kMeasuredBoat, kLastYear, true, true));
    for (auto _ : state) {
        // compute() is handed its sources by move, so each pass needs a fresh copy; the copy is
        // made while the clock stands still, and the reads were done before the loop.
        state.PauseTiming();
        FinancialOverviewSources copy = sources;
        state.ResumeTiming();
        const FinancialOverview overview = bench::resultOf(
            financial_overview::compute(service, std::move(copy), kMeasuredBoat, kLastYear, QStringLiteral("en")));
        benchmark::DoNotOptimize(overview.net);
    }
}

// Paging through every year: each year reads its sources again, as picking a year does.
void benchOverviewTenYears(benchmark::State& state)
{
    useFleetAccount(kBoats);
    for (auto _ : state) {
        for (int year = kFirstYear; year <= kLastYear; ++year) {
            const FinancialOverview overview = overviewOf(year);
            benchmark::DoNotOptimize(overview.net);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bench::BenchAccount account;
    // A fresh child measures over the accounts filled here and prepares nothing.
    if (!bench::isFreshChild()) {
        // Each size has an account of its own, filled in full, so none depends on another; the
        // check runs on the account just filled, while it is still the current one.
        for (const int boats : {kBoats, 4 * kBoats, 16 * kBoats}) {
            useFleetAccount(boats);
            fillDashboardAccount(account.database());
            if (boats > kBoats)
                copyBoats(account.database(), boats);
            checkTheLoadComputes();
        }
    }

    const auto ms = benchmark::kMillisecond;
    for (const int boats : {kBoats, 4 * kBoats, 16 * kBoats}) {
        // The fleet size becomes part of the name, for instance "Dashboard/load/80boats", and the
        // pairs at the end must spell it the same way.
        benchmark::RegisterBenchmark(QStringLiteral("Dashboard/load/%1boats").arg(boats).toStdString().c_str(),
                                     benchDashboardLoad, boats)
            ->Unit(ms);
        benchmark::RegisterBenchmark(QStringLiteral("Overview/oneYear/%1boats").arg(boats).toStdString().c_str(),
                                     benchOverviewOneYear, boats)
            ->Unit(ms);
    }
    // These four run on the account of 20 boats only and belong to no pair.
    benchmark::RegisterBenchmark("Dashboard/tasksWithStatus", benchTasksWithStatus)->Unit(ms);
    benchmark::RegisterBenchmark("Overview/readSources", benchOverviewSources)->Unit(ms);
    benchmark::RegisterBenchmark("Overview/compute", benchOverviewCompute)->Unit(ms);
    benchmark::RegisterBenchmark("Overview/tenYears", benchOverviewTenYears)->Unit(ms);

    // The 20-boat account is the divisor each time: a ratio near 1 shows that the cost does not
    // grow with the fleet.
    return bench::runPairedBenchmarks(
        argc, argv,
        {{"load, 80 / 20 boats", "Dashboard/load/80boats", "Dashboard/load/20boats", true},
         {"load, 320 / 20 boats (goal <= 1.15)", "Dashboard/load/320boats", "Dashboard/load/20boats", true},
         {"one-year overview, 80 / 20 boats", "Overview/oneYear/80boats", "Overview/oneYear/20boats", true},
         {"one-year overview, 320 / 20 boats (goal <= 1.15)", "Overview/oneYear/320boats", "Overview/oneYear/20boats",
          true}});
}
