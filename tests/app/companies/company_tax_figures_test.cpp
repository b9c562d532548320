#include "app/boats/boat_store.h"
#include "app/companies/company_store.h"
#include "app/companies/company_tax_figures.h"
#include "app/companies/company_tax_sources.h"
#include "app/core/errors.h"
#include "app/store/database.h"
#include "app/store/schema_finance_tables.h"
#include "tests/app/finance/finance_test.h"

#include <limits>

using namespace pelorin;

namespace {

// Two companies with a boat each; figures as the report gathers them for Alpha.
class CompanyTaxFiguresTest : public test::FinanceTest {
protected:
    void SetUp() override
    {
        FinanceTest::SetUp();
        pinTimeZone();
        SchemaFinanceTables::createCompanyExpenseAssignmentsTable(db());
        m_alpha = CompanyStore::insert(db(), {{"name", "Alpha"}});
        m_beta = CompanyStore::insert(db(), {{"name", "Beta"}});
        m_alphaBoat = boat("Alpha boat");
        m_betaBoat = boat("Beta boat");
        db().execute("INSERT INTO owner_company_boats (boat_id, company_id) VALUES (?, ?), (?, ?)",
                     {m_alphaBoat, m_alpha, m_betaBoat, m_beta});
    }

    qint64 boat(const char* name) { return BoatStore::insert(db(), test::sampleBoat(QLatin1String(name))); }
    QString uuidOf(qint64 boatId) { return *BoatStore::find(db(), boatId)->uuid(); }
    CompanyTaxFigures gather(int year, bool onlyThroughToday = true, const QString& language = QStringLiteral("en"))
    {
        return gatherCompanyTaxFigures(CompanyTaxSources::read(db(), m_alpha), m_alpha,
                                       {year, onlyThroughToday, QDate(2026, 6, 15)}, language);
    }
    void boatExpense(qint64 boat, SqlValue date, SqlValue cents)
    {
        test::addRow(db(), "boat_finance_expenses",
                     Row{{"boat_id", boat}, {"expense_date", date}, {"amount_cents", cents}});
    }
    void charter(qint64 boat, const char* start, const Row& amounts = {})
    {
        Row row{{"boat_id", boat}, {"start_date", start}, {"end_date", start}};
        for (const auto& [name, value] : amounts)
            row.set(name, value);
        test::addRow(db(), "boat_charters", row);
    }
    void companyExpense(const char* uuid, const char* date, qint64 cents, SqlValue boatUuid = {},
                        std::optional<qint64> company = {})
    {
        test::addRow(db(), "company_expenses",
                     Row{{"uuid", uuid}, {"expense_date", date}, {"amount_cents", cents}, {"boat_uuid", boatUuid}});
        if (company)
            db().execute("INSERT INTO company_expense_assignments (expense_uuid, company_id) VALUES (?, ?)",
                         {uuid, *company});
    }
    static QStringList categories(const std::vector<CompanyTaxCategory>& list)
    {
        QStringList out;
        for (const CompanyTaxCategory& category : list)
            out << QStringLiteral("%1=%2").arg(category.label).arg(category.cents);
        return out;
    }

    qint64 m_alpha = 0;
    qint64 m_beta = 0;
    qint64 m_alphaBoat = 0;
    qint64 m_betaBoat = 0;
};

// Where one boat expense of 100 cents lands: a month of the tax year, the year before, or nowhere.
struct DateCase {
    const char* date;
    int year;
    bool onlyThroughToday;
    int month; // 1 to 12 in the tax year, 0 the year before, -1 left out
};

} // namespace

