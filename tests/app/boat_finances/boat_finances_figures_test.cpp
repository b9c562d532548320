/*
 * Checks the arithmetic of the boat finances page: money texts, yearly totals, the yearly charter
 * target and the three-year compliance window. The bff helpers build the rows by hand, and bffData
 * adds the charter checks and the index the load would have made. BoatFinancesFigures::compute
 * then works from that data, a selection of boat, year and receipt filter, and a time passed in,
 * so results do not depend on the day of the run. The overview test adds further tables after
 * bffData and therefore indexes again before computing.
 */
#include "app/boat_finances/boat_finances_figures.h"

#include "app/boat_finances/boat_finances_load.h"
#include "app/core/errors.h"
#include "app/finance/boat_finances_money.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>
#include <functional>
#include <limits>

using namespace pelorin;

namespace {

// Boat row, charters and selection have to share this id for a charter to count. Rows with boat_id
// 8 or 99 stand for other boats.
constexpr qint64 kBoat = 7;

// extra is applied last, so it can replace a default as well as add a column. Company expenses
// find the boat by the uuid boat-7, the other tables by its id or through a charter.
Boat bffBoat(Row extra = {})
{
    Row row{{"id", kBoat},
            {"name", "Thalassa"},
            {"uuid", "boat-7"},
            {"created_at", "2024-01-01T10:00:00.000Z"},
            {"updated_at", "2024-01-01T10:00:00.000Z"}};
    for (const auto& [column, value] : extra)
        row.set(column, value);
    return Boat::fromMap(row);
}

// The end date equals the start date, and the length used by the figures comes from charter_days.
// A case that sets 20 days counts as 20 even though both dates stay the same.
Row bffCharter(const char* uuid, const char* start, Row extra = {})
{
    Row row{{"uuid", uuid}, {"boat_id", kBoat}, {"start_date", start}, {"end_date", start}, {"charter_days", 1}};
    for (const auto& [column, value] : extra)
        row.set(column, value);
    return row;
}

// A loaded page with one boat; charters are checked as the load checks them.
BoatFinancesData bffData(Rows charters = {}, Boat boat = bffBoat())
{
    BoatFinancesData data;
    data.boats.push_back(std::move(boat));
    data.charters = std::move(charters);
    // charterChecks runs parallel to charters, one check for each row in the same order, so both
    // lists have to be filled together.
    for (const Row& charter : data.charters)
        data.charterChecks.push_back(BoatFinancesLoad::check(charter));
    data.fuelByBoat[kBoat] = {};
    BoatFinancesLoad::index(data);
    return data;
}

// The default year 2024 is already over at the fixed time of June 2025. The filter all lets every
// receipt type through; invoice or receipt narrows the boat's own expenses.
BoatFinancesSelection bffSelection(int year = 2024, const char* filter = "all")
{
    BoatFinancesSelection selection;
    selection.boatId = kBoat;
    selection.year = year;
    selection.receiptFilter = QString::fromLatin1(filter);
    return selection;
}

// Local time pinned to Athens; "now" is a June day of 2025 unless a case says otherwise.
class BoatFinancesFiguresTest : public test::TestEnvironment {
protected:
    void SetUp() override
    {
        TestEnvironment::SetUp();
        pinTimeZone();
    }
    // Noon keeps these times well away from the change of day. The cases that test midnight itself
    // build their own QDateTime.
    static QDateTime at(int year, int month, int day) { return QDateTime(QDate(year, month, day), QTime(12, 0)); }
    BoatFinancesFigures figures(const BoatFinancesData& data, const BoatFinancesSelection& selection = bffSelection())
    {
        return BoatFinancesFigures::compute(data, selection, at(2025, 6, 1));
    }
};

} // namespace

