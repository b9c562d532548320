/*
 * Checks that one amount and one day are written the same way on three screens, in English and in
 * Greek. The set-up stores 300.50 and 18 December 2026 as a company expense with its payment, a
 * personal entry and a vehicle service, some in cents and one in euros. The test opens each screen
 * in each language, reads labels by object name and compares them with a single table of expected
 * texts. Each screen is pushed over an empty root and popped again before the next one is built.
 */
#include "app/companies/company_expense_detail_screen.h"
#include "app/core/language_controller.h"
#include "app/personal_finances/personal_finance_records.h"
#include "app/personal_finances/personal_finances_screen.h"
#include "app/ui/dialogs.h"
#include "app/ui/root_navigator.h"
#include "app/vehicles/vehicle_records.h"
#include "app/vehicles/vehicle_service_page.h"
#include "tests/app/finance/finance_test.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/support/screen_test.h"
#include "tests/support/task_result.h"

#include <QApplication>
#include <QLabel>
#include <functional>
#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// How a text is compared: whole, or how it ends or starts where a caption in the screen's own
// language stands around it.
enum class TextMatch { Whole, Ends, Starts };

// The same amount, 300,50 €, and the same day, 18 December 2026, kept by four kinds of record.
class MoneyDateTextsTest : public test::ScreenTest<test::FinanceTest> {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // Two days after the stored date, so the records lie in the current month and year and not
        // in the future.
        time().setNow(QDateTime(QDate(2026, 12, 20), QTime(10, 0)));
        // An empty page at the bottom gives each later push something to return to when its screen
        // is popped.
        RootNavigator::instance().setRoot(new QWidget);
        RootNavigator::instance().show();
        // Amounts here are whole cents, so 30050 must come out as "300,50 €". The uuid "e1" is
        // what the payment below refers to and what the detail screen is opened with.
        test::addRow(db(), QStringLiteral("company_expenses"),
                     Row{{"uuid", "e1"},
                         {"category_code", "taxes"},
                         {"title", "Harbour dues"},
                         {"expense_date", "2026-12-18"},
                         {"amount_cents", 30050},
                         {"recurrence", "none"}});
        // The payment equals the whole charge, so the charge and payment labels are expected to
        // hold the same text. A default SqlValue stores null, which leaves the payment without
        // notes and not cancelled.
        test::addRow(db(), QStringLiteral("company_expense_payments"),
                     Row{{"uuid", "p1"},
                         {"expense_uuid", "e1"},
                         {"payment_date", "2026-12-18"},
                         {"amount_cents", 30050},
                         {"payment_method", "bank"},
                         {"notes", SqlValue()},
                         {"cancelled_at", SqlValue()},
                         {"cancellation_reason", SqlValue()}});
        test::taskResult(PersonalFinanceRecords::insert(
            service(), {QStringLiteral("2026-12-18"), QStringLiteral("expense"), QStringLiteral("Rent"), 30050, {}}));
        test::taskResult(VehicleRecords::list(service()));
        // The reading is stored as a real number, yet is expected as "45000 km", with no decimals
        // and no thousands separator.
        m_vehicle = db().insert(QStringLiteral("personal_vehicles"),
                                Row{{"type", "Car"}, {"model", "Yaris"}, {"reading", 45000.0}});
        // This cost is in euros, not cents: 300.5 has to gain its second decimal to match the
        // 30050 cents of the other records.
        db().insert(
            QStringLiteral("personal_vehicle_services"),
            Row{{"vehicle_id", m_vehicle}, {"service_date", "2026-12-18"}, {"description", "Tyres"}, {"cost", 300.5}});
    }
    // A missing label gives a text such as "<no chargeAmount>" instead of a null pointer, so the
    // comparison fails and the message names the label that was not found.
    static QString label(const QWidget* screen, const QString& name)
    {
        const auto* found = screen->findChild<QLabel*>(name);
        return found ? found->text() : QStringLiteral("<no %1>").arg(name);
    }

    // Builds the named screen, pushes it and returns it once loaded. A name other than the first
    // two opens the vehicle page. The caller has to pop the screen before opening another.
    QWidget* open(const QString& which, const QString& language)
    {
        // Set before the screen is built, because PersonalFinancesScreen takes no language
        // argument, unlike the other two.
        LanguageController::instance().setLanguage(language);
        QWidget* screen = nullptr;
        std::function<bool()> ready;
        if (which == QLatin1String("company expense")) {
            auto* detail = new CompanyExpenseDetailScreen(language, QStringLiteral("e1"));
            ready = [detail] { return !detail->isLoading(); };
            screen = detail;
        } else if (which == QLatin1String("personal finances")) {
            screen = new PersonalFinancesScreen;
            // Here readiness is the presence of the figures widget, where the other screens are
            // asked whether they are still loading. The lambda copies the pointer, so it has to be
            // created after screen is assigned.
            ready = [screen] { return screen->findChild<QWidget*>(QStringLiteral("personalFigures")) != nullptr; };
        } else {
            const Row vehicle
                = db().query(QStringLiteral("SELECT * FROM personal_vehicles WHERE id = ?"), {m_vehicle}).front();
            auto* page = new VehicleServicePage(PersonalVehicle::fromRow(vehicle), language);
            ready = [page] { return !page->isLoading(); };
            screen = page;
        }
        RootNavigator::instance().push(screen);
        // EXPECT is used because ASSERT can only return from a function without a result, and this
        // one returns the screen.
        EXPECT_TRUE(test::waitUntil(ready));
        settle();
        return screen;
    }

    // Id of the vehicle stored by SetUp, used to attach the service and later to open the vehicle
    // page.
    qint64 m_vehicle = 0;
};

} // namespace