TEST_F(CompanyTaxFiguresTest, EachDateCountsWhereItsParsedDayAndTheCutPutIt)
{
    // Today is 15 June 2026 in Athens.
    const DateCase cases[] = {
        {"2026-06-15", 2026, true, 6}, // today counts
        {"2026-06-16", 2026, true, -1}, // tomorrow does not
        {"2026-06-16", 2026, false, 6}, // without the switch the whole year counts
        {"2026-01-01T00:00:00", 2026, true, 1},
        {"2025-06-15", 2026, true, 0}, // the year before is cut on the same day
        {"2025-06-16", 2026, true, -1},
        {"2025-12-31", 2026, false, 0},
        {"2024-12-31", 2026, false, -1}, // two years back
        {"2027-01-05", 2027, true, -1}, // a future year's own records stay out
        {"2026-12-31", 2027, true, 0}, // and the whole current year is its year before
        {"2027-01-05", 2027, false, 1},
        {"2024-08-01", 2024, true, 8}, // for a past year the switch changes nothing
        {"2025-03-31T23:30:00Z", 2025, true, 3}, // 02:30 on 1 April in Athens, but March in UTC
        {"2025-04-01T00:30:00+03:00", 2025, true, 3}, // 21:30 UTC on 31 March
        {"2025-03-31T23:30:00", 2025, true, 3}, // local time without a zone
        {"2025-04-01 00:30:00", 2025, true, 4},
        {"31/03/2025", 2025, false, -1}, // does not parse
        {"", 2025, false, -1},
    };
    for (const DateCase& c : cases) {
        SCOPED_TRACE(std::string(c.date) + " in " + std::to_string(c.year)
                     + (c.onlyThroughToday ? " through today" : ""));
        db().execute("DELETE FROM boat_finance_expenses");
        boatExpense(m_alphaBoat, c.date, 100);
        const CompanyTaxFigures figures = gather(c.year, c.onlyThroughToday);
        for (int m = 1; m <= 12; ++m)
            EXPECT_EQ(figures.monthlyExpenses[size_t(m - 1)], m == c.month ? 100 : 0) << "month " << m;
        EXPECT_EQ(figures.previousExpenses, c.month == 0 ? 100 : 0);
        EXPECT_EQ(figures.expenseTotal, c.month > 0 ? 100 : 0);
        EXPECT_EQ(figures.categories.size(), c.month > 0 ? 1u : 0u);
    }
}

TEST_F(CompanyTaxFiguresTest, ACharterWithEmptyCostsAddsRevenueAndTheSixCharterCategoriesAtZero)
{
    charter(m_alphaBoat, "2026-05-02", Row{{"gross_cents", 250000}});
    charter(m_betaBoat, "2026-05-03", Row{{"gross_cents", 999900}});
    const CompanyTaxFigures figures = gather(2026);
    EXPECT_EQ(figures.monthlyRevenue[4], 250000);
    EXPECT_EQ(figures.revenueTotal, 250000);
    EXPECT_EQ(categories(figures.categories),
              (QStringList{"Commissions=0", "Provisions=0", "Fuel=0", "Laundry=0", "Crew=0", "Other charter costs=0"}));
    EXPECT_EQ(figures.expenseTotal, 0);

    // Greek labels come from the language of the load.
    EXPECT_EQ(gather(2026, true, QStringLiteral("el")).categories.front().label, QStringLiteral("Προμήθειες"));
}

TEST_F(CompanyTaxFiguresTest, CharterCostsCommissionAndEveryOtherSourceLandInTheirCategories)
{
    charter(m_alphaBoat, "2026-03-10",
            Row{{"gross_cents", 100000},
                {"commission_bps", 1000},
                {"supermarket_cents", 3000},
                {"diesel_cents", 2000},
                {"laundry_cents", 500},
                {"sailor_cents", 4000},
                {"skipper_cents", 6000},
                {"other_cents", 700},
                {"cleaning_cents", 9900}});
    boatExpense(m_alphaBoat, "2026-02-01", 12.99); // a real amount is cut to whole cents
    boatExpense(m_betaBoat, "2026-02-01", 5000);
    SchemaFinanceTables::ensurePersonalVehicleTables(db());
    const qint64 van = test::addRow(db(), "personal_vehicles",
                                    Row{{"type", "Car"}, {"model", "Transit"}, {"owner_company_id", m_alpha}});
    test::addRow(db(), "personal_vehicle_services",
                 Row{{"vehicle_id", van}, {"service_date", "2026-04-01"}, {"cost", 80.0}, {"payment_status", "paid"}});
    const CompanyTaxFigures figures = gather(2026);
    // The cleaning amount is not counted; crew is sailor and skipper together.
    EXPECT_EQ(categories(figures.categories),
              (QStringList{"Commissions=10000", "Provisions=3000", "Fuel=2000", "Laundry=500", "Crew=10000",
                           "Other charter costs=700", "Boat expenses=12", "Vehicles=8000"}));
    EXPECT_EQ(figures.expenseTotal, 10000 + 3000 + 2000 + 500 + 10000 + 700 + 12 + 8000);
    EXPECT_EQ(figures.monthlyExpenses[1], 12);
    EXPECT_EQ(figures.monthlyExpenses[3], 8000);
    // Largest first; the two equal amounts keep the order they were met in.
    EXPECT_EQ(categories(figures.breakdown()).mid(0, 3),
              (QStringList{"Commissions=10000", "Crew=10000", "Vehicles=8000"}));
}

