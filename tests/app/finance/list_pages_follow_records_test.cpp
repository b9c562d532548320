/*
 * Checks that a page showing stored records reads them again exactly once after other code writes
 * something it shows, and not at all after an unrelated write. One test loops over a table of
 * cases, each holding callbacks that build a page, write what it should show and write what it
 * should not. The page becomes the root, is waited on until loaded, and is then covered by an
 * empty widget, so the reload has to reach a page that is not on top. The evidence is a counter on
 * the page's ListPage, taken as a baseline after loading. Callbacks share row ids through locals
 * of the test, so a case's open has to run before its write.
 */
#include "app/boat_finances/boat_finance_records.h"
#include "app/boat_finances/financial_summary_screen.h"
#include "app/boats/boat_records.h"
#include "app/companies/company_expense_detail_screen.h"
#include "app/companies/company_expense_form_screen.h"
#include "app/companies/company_expenses_screen.h"
#include "app/companies/company_ledger_records.h"
#include "app/companies/company_ledger_screen.h"
#include "app/companies/company_link_records.h"
#include "app/companies/company_records.h"
#include "app/companies/company_tax_report_screen.h"
#include "app/companies/my_companies_screen.h"
#include "app/core/language_controller.h"
#include "app/personal_finances/personal_finance_records.h"
#include "app/personal_finances/personal_finances_screen.h"
#include "app/store/database.h"
#include "app/ui/list_page.h"
#include "app/ui/root_navigator.h"
#include "app/ui/theme_controller.h"
#include "app/vehicles/my_vehicles_screen.h"
#include "app/vehicles/vehicle_records.h"
#include "app/vehicles/vehicle_service_page.h"
#include "tests/app/finance/finance_test.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/support/screen_test.h"
#include "tests/support/task_result.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <functional>
#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// Every list page left open, on top or under another page, while other pages write, in June 2026.
class ListPagesFollowRecordsTest : public test::ScreenTest<test::FinanceTest> {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The rows the cases write are dated 1 to 10 June 2026, so with this clock they fall in
        // the current month and none lies in the future.
        time().setNow(QDateTime(QDate(2026, 6, 15), QTime(10, 0)));
        LanguageController::instance().setLanguage(QStringLiteral("en"));
        RootNavigator::instance().show();
    }

    // Whether any text, button or choice on the screen holds `text`.
    static bool shows(const QWidget* screen, const QString& text)
    {
        // The search covers all descendants of the screen, hidden ones included, so a match proves
        // that the page built the text, not that it is visible at that moment.
        for (const QLabel* label : screen->findChildren<QLabel*>())
            if (label->text().contains(text))
                return true;
        for (const QAbstractButton* button : screen->findChildren<QAbstractButton*>())
            if (button->text().contains(text))
                return true;
        // Every entry of a choice is looked at, not just the selected one, because a new record
        // may appear only as one more option, as a boat can in the expense form case.
        for (const QComboBox* combo : screen->findChildren<QComboBox*>())
            for (int i = 0; i < combo->count(); ++i)
                if (combo->itemText(i).contains(text))
                    return true;
        return false;
    }

    // Callers vary only the title and the amount. The usual amount, 77700 cents, is 777.00, so the
    // cases can look for "777" without depending on the decimal separator or the currency sign.
    static CompanyExpenseFields companyExpense(const QString& title, qint64 cents)
    {
        CompanyExpenseFields fields;
        fields.amountCents = cents;
        fields.categoryCode = QStringLiteral("taxes");
        fields.title = title;
        fields.expenseDate = QStringLiteral("2026-06-01");
        fields.recurrence = QStringLiteral("none");
        return fields;
    }
    static qint64 addCompany(const char* name)
    {
        return test::taskResult(CompanyRecords::insert(service(), {{QStringLiteral("name"), QString::fromUtf8(name)}}));
    }
    // Inserts straight into the table instead of going through a records class. It is called only
    // while a case opens, before its page exists, so the page finds the boat at its first read.
    // The uuid is derived from the name, so two boats in one case would need different names.
    qint64 addBoat(const char* name)
    {
        return db().insert(QStringLiteral("boats"),
                           Row{{"uuid", QStringLiteral("boat-%1").arg(QLatin1String(name))},
                               {"name", name},
                               {"created_at", "2025-01-01T00:00:00.000Z"},
                               {"updated_at", "2025-01-01T00:00:00.000Z"}});
    }
    // Passes no existing id, so a new vehicle is saved, and returns its id for the vehicle page
    // case to select the row by.
    static qint64 addVehicle(const char* model)
    {
        return test::taskResult(VehicleRecords::saveVehicle(
            service(), std::nullopt, Row{{"type", "Van"}, {"make", "Ford"}, {"model", model}, {"reading", 0.0}}));
    }
    // Serves two purposes: it is the write the personal finances page must show, found by its
    // note, and the unrelated write for the other pages.
    static void addPersonalEntry(const char* note)
    {
        test::taskResult(PersonalFinanceRecords::insert(service(),
                                                        {QStringLiteral("2026-06-10"), QStringLiteral("expense"),
                                                         QStringLiteral("Groceries"), 77700, QString::fromUtf8(note)}));
    }
    // Needs a boat id that already exists in the case. The uuid is fixed, which works because the
    // table is emptied after each case and the helper runs once in its case.
    void addBoatExpense(qint64 boatId)
    {
        test::taskResult(BoatFinanceRecords::saveBoatFinanceRow(service(), QStringLiteral("boat_finance_expenses"),
                                                                Row{{"uuid", "expense-follow"},
                                                                    {"boat_id", boatId},
                                                                    {"expense_date", "2026-06-01"},
                                                                    {"title", "Mooring"},
                                                                    {"category", "Mooring"},
                                                                    {"receipt_type", "receipt"},
                                                                    {"amount_cents", 77700}}));
    }
};