TEST_F(MoneyDateTextsTest, EveryScreenWritesTheAmountAndTheDateOneWayInBothLanguages)
{
    // Some label names end in the row's id. SetUp stores one service and one personal entry, so a
    // query without a condition finds the right row.
    const QString serviceId = db().scalar(QStringLiteral("SELECT id FROM personal_vehicle_services")).toText();
    const QString personalId = db().scalar(QStringLiteral("SELECT id FROM personal_finance_entries")).toText();
    // The expected texts carry no language, since both passes of the loop must meet the same ones.
    // Where translated words surround a value, only the fixed end or start is given: a reading
    // label may begin with any caption as long as it ends in ": 45000 km".
    const struct {
        const char* screen;
        QString label;
        TextMatch match;
        QString text;
    } cases[] = {
        {"company expense", QStringLiteral("chargeAmount"), TextMatch::Whole, QStringLiteral("300,50 €")},
        {"company expense", QStringLiteral("paymentAmount"), TextMatch::Whole, QStringLiteral("300,50 €")},
        {"company expense", QStringLiteral("expenseDate"), TextMatch::Whole, QStringLiteral("18/12/2026")},
        {"company expense", QStringLiteral("paymentDetails"), TextMatch::Starts, QStringLiteral("18/12/2026 · ")},
        {"personal finances", QStringLiteral("personalExpensesTileAmount"), TextMatch::Whole,
         QStringLiteral("300,50 €")},
        {"personal finances", QStringLiteral("personalEntryAmount_") + personalId, TextMatch::Whole,
         QStringLiteral("300,50 €")},
        {"personal finances", QStringLiteral("personalEntrySubtitle_") + personalId, TextMatch::Starts,
         QStringLiteral("18/12/2026")},
        {"vehicle", QStringLiteral("serviceSummary_") + serviceId, TextMatch::Whole,
         QStringLiteral("18/12/2026 · 300,50 €")},
        {"vehicle", QStringLiteral("serviceTotalHeading"), TextMatch::Ends, QStringLiteral(": 300,50 €")},
        {"vehicle", QStringLiteral("vehicleParticularsReading"), TextMatch::Ends, QStringLiteral(": 45000 km")},
    };
    for (const char* language : {"en", "el"}) {
        // Each screen is opened once per language, six times in all, and the table is filtered by
        // screen name. A case whose name is not in this list would be skipped without a failure.
        for (const char* screenName : {"company expense", "personal finances", "vehicle"}) {
            QWidget* screen = open(QString::fromLatin1(screenName), QString::fromLatin1(language));
            for (const auto& c : cases) {
                if (qstrcmp(c.screen, screenName) != 0)
                    continue;
                const QString shown = label(screen, c.label);
                const bool same = c.match == TextMatch::Whole ? shown == c.text
                    : c.match == TextMatch::Ends              ? shown.endsWith(c.text)
                                                              : shown.startsWith(c.text);
                EXPECT_TRUE(same) << language << " " << screenName << " " << c.label.toStdString() << ": "
                                  << shown.toStdString();
            }
            RootNavigator::instance().pop();
            settle();
        }
    }
}