TEST_F(CompanyTaxFiguresTest, CompanyExpensesCountByAssignmentAndBoat)
{
    companyExpense("mine", "2026-01-10", 100, {}, m_alpha);
    companyExpense("mine-on-my-boat", "2026-01-11", 200, uuidOf(m_alphaBoat), m_alpha);
    companyExpense("mine-on-their-boat", "2026-01-12", 400, uuidOf(m_betaBoat),
                   m_alpha); // Beta's overhead, not Alpha's
    companyExpense("mine-empty-boat", "2026-01-13", 800, "", m_alpha);
    companyExpense("theirs", "2026-01-14", 1600, {}, m_beta);
    companyExpense("nobodys", "2026-01-15", 3200);
    EXPECT_EQ(gather(2026).monthlyExpenses[0], 100 + 200 + 800);

    // With Alpha the only company, the unassigned expense is Alpha's too.
    CompanyStore::remove(db(), m_beta);
    EXPECT_EQ(gather(2026).monthlyExpenses[0], 100 + 200 + 800 + 3200);
    EXPECT_EQ(categories(gather(2026).categories), QStringList{"Company expenses=4300"});
}

TEST_F(CompanyTaxFiguresTest, ACompanyWithNothingLinkedHasNoFigures)
{
    const qint64 gamma = CompanyStore::insert(db(), {{"name", "Gamma"}});
    boatExpense(m_alphaBoat, "2026-01-01", 100);
    const CompanyTaxFigures figures = gatherCompanyTaxFigures(CompanyTaxSources::read(db(), gamma), gamma,
                                                              {2026, true, QDate(2026, 6, 15)}, QStringLiteral("en"));
    EXPECT_EQ(figures.revenueTotal, 0);
    EXPECT_EQ(figures.expenseTotal, 0);
    EXPECT_EQ(figures.previousExpenses, 0);
    EXPECT_TRUE(figures.categories.empty());
}

TEST_F(CompanyTaxFiguresTest, AnUnreadableAmountOrCharterFailsTheWholeLoad)
{
    boatExpense(m_alphaBoat, "2019-01-01", "12,50"); // out of the period, still read
    EXPECT_EQ(test::errorOf([&] { gather(2026); }), QStringLiteral("Invalid amount: amount_cents"));
    db().execute("DELETE FROM boat_finance_expenses");

    charter(m_alphaBoat, "2016-01-01", Row{{"gross_cents", 1000}, {"deposit_cents", "x"}});
    EXPECT_EQ(test::errorOf([&] { gather(2026); }), QStringLiteral("Invalid amount: deposit_cents"));
    db().execute("DELETE FROM boat_charters");

    // Two amounts whose sum leaves the integer range fail rather than wrap.
    boatExpense(m_alphaBoat, "2026-01-01", std::numeric_limits<qint64>::max());
    boatExpense(m_alphaBoat, "2026-01-02", 1);
    EXPECT_EQ(test::errorOf([&] { gather(2026); }), QStringLiteral("Amounts are too large to add up"));
}
