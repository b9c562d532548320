#include "app/boat_finances/financial_summary_figures.h"
#include "app/boat_finances/financial_summary_load.h"
#include "app/boat_finances/financial_summary_report.h"
#include "app/companies/company_expense_assignment_store.h"
#include "app/companies/company_link_store.h"
#include "app/companies/company_store.h"
#include "app/companies/company_tax_figures.h"
#include "app/companies/company_tax_sources.h"
#include "app/core/errors.h"
#include "app/store/database.h"
#include "tests/app/finance/finance_test.h"

using namespace pelorin;

namespace {

// Boats, charters and expenses in the account's database, read the way the screen reads them.
class FinancialSummaryFiguresTest : public test::FinanceTest {
protected:
    qint64 addBoat(const char* uuid)
    {
        return db().insert("boats",
                           Row{{"uuid", uuid},
                               {"name", QStringLiteral("Boat ") + QLatin1String(uuid)},
                               {"created_at", "2025-01-01T00:00:00.000Z"},
                               {"updated_at", "2025-01-01T00:00:00.000Z"}});
    }
    void charter(qint64 boat, const char* start, SqlValue gross, qint64 commissionBps = 0, qint64 supermarket = 0,
                 qint64 skipper = 0)
    {
        db().insert("boat_charters",
                    Row{{"uuid", QStringLiteral("c-%1").arg(++m_serial)},
                        {"boat_id", boat},
                        {"booking_date", start},
                        {"start_date", start},
                        {"end_date", start},
                        {"customer_name", "Guest"},
                        {"gross_cents", gross},
                        {"commission_bps", commissionBps},
                        {"supermarket_cents", supermarket},
                        {"skipper_cents", skipper},
                        {"cleaning_cents", 9999},
                        {"created_at", "t"},
                        {"updated_at", "t"}});
    }
    void boatExpense(qint64 boat, const char* date, qint64 cents)
    {
        db().insert("boat_finance_expenses",
                    Row{{"uuid", QStringLiteral("b-%1").arg(++m_serial)},
                        {"boat_id", boat},
                        {"expense_date", date},
                        {"title", "Antifouling"},
                        {"amount_cents", cents},
                        {"created_at", "t"},
                        {"updated_at", "t"}});
    }
    void companyExpense(const char* uuid, const char* date, qint64 cents, SqlValue boatUuid = SqlValue())
    {
        db().insert("company_expenses",
                    Row{{"uuid", uuid},
                        {"category_code", "other"},
                        {"boat_uuid", boatUuid},
                        {"title", "Fee"},
                        {"expense_date", date},
                        {"amount_cents", cents},
                        {"created_at", "t"},
                        {"updated_at", "t"}});
    }
    qint64 company(const char* name) { return CompanyStore::insert(db(), {{"name", QString::fromUtf8(name)}}); }
    void vehicleCost(qint64 company, const char* date, double euros)
    {
        const qint64 vehicle = db().insert(
            "personal_vehicles",
            Row{{"type", "Car"}, {"make", "Fiat"}, {"model", "Doblo"}, {"owner_company_id", company}});
        db().insert("personal_vehicle_services",
                    Row{{"vehicle_id", vehicle}, {"service_date", date}, {"description", "Tyres"}, {"cost", euros}});
    }
    FinancialSummary figures(int year = 0, int month = 0, std::optional<qint64> chosen = std::nullopt)
    {
        return FinancialSummaryFigures::compute(FinancialSummaryLoad::read(db()), {year, month, chosen});
    }
    // The same records as the tax report counts them for the whole of 2025.
    CompanyTaxFigures taxFigures(qint64 companyId)
    {
        return gatherCompanyTaxFigures(CompanyTaxSources::read(db(), companyId), companyId,
                                       {2025, false, QDate(2026, 6, 15)}, QStringLiteral("en"));
    }
    static QStringList names(const FinancialSummary& summary)
    {
        QStringList out;
        for (const FinancialBoatSummary& boat : summary.boats)
            out << boat.name;
        return out;
    }

    int m_serial = 0;
};

} // namespace