TEST_F(BoatFinancesFiguresTest, MoneyTextsAndRowAmounts)
{
    struct MoneyCase {
        qint64 hundredths;
        const char* text;
    };
    // Amounts are hundredths, written with a decimal comma, two decimals and no thousands
    // separator, so 5 becomes 0,05 €. The smallest qint64 has no positive counterpart: negating it
    // in that type would overflow, and this case guards the formatting against such a step.
    for (const MoneyCase c : {MoneyCase{5, "0,05 €"},
                              {-250, "-2,50 €"},
                              {123450, "1234,50 €"},
                              {0, "0,00 €"},
                              {100000000, "1000000,00 €"},
                              {std::numeric_limits<qint64>::min(), "-92233720368547758,08 €"}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(BoatFinancesMoney::money(c.hundredths), QString::fromUtf8(c.text));
    }
    // A fraction is cut toward zero, not rounded: 1999.9 gives 1999 and -1999.9 gives -1999. A
    // missing column counts as 0.
    EXPECT_EQ(BoatFinancesMoney::cents(Row{{"a", 1999.9}}, "a"), 1999);
    EXPECT_EQ(BoatFinancesMoney::cents(Row{{"a", -1999.9}}, "a"), -1999);
    EXPECT_EQ(BoatFinancesMoney::cents(Row{}, "a"), 0);
    // A number too large for the range, a NaN and a text, even one that reads as a number, have to
    // throw an error naming the column. ADD_FAILURE is reached when nothing was thrown.
    for (const SqlValue& bad : {SqlValue(1e300), SqlValue(std::numeric_limits<double>::quiet_NaN()), SqlValue("12")}) {
        try {
            BoatFinancesMoney::cents(Row{{"a", bad}}, "a");
            ADD_FAILURE() << "accepted";
        } catch (const FormatError& error) {
            EXPECT_EQ(error.text(), QStringLiteral("Invalid amount: a"));
        }
    }
    // Cleaning is a cost of the boat when the owner paid it: 100 + 5000 is 5100. Paid by the
    // charterer it adds nothing, which leaves 100.
    const Row owner{{"supermarket_cents", 100}, {"cleaning_cents", 5000}, {"cleaning_paid_by", "owner"}};
    Row charterer = owner;
    charterer.set("cleaning_paid_by", "charterer");
    EXPECT_EQ(BoatFinancesMoney::costs(owner), 5100);
    EXPECT_EQ(BoatFinancesMoney::costs(charterer), 100);
    EXPECT_EQ(BoatFinancesMoney::cleaningCost(charterer), 0);
}

TEST_F(BoatFinancesFiguresTest, OverviewCardsFilterAndRefuels)
{
    // Most tables here mix rows that count for boat 7 in 2024 with one that does not: another
    // year, another boat, a NULL date, or a receipt of a charter from another year. c-1 does not
    // say who paid the cleaning, and its 5000 still counts as a cost.
    BoatFinancesData data = bffData(
        {bffCharter("c-1", "2024-06-01",
                    {{"gross_cents", 100000},
                     {"platform_withheld_cents", 10000},
                     {"other_cents", 15000},
                     {"cleaning_cents", 5000},
                     {"deposit_cents", 60000}}),
         bffCharter("c-2", "2023-06-01", {{"gross_cents", 999}}),
         bffCharter("c-3", "2024-07-01",
                    {{"gross_cents", 200}, {"cleaning_cents", 700}, {"cleaning_paid_by", "charterer"}})});
    data.expenses = {
        Row{{"boat_id", kBoat}, {"expense_date", "2024-03-01"}, {"receipt_type", "invoice"}, {"amount_cents", 3000}},
        Row{{"boat_id", kBoat}, {"expense_date", "2024-02-01"}, {"receipt_type", "receipt"}, {"amount_cents", 500}},
        Row{{"boat_id", 8}, {"expense_date", "2024-02-01"}, {"receipt_type", "invoice"}, {"amount_cents", 111}}};
    data.companyExpenses = {Row{{"boat_uuid", "boat-7"}, {"expense_date", "2024-05-05"}, {"amount_cents", 1000}},
                            Row{{"boat_uuid", "boat-8"}, {"expense_date", "2024-05-05"}, {"amount_cents", 99}}};
    // Service costs are whole currency units with decimals, unlike the _cents columns. 12.345
    // becomes 1235 hundredths, so it is rounded where cents() would cut. The row without a date
    // belongs to no year and is left out.
    data.serviceHistory = {Row{{"boat_id", kBoat}, {"service_date", "2024-04-04"}, {"cost", 12.345}},
                           Row{{"boat_id", kBoat}, {"service_date", SqlValue()}, {"cost", 50.0}}};
    data.extraReceipts = {Row{{"charter_uuid", "c-1"}, {"amount_cents", 2500}},
                          Row{{"charter_uuid", "c-2"}, {"amount_cents", 9}}};
    // Without a total the cost is litres times price: 40 * 1.85 is 74.00, or 7400, and the NULL
    // fuel type goes to diesel. The gasoline row has a total, so 20.005 rounds to 2001 and its
    // litres play no part.
    data.fuelByBoat[kBoat] = {
        Row{{"fuel_date", "2024-05-01"}, {"fuel_type", SqlValue()}, {"liters", 40.0}, {"price_per_liter", 1.85}},
        Row{{"fuel_date", "2024-05-02"}, {"fuel_type", "gasoline"}, {"total_cost", 20.005}, {"liters", 9.0}},
        Row{{"fuel_date", "2023-05-02"}, {"fuel_type", "diesel"}, {"total_cost", 500.0}}};
    // bffData built its index before these tables were filled, so it has to be built again to take
    // them in.
    BoatFinancesLoad::index(data);

    const BoatFinancesFigures all = figures(data);
    const FinanceOverview& o = all.overview;
    EXPECT_EQ(o.gross, 100200);
    EXPECT_EQ(o.commission, 10000);
    // From c-1 come 15000 of other costs and 5000 of cleaning; the 700 of c-3 was paid by the
    // charterer.
    EXPECT_EQ(o.directCosts, 20000) << "cleaning paid by the charterer is left out";
    EXPECT_EQ(o.boatExpenses, 3500);
    EXPECT_EQ(o.companyExpenses, 1000);
    EXPECT_EQ(o.services, 1235);
    EXPECT_EQ(o.received, 60000);
    EXPECT_EQ(o.cashInHand, 2500);
    // Worked out, net is 64465 and expenses below are 25735. Commission lowers the net but is not
    // part of expenses, and the 7400 and 2001 of fuel appear in neither.
    EXPECT_EQ(o.net, 100200 - 10000 - 20000 - 3500 - 1000 - 1235) << "refuels are never deducted";
    EXPECT_EQ(o.expenses, 20000 + 3500 + 1000 + 1235);
    // 60000 received less 2500 of extra receipts is 57500. The customer balance is gross less
    // received: 100200 - 60000 is 40200.
    EXPECT_EQ(o.receivedInHand, 57500);
    EXPECT_EQ(o.customerBalance, 40200);
    EXPECT_EQ(o.breakdown[FinanceOverview::Diesel], 7400);
    EXPECT_EQ(o.breakdown[FinanceOverview::Gasoline], 2001);
    EXPECT_EQ(o.breakdown[FinanceOverview::Cleaning], 5000);
    EXPECT_EQ(o.breakdown[FinanceOverview::Other], 15000);
    ASSERT_EQ(all.yearCharters.size(), 2u);
    ASSERT_EQ(all.yearExpenses.size(), 2u);

    // The card of gross 1000, commission 100, costs 200 and 600 received.
    const CharterCheck::Money& card = *all.yearCharters.front().money;
    // net is 1000 - 100 - 200 = 700. ownerNet starts from the money received instead of the gross:
    // 600 - 100 - 200 = 300. The customer still owes 1000 - 600 = 400.
    EXPECT_EQ(BoatFinancesMoney::money(card.net()), QStringLiteral("700,00 €"));
    EXPECT_EQ(BoatFinancesMoney::money(card.ownerNet()), QStringLiteral("300,00 €"));
    EXPECT_EQ(BoatFinancesMoney::money(card.customerBalance()), QStringLiteral("400,00 €"));

    // The filter drops the 500 receipt from the boat's expenses, so total expenses fall and net
    // rises by exactly that amount. Company expenses and services are not filtered.
    const BoatFinancesFigures invoices = figures(data, bffSelection(2024, "invoice"));
    EXPECT_EQ(invoices.overview.boatExpenses, 3000);
    EXPECT_EQ(invoices.overview.expenses, o.expenses - 500);
    EXPECT_EQ(invoices.overview.net, o.net + 500);
    EXPECT_EQ(invoices.yearExpenses.size(), 1u);
    EXPECT_TRUE(figures(data, bffSelection(2024, "receipt")).yearExpenses.size() == 1u);

    // A year with refuels only: the breakdown shows them while every other figure stays 0.
    BoatFinancesData fuelOnly = bffData();
    fuelOnly.fuelByBoat[kBoat] = data.fuelByBoat[kBoat];
    // Binding the reference to a member of the temporary result keeps the whole result alive until
    // the end of the test.
    const FinanceOverview& fuel = figures(fuelOnly).overview;
    EXPECT_EQ(fuel.breakdown[FinanceOverview::Diesel], 7400);
    EXPECT_EQ(fuel.gross + fuel.directCosts + fuel.expenses + fuel.net, 0);
}

TEST_F(BoatFinancesFiguresTest, RejectedChartersAreLeftOutAndMarked)
{
    const qint64 max = std::numeric_limits<qint64>::max();
    // The order of the rows matters, because gross is added up row by row. After 100 from negative
    // and 100 from ok, big-1 brings the sum to exactly the largest qint64, and the single cent of
    // big-2 no longer fits. The check also refuses the fraction in 1500.5, which cents() would
    // simply cut.
    const BoatFinancesData data = bffData(
        {bffCharter("bad", "2024-06-01", {{"gross_cents", 1500.5}}),
         bffCharter("negative", "2024-06-02", {{"gross_cents", 100}, {"charter_days", -1}}),
         bffCharter("ok", "2024-06-03", {{"gross_cents", 100}}),
         bffCharter("big-1", "2024-06-04", {{"gross_cents", max - 200}, {"charter_days", 2}}),
         bffCharter("big-2", "2024-06-05", {{"gross_cents", 1}})});
    const BoatFinancesFigures f = figures(data);
    ASSERT_EQ(f.yearCharters.size(), 5u);
    EXPECT_FALSE(f.yearCharters[0].money);
    EXPECT_EQ(f.yearCharters[0].error, QStringLiteral("Invalid amount: gross_cents"));
    EXPECT_TRUE(f.yearCharters[1].money) << "its money is sound";
    EXPECT_EQ(f.yearCharters[1].error, QStringLiteral("Bad state: Negative charter duration"));
    EXPECT_TRUE(f.yearCharters[3].money);
    EXPECT_FALSE(f.yearCharters[4].money) << "the row that would carry the gross past the range is left out";
    EXPECT_EQ(f.yearCharters[4].error, QStringLiteral("Invalid amount: gross_cents"));
    EXPECT_EQ(f.overview.gross, max);
    // Money is left out for bad and big-2. The negative row loses its duration but keeps its
    // money, so the number of charters left out below is 3, while charterCount still covers all 5.
    EXPECT_EQ(f.moneyLeftOut, 2);
    EXPECT_EQ(f.charterCount, 5);
    // The hours of bad, ok, big-1 and big-2. Rows without usable money still add their time, and
    // the negative duration adds none.
    EXPECT_EQ(f.totalHours, 24 + 24 + 48 + 24);
    EXPECT_EQ(f.chartersLeftOut, 3);
}

TEST_F(BoatFinancesFiguresTest, AnnualTarget)
{
    struct TargetCase {
        const char* name;
        // nullopt means that no configuration row exists at all, which is different from a row
        // whose target is NULL.
        std::optional<Row> config;
        int year;
        int charterDays; // one charter of that many days in the year
        qint64 target;
        AnnualCharterTarget::Status status;
    };
    using S = AnnualCharterTarget::Status;
    // The target is the year's number in the JSON, else the stored default, else 20; broken JSON
    // or an entry that is text falls through to the next of these. A target that is reached is
    // Achieved even while the year is running. Otherwise the year decides, seen from June 2025:
    // 2024 is NotAchieved, 2025 InProgress and 2026 FutureYear.
    const TargetCase cases[] = {
        {"no configuration row", std::nullopt, 2025, 3, 20, S::InProgress},
        {"stored default", Row{{"annual_charter_target_days", 30}}, 2025, 3, 30, S::InProgress},
        {"the year's entry wins",
         Row{{"annual_charter_target_days", 30}, {"annual_charter_targets_json", "{\"2025\": 3}"}}, 2025, 3, 3,
         S::Achieved},
        {"another year's entry does not",
         Row{{"annual_charter_target_days", 30}, {"annual_charter_targets_json", "{\"2024\": 3}"}}, 2025, 3, 30,
         S::InProgress},
        {"invalid JSON ignored", Row{{"annual_charter_target_days", 30}, {"annual_charter_targets_json", "{2025: 3"}},
         2025, 3, 30, S::InProgress},
        {"a text entry ignored", Row{{"annual_charter_targets_json", "{\"2025\": \"3\"}"}}, 2025, 3, 20, S::InProgress},
        {"NULL default", Row{{"annual_charter_target_days", SqlValue()}}, 2025, 0, 20, S::InProgress},
        {"past year", std::nullopt, 2024, 19, 20, S::NotAchieved},
        {"future year", std::nullopt, 2026, 0, 20, S::FutureYear},
        {"exactly the target", std::nullopt, 2024, 20, 20, S::Achieved},
    };
    for (const TargetCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString start = QStringLiteral("%1-04-01").arg(c.year);
        BoatFinancesData data = bffData(
            {bffCharter("c", start.toUtf8().constData(), {{"charter_days", c.charterDays}})});
        if (c.config) {
            Row config = *c.config;
            config.set("boat_id", kBoat);
            // Another boat's row comes first with a target of 1, so a lookup that ignores boat_id
            // would give a wrong target.
            data.configs = {Row{{"boat_id", 99}, {"annual_charter_target_days", 1}}, config};
        }
        const AnnualCharterTarget target = figures(data, bffSelection(c.year)).target;
        EXPECT_EQ(target.targetDays, c.target);
        EXPECT_EQ(target.status, c.status);
        EXPECT_EQ(target.yearDays, c.charterDays);
        EXPECT_EQ(target.yearHours, c.charterDays * 24);
        if (c.status == S::Achieved) {
            EXPECT_EQ(target.progress, 1.0);
        }
    }
}

TEST_F(BoatFinancesFiguresTest, ThreeYearCompliance)
{
    using Window = std::optional<std::pair<QDate, QDate>>;
    // A null pointer stands for a boat with no registry date.
    const auto window = [](const char* date, QDateTime now) {
        return BoatFinancesFigures::complianceWindow(date ? std::optional<QString>(date) : std::nullopt, now);
    };
    // Windows follow one another in steps of three years from the registry date: 2020, 2023, 2026.
    // June 2025 falls in the second. The change comes at midnight on the anniversary, so 00:00 on
    // 10 March 2023 is in the new window and 23:59 the day before is still in the old one.
    EXPECT_EQ(window("2020-03-10", at(2025, 6, 1)), Window(std::make_pair(QDate(2023, 3, 10), QDate(2026, 3, 10))));
    EXPECT_EQ(window("2020-03-10", QDateTime(QDate(2023, 3, 10), QTime(0, 0))),
              Window(std::make_pair(QDate(2023, 3, 10), QDate(2026, 3, 10))));
    EXPECT_EQ(window("2020-03-10", QDateTime(QDate(2023, 3, 9), QTime(23, 59))),
              Window(std::make_pair(QDate(2020, 3, 10), QDate(2023, 3, 10))));
    // 29 February 2023 does not exist: the window ends on 1 March and steps on from there.
    EXPECT_EQ(window("2020-02-29", at(2025, 6, 1)), Window(std::make_pair(QDate(2023, 3, 1), QDate(2026, 3, 1))));
    // There is no window when the registry date lies after the current day, is missing, or is not
    // written year first.
    EXPECT_EQ(window("2025-06-02", at(2025, 6, 1)), Window());
    EXPECT_EQ(window(nullptr, at(2025, 6, 1)), Window());
    EXPECT_EQ(window("10/03/2020", at(2025, 6, 1)), Window());

    struct LegalCase {
        const char* name;
        Row answers;
        std::optional<qint64> base;
    };
    // A yes to traditional gives 25 and a yes to wooden gives 50, even where another answer is
    // missing. Otherwise both have to be answered no before the crew counts, with 75 for yes and
    // 105 for no. A gap on the way there leaves the target open instead of being read as no.
    const LegalCase legal[] = {
        {"traditional whatever the crew", Row{{"traditional_certified", 1}, {"crew_required", 0}}, 25},
        {"wooden", Row{{"qualifying_wooden", 1}}, 50},
        {"crewed", Row{{"traditional_certified", 0}, {"qualifying_wooden", 0}, {"crew_required", 1}}, 75},
        {"neither", Row{{"traditional_certified", 0}, {"qualifying_wooden", 0}, {"crew_required", 0}}, 105},
        {"crew unanswered", Row{{"traditional_certified", 0}, {"qualifying_wooden", 0}}, std::nullopt},
        {"traditional unanswered", Row{{"qualifying_wooden", 0}, {"crew_required", 1}}, std::nullopt},
    };
    for (const LegalCase& c : legal) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BoatFinancesFigures::baseTargetDays(bffBoat(c.answers)), c.base);
    }
    // The results fit cuts of 10, 20 and 15 percent at 12, 25 and 15 years, rounded to the nearest
    // day: 94.5 becomes 95 and 89.25 becomes 89. At 4 years there is no cut.
    EXPECT_EQ(BoatFinancesFigures::reducedTargetDays(105, 12), 95);
    EXPECT_EQ(BoatFinancesFigures::reducedTargetDays(75, 25), 60);
    EXPECT_EQ(BoatFinancesFigures::reducedTargetDays(50, 4), 50);
    EXPECT_EQ(BoatFinancesFigures::reducedTargetDays(105, 15), 89);

    // Charters inside the window count; one before it and private use do not.
    const Boat boat = bffBoat({{"e_registry_date", "2020-03-10"},
                               {"construction_year", 2014},
                               {"traditional_certified", 0},
                               {"qualifying_wooden", 0},
                               {"crew_required", 0}});
    // The first day of the window belongs to it, so 10 March 2023 counts and 9 March does not. The
    // private charter lies inside the window and is left out for its usage type. That leaves 10
    // days, or 240 hours.
    const BoatFinancesData data = bffData(
        {bffCharter("in", "2023-03-10", {{"charter_days", 10}}),
         bffCharter("before", "2023-03-09", {{"charter_days", 10}}),
         bffCharter("private", "2024-03-09", {{"charter_days", 10}, {"usage_type", "private_use"}})},
        boat);
    const std::optional<ThreeYearCompliance> compliance = figures(data).compliance;
    ASSERT_TRUE(compliance);
    EXPECT_EQ(compliance->hours, 240);
    EXPECT_EQ(compliance->days, 10);
    EXPECT_EQ(compliance->targetDays, 95) << "105 days, 12 years old at 2026";
    // A boat with a registry date but no legal answers still has a compliance window, just without
    // a target.
    EXPECT_EQ(figures(bffData({}, bffBoat({{"e_registry_date", "2020-03-10"}}))).compliance->targetDays, std::nullopt);
}