// One page under test. The loop calls open, then unrelated, then write, and looks for the shown
// text before and after the last of these. That text must therefore come from write alone: if open
// or unrelated also produced it, the check before the write would stop the test.
struct FollowCase {
    const char* page;
    // Arranges the rows the page starts from and builds it.
    std::function<QWidget*()> open;
    // Another records class writes what the page shows...
    std::function<void()> write;
    // ...and the page then shows this.
    QString shown;
    // A write of records the page does not show.
    std::function<void()> unrelated;
};

} // namespace

TEST_F(ListPagesFollowRecordsTest, AWriteElsewhereReloadsThePageOnceAndAnUnrelatedOneNot)
{
    // The callbacks below capture these by reference, because open assigns them and write reads
    // them later. They have to be declared before the cases and outlive the loop.
    qint64 company = 0;
    qint64 vehicle = 0;
    qint64 boat = 0;
    QString expense;
    // Personal entries are the unrelated write for every case but personal finances, where they
    // are the very thing shown; that case adds a company instead.
    const auto otherPersonal = [] { addPersonalEntry("Bakery"); };
    const std::vector<FollowCase> cases{
        {"my companies", [] { return new MyCompaniesScreen; }, [] { addCompany("Kyma Yachting"); },
         QStringLiteral("Kyma Yachting"), otherPersonal},
        {"my vehicles", [] { return new MyVehiclesScreen; }, [] { addVehicle("Transit"); }, QStringLiteral("Transit"),
         otherPersonal},
        {"personal finances", [] { return new PersonalFinancesScreen; }, [] { addPersonalEntry("Harbour"); },
         QStringLiteral("Harbour"), [] { addCompany("Other Ltd"); }},
        {"company expenses", [] { return new CompanyExpensesScreen(QStringLiteral("en")); },
         [] {
        test::taskResult(CompanyLedgerRecords::createCompanyExpense(
            service(), companyExpense(QStringLiteral("Harbour dues"), 77700)));
         },
         QStringLiteral("777"), otherPersonal},
        {"company ledger",
         [&] {
        // Both rows exist before the ledger is built, but the boat is not linked to the company
        // yet. Its name can appear only once the write makes the link.
        company = addCompany("Kyma Yachting");
        boat = addBoat("Meltemi");
        return new CompanyLedgerScreen(company, QStringLiteral("Kyma Yachting"));
         },
         [&] { test::taskResult(CompanyLinkRecords::linkBoat(service(), boat, company)); }, QStringLiteral("Meltemi"),
         otherPersonal},
        {"financial summary",
         [&] {
        boat = addBoat("Meltemi");
        return new FinancialSummaryScreen;
         },
         [&] { addBoatExpense(boat); }, QStringLiteral("777"), otherPersonal},
        {"company tax report",
         [&] {
        company = addCompany("Kyma Yachting");
        return new CompanyTaxReportScreen(company);
         },
         [&] {
        // The new expense is given the company's id, the same one the report was built with.
        test::taskResult(CompanyLedgerRecords::createCompanyExpense(
            service(), companyExpense(QStringLiteral("Harbour dues"), 77700), company));
        },
        QStringLiteral("777"), otherPersonal},
        {"vehicle page",
         [&] {
        vehicle = addVehicle("Transit");
        // The page is built from a complete row read back from the table. Calling front() relies
        // on the vehicle having been stored just above.
        return new VehicleServicePage(
            PersonalVehicle::fromRow(
                db().query(QStringLiteral("SELECT * FROM personal_vehicles WHERE id = ?"), {vehicle}).front()),
            QStringLiteral("en"));
         },
         [&] {
        test::taskResult(VehicleRecords::saveService(
            service(), std::nullopt, vehicle,
            Row{{"service_date", "2026-06-01"}, {"description", "Brake pads"}, {"reading", 100.0}, {"cost", 80.0}}));
        },
        QStringLiteral("Brake pads"), otherPersonal},
        {"company expense form", [] { return new CompanyExpenseFormScreen(QStringLiteral("en")); },
         [] { test::taskResult(BoatRecords::insertBoat(service(), test::sampleBoat(QStringLiteral("Meltemi")))); },
         QStringLiteral("Meltemi"), otherPersonal},
        {"company expense detail",
         [&] {
        // The expense starts at 90000 cents, which is 900.00, so "777" is absent until the payment
        // of 77700 cents arrives. The id returned here ties the payment to this expense.
        expense = test::taskResult(CompanyLedgerRecords::createCompanyExpense(
            service(), companyExpense(QStringLiteral("Harbour dues"), 90000)));
        return new CompanyExpenseDetailScreen(QStringLiteral("en"), expense);
         },
         [&] {
        test::taskResult(CompanyLedgerRecords::addCompanyExpensePayment(
            service(),
            CompanyPaymentFields{77700, expense, QString(), QStringLiteral("2026-06-05"), QStringLiteral("bank")}));
        },
        QStringLiteral("777"), otherPersonal},
        };
    // The tables are emptied at the end of each pass, with rows that refer to others deleted
    // first: payments and assignments before expenses, services before vehicles, company links
    // before companies and boats. A new case that writes to another table needs that table added
    // there, at a place that keeps this order.
    for (const FollowCase& c : cases) {
        SCOPED_TRACE(c.page);
        QWidget* screen = c.open();
        RootNavigator::instance().setRoot(screen);
        // Looks among the descendants only, so the screen has to hold a ListPage inside it rather
        // than be one itself.
        auto* page = screen->findChild<ListPage*>();
        ASSERT_NE(page, nullptr);
        // Loading has to finish before anything is counted. The ASSERT checks here leave the whole
        // test, so a page that fails to load also ends the cases after it.
        ASSERT_TRUE(test::waitUntil([&] {
            settle();
            return !page->isLoading();
        }));
        ASSERT_TRUE(page->isShown()) << page->error().toStdString();
        settle();
        // Only differences from this baseline are compared, so the number of reads a page needs to
        // open does not matter.
        const int followed = page->followedForTesting();
        // Without this check, text already on the page would satisfy the wait below even if the
        // write had gone unnoticed.
        ASSERT_FALSE(shows(screen, c.shown));

        c.unrelated();
        settle();
        EXPECT_EQ(page->followedForTesting(), followed) << "read again on records it does not show";

        // Under another page, as when the write is made from a page opened over it.
        QCoro::Task<QVariant> covered = RootNavigator::instance().push(new QWidget);
        settle();
        c.write();
        // Handles the events pending now, without the longer wait of settle(), so that the counter
        // can be seen still unchanged between the notice and the reload.
        QCoreApplication::processEvents();
        // The notice only schedules: nothing reads again before the timer source's next turn.
        EXPECT_EQ(page->followedForTesting(), followed);
        EXPECT_TRUE(test::waitUntil([&] {
            settle();
            return shows(screen, c.shown);
        })) << "never showed the write";
        // Gives a possible second reload time to happen before counting. The text appears after
        // the first one, so comparing at once could miss a duplicate.
        settle();
        EXPECT_EQ(page->followedForTesting(), followed + 1);
        // Uncovering the page must not cause another read: the counter stays at the baseline plus
        // one, and the text is already there.
        RootNavigator::instance().pop();
        settle();
        EXPECT_TRUE(shows(screen, c.shown));
        EXPECT_EQ(page->followedForTesting(), followed + 1);
        // The next case starts from its own rows.
        for (const char* table :
             {"company_expense_payment_audit", "company_expense_payments", "company_expense_assignments",
              "company_expenses", "owner_company_boats", "personal_vehicle_services", "personal_vehicle_obligations",
              "personal_vehicles", "owner_companies", "personal_finance_entries", "boat_finance_expenses", "boats"})
            db().execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    }
}