TEST(FinancialSummaryPeriodTest, DatesMatchByTheirPrefix)
{
    struct Case {
        SqlValue stored;
        int year;
        int month;
        bool expected;
    };
    const Case cases[] = {
        {"2024-03-15", 2024, 0, true},  {"2024-03-15", 2024, 3, true},
        {"2024-03-15", 2024, 4, false}, {"2024-03-15T23:30:00Z", 2024, 3, true}, // no conversion out of UTC
        {"2024-3-15", 2024, 3, false},  {"07/03/2024", 2024, 0, false},
        {"07/03/2024", 2024, 3, false}, {"07/03/2024", 0, 0, true},
        {"", 2024, 0, false},           {SqlValue(), 2024, 0, false},
        {SqlValue(), 0, 0, true},       {"20245-01-01", 2024, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FinancialSummaryFigures::inPeriod(c.stored, c.year, c.month), c.expected)
            << c.stored.toText().toStdString() << " " << c.year << "/" << c.month;
}

TEST(FinancialSummaryPeriodTest, MoneyHasTwoDecimalsACommaAndNoGrouping)
{
    const std::pair<qint64, const char*> cases[] = {
        {123456, "1234,56 €"}, {-5, "-0,05 €"}, {0, "0,00 €"}, {100, "1,00 €"}, {-123456789, "-1234567,89 €"}};
    for (const auto& [cents, text] : cases)
        EXPECT_EQ(FinancialSummaryFigures::money(cents), QString::fromUtf8(text)) << cents;
}

TEST(FinancialSummaryPeriodTest, ExportNamesAndTexts)
{
    EXPECT_EQ(FinancialSummaryReport::fileName(2024), QStringLiteral("Pelorin_FinancialSummary_2024.pdf"));
    EXPECT_EQ(FinancialSummaryReport::fileName(0), QStringLiteral("Pelorin_FinancialSummary_all.pdf"));
    EXPECT_EQ(FinancialSummaryReport::periodText(2024, 3, "en"), QStringLiteral("03/2024"));
    EXPECT_EQ(FinancialSummaryReport::periodText(2024, 0, "en"), QStringLiteral("2024"));
    EXPECT_EQ(FinancialSummaryReport::periodText(0, 0, "el"), QStringLiteral("Όλα τα έτη"));
    EXPECT_EQ(FinancialSummaryReport::emailBody("Aegean Ltd", 2024, 3, "en"),
              QStringLiteral("Financial summary: Aegean Ltd (03/2024)"));
    EXPECT_EQ(FinancialSummaryReport::emailBody("Όλα τα σκάφη", 0, 0, "el"),
              QStringLiteral("Οικονομική αναφορά: Όλα τα σκάφη (Όλα τα έτη)"));
    EXPECT_EQ(FinancialSummaryReport::emailSubject("Aegean Ltd", "en"),
              QStringLiteral("Pelorin - Financial summary - Aegean Ltd"));
    EXPECT_EQ(FinancialSummaryReport::emailSubject("Aegean Ltd", "el"),
              QStringLiteral("Pelorin - Συνολική αναφορά - Aegean Ltd"));
}

// The company cases on one fixture: boats a and b, an unlinked boat c, and four company expenses.
TEST_F(FinancialSummaryFiguresTest, WhichBoatsAndCompanyExpensesCountForWhichCompanyInTheSummaryAndTheTaxFigures)
{
    const qint64 a = addBoat("a");
    const qint64 b = addBoat("b");
    addBoat("c");
    charter(a, "2025-05-01", 100000, 1000, 5000, 10000); // fee 100,00, costs 150,00
    boatExpense(b, "2025-06-01", 2000);
    companyExpense("general", "2025-02-01", 700); // no company
    companyExpense("a-general", "2025-02-02", 300); // A, general
    companyExpense("a-on-b", "2025-02-03", 400, "b"); // A, on B's boat
    companyExpense("a-on-a", "2025-02-04", 500, "a"); // A, on A's boat

    // No company: every boat and every expense (none is assigned yet), no vehicles.
    FinancialSummary summary = figures();
    EXPECT_FALSE(summary.company);
    EXPECT_EQ(FinancialSummaryReport::companyLabel(summary, "en"), QStringLiteral("All vessels"));
    EXPECT_EQ(names(summary), (QStringList{"Boat a", "Boat b", "Boat c"}));
    EXPECT_EQ(summary.totals.charterRevenue, 100000);
    EXPECT_EQ(summary.totals.platformFees, 10000);
    // The cleaning is no cost here; the expenses linked to a boat are.
    EXPECT_EQ(summary.totals.boatExpenses, (15000 + 500) + (2000 + 400));
    EXPECT_EQ(summary.totals.overhead, 700 + 300);
    EXPECT_EQ(summary.totals.vehicleExpenses, 0);
    EXPECT_EQ(summary.totals.total, 100000 - 10000 - 17900 - 1000);

    // One company: its assigned expenses and the unassigned one count.
    const qint64 companyA = company("Alpha");
    CompanyLinkStore::linkBoat(db(), a, companyA);
    for (const char* uuid : {"a-general", "a-on-b", "a-on-a"})
        CompanyExpenseAssignmentStore::assign(db(), uuid, companyA);
    vehicleCost(companyA, "2025-07-01", 12.5);
    summary = figures();
    EXPECT_EQ(summary.company, companyA);
    EXPECT_EQ(summary.companyName, QStringLiteral("Alpha"));
    EXPECT_EQ(names(summary), QStringList{"Boat a"});
    EXPECT_EQ(summary.boats[0].costs, 15000 + 500);
    EXPECT_EQ(summary.boats[0].result, 100000 - 10000 - 15500);
    // The expense on B's boat is A's general overhead, beside the general one and the unassigned.
    EXPECT_EQ(summary.totals.overhead, 300 + 400 + 700);
    EXPECT_EQ(summary.totals.vehicleExpenses, 1250);
    EXPECT_EQ(summary.totals.total, (100000 - 10000 - 15500) - 1400 - 1250);
    // The tax figures count the charter's fee and costs, the assigned and the unassigned
    // expense, the vehicle; the expense on B's boat is no cost of A's there.
    CompanyTaxFigures tax = taxFigures(companyA);
    EXPECT_EQ(tax.revenueTotal, 100000);
    EXPECT_EQ(tax.expenseTotal, 10000 + 5000 + 10000 + 300 + 500 + 700 + 1250);

    // Two companies: the unassigned expense counts for neither; Beta has boat b, and A's
    // expense on b stays with A.
    const qint64 companyB = company("Beta");
    CompanyLinkStore::linkBoat(db(), b, companyB);
    summary = figures();
    EXPECT_EQ(summary.company, companyA);
    EXPECT_EQ(summary.totals.overhead, 300 + 400);
    tax = taxFigures(companyA);
    EXPECT_EQ(tax.expenseTotal, 10000 + 5000 + 10000 + 300 + 500 + 1250);
    EXPECT_EQ(taxFigures(companyB).expenseTotal, 2000);
    summary = figures(0, 0, companyB);
    EXPECT_EQ(names(summary), QStringList{"Boat b"});
    EXPECT_EQ(summary.boats[0].costs, 2000);
    EXPECT_EQ(summary.totals.overhead, 0);
    EXPECT_EQ(summary.totals.vehicleExpenses, 0);

    // A company without boats: none shown, its expenses all overhead.
    const qint64 companyC = company("Aardvark");
    CompanyExpenseAssignmentStore::assign(db(), "general", companyC);
    summary = figures(0, 0, companyC);
    EXPECT_TRUE(summary.boats.empty());
    EXPECT_EQ(summary.totals.overhead, 700);
    EXPECT_EQ(summary.totals.total, -700);
    tax = taxFigures(companyC);
    EXPECT_EQ(tax.revenueTotal, 0);
    EXPECT_EQ(tax.expenseTotal, 700);

    // A chosen company that was deleted meanwhile: the first by name.
    CompanyStore::remove(db(), companyB);
    summary = figures(0, 0, companyB);
    EXPECT_EQ(summary.company, companyC);
    EXPECT_EQ(summary.companyName, QStringLiteral("Aardvark"));
}

TEST_F(FinancialSummaryFiguresTest, ACharterCountsWhollyInTheMonthItStarts)
{
    const qint64 boat = addBoat("a");
    db().insert("boat_charters",
                Row{{"uuid", "new-year"},
                    {"boat_id", boat},
                    {"booking_date", "2024-11-01"},
                    {"start_date", "2024-12-28"},
                    {"end_date", "2025-01-03"},
                    {"customer_name", "Guest"},
                    {"gross_cents", 350000},
                    {"created_at", "t"},
                    {"updated_at", "t"}});
    boatExpense(boat, "07/03/2024", 1000); // not year-month-day: only all years see it
    EXPECT_EQ(figures(2024, 12).totals.charterRevenue, 350000);
    EXPECT_EQ(figures(2024, 0).totals.charterRevenue, 350000);
    EXPECT_EQ(figures(2025, 1).totals.charterRevenue, 0);
    EXPECT_EQ(figures(2025, 0).totals.charterRevenue, 0);
    EXPECT_EQ(figures(2024, 3).totals.boatExpenses, 0);
    EXPECT_EQ(figures(2024, 0).totals.boatExpenses, 0);
    EXPECT_EQ(figures(0, 0).totals.boatExpenses, 1000);
}

TEST_F(FinancialSummaryFiguresTest, ABoatWithoutRecordsInThePeriodHasZerosAndALossIsNegative)
{
    const qint64 quiet = addBoat("quiet");
    const qint64 busy = addBoat("busy");
    charter(busy, "2025-04-10", 10000, 2000, 9000); // fee 20,00 and costs 90,00 against 100,00
    charter(quiet, "2024-04-10", 10000);
    const FinancialSummary summary = figures(2025, 4);
    ASSERT_EQ(summary.boats.size(), 2u);
    EXPECT_EQ(summary.boats[0].name, QStringLiteral("Boat busy"));
    EXPECT_EQ(summary.boats[0].result, -1000);
    const FinancialBoatSummary& none = summary.boats[1];
    EXPECT_EQ(std::tuple(none.gross, none.fees, none.costs, none.result), std::tuple(0, 0, 0, 0));
    EXPECT_EQ(summary.totals.boatResult, -1000);
}

TEST_F(FinancialSummaryFiguresTest, ARefusedCharterOrAnUncountableAmountFailsWithItsText)
{
    const qint64 boat = addBoat("a");
    charter(boat, "2025-04-10", 1500.5);
    EXPECT_EQ(test::errorOf([&] { figures(); }), QStringLiteral("Invalid amount: gross_cents"));
    db().execute("UPDATE boat_charters SET gross_cents = 1500");
    companyExpense("odd", "2025-01-01", 1);
    db().execute("UPDATE company_expenses SET amount_cents = 'many'");
    EXPECT_EQ(test::errorOf([&] { figures(); }), QStringLiteral("Invalid amount: amount_cents"));
}

// The summary and the tax figures over the same records: they agree on which company expenses
// are a company's, and differ where an expense lies on another company's boat.
TEST_F(FinancialSummaryFiguresTest, OneFixtureThroughTheSummaryAndTheTaxFigures)
{
    const qint64 a = addBoat("a");
    const qint64 b = addBoat("b");
    companyExpense("unassigned", "2026-02-01", 100);
    companyExpense("a-on-b", "2026-02-02", 200, "b");
    const auto taxExpenses = [&](qint64 companyId) {
        return gatherCompanyTaxFigures(CompanyTaxSources::read(db(), companyId), companyId,
                                       {2026, false, QDate(2026, 6, 15)}, QStringLiteral("en"))
            .monthlyExpenses[1];
    };

    // No company: every boat, the unassigned expenses, no vehicles, "All vessels".
    FinancialSummary summary = figures(2026);
    EXPECT_EQ(names(summary), (QStringList{"Boat a", "Boat b"}));
    EXPECT_EQ(summary.totals.overhead, 100);
    EXPECT_EQ(summary.totals.vehicleExpenses, 0);
    EXPECT_EQ(FinancialSummaryReport::companyLabel(summary, "en"), QStringLiteral("All vessels"));

    // One company: its assigned and the unassigned expenses count in both...
    const qint64 alpha = company("Alpha");
    CompanyLinkStore::linkBoat(db(), a, alpha);
    CompanyExpenseAssignmentStore::assign(db(), "a-on-b", alpha);
    companyExpense("a-general", "2026-02-03", 400);
    CompanyExpenseAssignmentStore::assign(db(), "a-general", alpha);
    EXPECT_EQ(figures(2026).totals.overhead, 100 + 200 + 400);
    // Except the one on boat b, which is not Alpha's: overhead here, left out of the tax figures.
    EXPECT_EQ(taxExpenses(alpha), 100 + 400);

    // Two companies: the unassigned expense counts in neither; Alpha's expense on Beta's boat is
    // Alpha's overhead in the summary and absent from Alpha's tax figures.
    const qint64 beta = company("Beta");
    CompanyLinkStore::linkBoat(db(), b, beta);
    EXPECT_EQ(figures(2026, 0, alpha).totals.overhead, 200 + 400);
    EXPECT_EQ(taxExpenses(alpha), 400);
    EXPECT_EQ(figures(2026, 0, beta).totals.overhead, 0);
    EXPECT_EQ(taxExpenses(beta), 0);

    // A company without boats: no boat shown although boats exist.
    const qint64 gamma = company("Gamma");
    EXPECT_TRUE(figures(2026, 0, gamma).boats.empty());
    EXPECT_EQ(taxExpenses(gamma), 0);

    // A chosen company deleted meanwhile: the first by name.
    CompanyStore::remove(db(), gamma);
    EXPECT_EQ(figures(2026, 0, gamma).company, alpha);
}