// yearOf and dateOf are separate readings of the same text, so a text can have a year without a
// valid day, as 2024-02-30 does. These cases involve no clock or time zone and need no fixture.
TEST(BoatFinancesDatesTest, TheYearAndTheDayADateTextBeginsWith)
{
    struct DateCase {
        SqlValue text;
        std::optional<int> year;
        std::optional<QDate> day;
    };
    // A year is ASCII digits up to a dash, with an optional minus, no leading zero, and a value
    // that fits an int. A day needs two-digit month and day and has to exist; after it may come
    // nothing, a T, a blank or one closing line break. Numbers, byte values and NULL give neither.
    const DateCase cases[] = {
        {"2024-06-01", 2024, QDate(2024, 6, 1)},
        {"2024-06-01T10:00:00.000Z", 2024, QDate(2024, 6, 1)},
        {"2024-06-01 10:00", 2024, QDate(2024, 6, 1)},
        {"2024-06-01x", 2024, std::nullopt},
        {"2024-06-01\n", 2024, QDate(2024, 6, 1)},
        {"2024-06-01\n\n", 2024, std::nullopt},
        {"2024-02-30", 2024, std::nullopt},
        {"2024-6-1", 2024, std::nullopt},
        {"2024-", 2024, std::nullopt},
        {"2024", std::nullopt, std::nullopt},
        {"02024-06-01", std::nullopt, std::nullopt}, // no year writes a leading zero
        {"0-01-01", 0, std::nullopt},
        {"-5-01-01", -5, std::nullopt},
        {"-0-01-01", std::nullopt, std::nullopt},
        {"2147483647-01", 2147483647, std::nullopt},
        {"2147483648-01", std::nullopt, std::nullopt},
        {"99999999999999-01", std::nullopt, std::nullopt},
        {QString::fromUtf8("２０２４-06-01"), std::nullopt, std::nullopt},
        {"Μάιος 2024", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {SqlValue(), std::nullopt, std::nullopt},
        {SqlValue(qint64(2024)), std::nullopt, std::nullopt},
        {SqlValue(QByteArray("2024-06-01")), std::nullopt, std::nullopt},
    };
    for (const DateCase& c : cases) {
        SCOPED_TRACE(c.text.toText().toStdString());
        EXPECT_EQ(BoatFinancesFigures::yearOf(c.text), c.year);
        EXPECT_EQ(BoatFinancesFigures::dateOf(c.text), c.day);
        // A text held as the database's bytes reads as one held as a QString.
        if (c.text.isText()) {
            const SqlValue stored = SqlValue::fromUtf8(c.text.toText().toUtf8());
            EXPECT_EQ(BoatFinancesFigures::yearOf(stored), c.year);
            EXPECT_EQ(BoatFinancesFigures::dateOf(stored), c.day);
        }
    }
}
