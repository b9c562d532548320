/*
 * Checks what happens to open pages and later saves when a boat is deleted. The tests build real
 * screens on the shared RootNavigator over a signed-in account database, drive them by clicks or
 * direct calls, then look at the page stack, the message shown and the rows left. Two tests delete
 * a boat whose pages are on the stack and expect those pages to close; the third keeps an editor
 * outside the stack and expects its save to be refused. Routes must be registered before a page is
 * opened by name.
 */
#include "app/account/google_profile_menu.h"
#include "app/backup/auto_backup_scheduler.h"
#include "app/boat_finances/boat_expense_dialog.h"
#include "app/boat_finances/boat_finance_records.h"
#include "app/boat_finances/boat_finances_route_names.h"
#include "app/boat_finances/boat_finances_screen.h"
#include "app/boats/boat_records.h"
#include "app/boats/document_details_screen.h"
#include "app/boats/document_records.h"
#include "app/boats/expiry_notification_service.h"
#include "app/boats/fleet_boat_actions.h"
#include "app/boats/my_boats_screen.h"
#include "app/core/language_controller.h"
#include "app/dashboard/dashboard_model.h"
#include "app/dashboard/dashboard_screen.h"
#include "app/shell/app_routes.h"
#include "app/store/account_database.h"
#include "app/store/database.h"
#include "app/ui/dialogs.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/quick_add_table.h"
#include "app/ui/root_navigator.h"
#include "app/ui/section_table.h"
#include "app/ui/route_names.h"
#include "app/ui/transient_bar.h"
#include "tests/app/account/cloud_fixture.h"
#include "tests/app/store/record_test.h"
#include "tests/support/screen_test.h"
#include "tests/support/task_result.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QUuid>

using namespace pelorin;

namespace {

// The first text is shown on the page the user comes back to. The second is the error of a save
// for a deleted boat, which the English editor shows word for word.
const QString kPagesClosed = QStringLiteral("The boat is no longer available; its pages were closed.");
const QString kBoatGone = QStringLiteral("Bad state: This boat no longer exists; nothing was saved.");

// The owner's fleet with its real pages, the way the program opens them by route.
class FleetBoatActionsTest : public test::ScreenTest<test::CloudFixture> {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The database and the scheduler are reset before signing in, so the account is opened
        // afresh and not with what an earlier test left in these singletons.
        AccountDatabase::resetForTesting();
        AutoBackupScheduler::resetForTesting();
        signIn(QStringLiteral("owner@example.com"));
        registerAppRoutes();
        RootNavigator::instance().resize(1280, 720);
        aura = addBoat(QString::fromUtf8("Αύρα"));
        kept = addBoat(QStringLiteral("Kept"));
        // Gives the boat a row in a second table, so that a count of 0 after deletion also shows
        // that its dependent records went.
        test::taskResult(DocumentRecords::saveDocumentRecord(records(),
                                                             Row{{"boat_id", aura},
                                                                 {"document_key", "insurance"},
                                                                 {"category_id", "documents"},
                                                                 {"enabled", 1},
                                                                 {"updated_at", "2026-12-16T12:00:00.000"}}));
    }
    void TearDown() override
    {
        // Screens close before the singletons they may be using are reset.
        closeScreens();
        SectionTable::resetForTesting();
        QuickAddTable::resetForTesting();
        ExpiryNotificationService::resetForTesting();
        AccountDatabase::resetForTesting();
        AutoBackupScheduler::resetForTesting();
        ScreenTest::TearDown();
    }

    static AccountDatabase& records() { return AccountDatabase::instance(); }
    static Database& db() { return *test::taskResult(records().databaseForTesting()); }

    qint64 addBoat(const QString& name)
    {
        return test::taskResult(BoatRecords::insertBoat(records(), test::sampleBoat(name)));
    }

    // Makes the fleet the root page and returns once it has loaded. The check is an EXPECT because
    // an ASSERT cannot be used in a function that returns a value.
    MyBoatsScreen* openFleet()
    {
        auto* fleet = new MyBoatsScreen;
        RootNavigator::instance().setRoot(fleet);
        RootNavigator::instance().show();
        EXPECT_TRUE(test::waitUntil([&] { return !fleet->isLoading(); }));
        settle();
        return fleet;
    }

    // The same object name can occur on hidden widgets too, so the first one visible within the
    // page is taken. Gives null when there is none, which a test also uses to show that a button
    // is missing.
    template <typename T = QAbstractButton> static T* shown(QWidget* page, const QString& name)
    {
        for (T* widget : page->findChildren<T*>(name)) {
            if (widget->isVisibleTo(page))
                return widget;
        }
        return nullptr;
    }

    // The dashboard the fleet's card opens, once loaded.
    DashboardScreen* openDashboard(MyBoatsScreen* fleet, qint64 boat)
    {
        // The boat needs a visible card on the fleet by now, so it has to be added before the
        // fleet loads.
        shown(fleet, QStringLiteral("openBoat_%1").arg(boat))->click();
        DashboardScreen* dashboard = nullptr;
        EXPECT_TRUE(test::waitUntil([&] {
            // Looked up again on each round, because the dashboard becomes the current page only
            // some time after the click; until then the cast gives null.
            dashboard = qobject_cast<DashboardScreen*>(RootNavigator::instance().currentPage());
            return dashboard && !dashboard->model().loading();
        }));
        settle();
        return dashboard;
    }

    // Rows of the boat left in the tables that name it.
    static int rowsOf(qint64 boat)
    {
        int rows = 0;
        for (const char* table : {"document_records", "boat_finance_expenses", "fuel_records", "boats"}) {
            // The boats table holds the boat under id, the others under boat_id. A total of 0
            // therefore means that both the boat and its records in these tables are gone.
            const char* column = QLatin1String(table) == QLatin1String("boats") ? "id" : "boat_id";
            rows += int(db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?")
                                        .arg(QLatin1String(table), QLatin1String(column)),
                                    {boat})
                            .toInt());
        }
        return rows;
    }

    // A 10 € expense of the boat, as a page still open on it would save it.
    static QString saveExpense(qint64 boat)
    {
        // A new uuid for each call keeps repeated saves apart as separate expenses.
        const Row expense{{"uuid", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                          {"boat_id", boat},
                          {"expense_date", "2026-12-16"},
                          {"title", "Fuel"},
                          {"amount_cents", 1000},
                          {"created_at", "2026-12-16T12:00:00.000Z"},
                          {"updated_at", "2026-12-16T12:00:00.000Z"}};
        try {
            test::taskResult(BoatFinanceRecords::saveBoatFinanceRow(records(), "boat_finance_expenses", expense));
            return QString();
        } catch (const AppError& error) {
            return error.text();
        }
    }

    qint64 aura = 0;
    qint64 kept = 0;
};

} // namespace

// Dashboard → account menu → My fleet → delete that boat → back: the dashboard is gone, the
// user is told why on coming back, and nothing can be written for the boat any more. Signed in,
// the program shows the fleet first, or the default boat's dashboard.
TEST_F(FleetBoatActionsTest, DeletingTheBoatWhoseDashboardIsBelowClosesItAndTakesNoMoreRecords)
{
    for (const bool fromFleet : {true, false}) {
        SCOPED_TRACE(fromFleet ? "the fleet first" : "the dashboard first");
        // Each pass needs its own boat, since the pass ends with that boat deleted.
        const qint64 boat = addBoat(QString::fromUtf8("Αύρα"));
        auto& navigator = RootNavigator::instance();
        MyBoatsScreen* fleet = nullptr;
        DashboardScreen* dashboard = nullptr;
        if (fromFleet) {
            fleet = openFleet();
            dashboard = openDashboard(fleet, boat);
        } else {
            // Builds the dashboard by its route with the same kind of arguments a link would carry
            // and makes it the root, so there is no fleet underneath it.
            dashboard = qobject_cast<DashboardScreen*>(
                navigator.makeNamed(QLatin1String(routes::kDashboard),
                                    BoatPageArguments{boat, QString::fromUtf8("Αύρα"), QStringLiteral("en")}.toMap()));
            navigator.setRoot(dashboard);
            navigator.show();
            EXPECT_TRUE(test::waitUntil([&] { return !dashboard->model().loading(); }));
        }
        ASSERT_TRUE(dashboard);
        // Shows that a save works while the boat exists, so the refusal after the deletion is
        // really due to the deletion. It also leaves an expense that has to go with the boat.
        EXPECT_EQ(saveExpense(boat), QString());

        QTest::mouseClick(dashboard->findChild<GoogleProfileMenuButton*>(QStringLiteral("accountMenuButton")),
                          Qt::LeftButton);
        ModalOverlay* menu = ModalOverlay::topmost(dashboard);
        ASSERT_TRUE(menu);
        // The first entry of the account sheet leads to the fleet.
        menu->content()->findChild<QAbstractButton*>(QStringLiteral("accountSheetEntry0"))->click();
        MyBoatsScreen* fleetAbove = nullptr;
        // Waits for a fleet as the current page, whether it is the earlier one come back to or a
        // new one above the dashboard.
        ASSERT_TRUE(test::waitUntil([&] {
            fleetAbove = qobject_cast<MyBoatsScreen*>(navigator.currentPage());
            return fleetAbove && !fleetAbove->isLoading();
        }));
        settle();

        // The answer is set before the click, because the confirmation is asked for while the
        // click is handled.
        Dialogs::answerNextConfirmForTesting(true);
        shown(fleetAbove, QStringLiteral("deleteBoat_%1").arg(boat))->click();
        // Just the beginning is compared, as more text may follow it in the same message.
        ASSERT_TRUE(test::waitUntil(
            [&] { return TransientBar::visibleText(fleetAbove).startsWith(QStringLiteral("The boat was deleted.")); }));
        // From the fleet, "My fleet" went back to that fleet, past the dashboard; from a dashboard
        // shown first, the fleet came above it and the boat's going took the dashboard under it.
        if (fromFleet) {
            EXPECT_EQ(fleetAbove, fleet);
        }
        EXPECT_EQ(navigator.depth(), 1);
        EXPECT_EQ(navigator.currentPage(), fleetAbove);
        EXPECT_EQ(rowsOf(boat), 0);

        // The fleet is the first page now: there is no way back to the boat.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : fleetAbove, Qt::Key_Escape);
        EXPECT_EQ(navigator.currentPage(), fleetAbove);
        EXPECT_FALSE(shown(fleetAbove, QStringLiteral("backButton")));
        EXPECT_EQ(navigator.depth(), 1);

        // The refused save must leave no row behind, while the same save for the other boat still
        // works: the refusal concerns the deleted boat and not the account.
        EXPECT_EQ(saveExpense(boat), kBoatGone);
        EXPECT_EQ(rowsOf(boat), 0);
        EXPECT_EQ(saveExpense(kept), QString());
        // Deletions put off so far are carried out here, so that widgets from this pass do not
        // linger into the next one.
        test::runDeferredDeletes();
    }
}

// A boat deleted while its pages are open over the fleet: its dashboard, its finances and the
// expense being typed all leave at once, and the user is told why.
TEST_F(FleetBoatActionsTest, DeletingABoatClosesItsDashboardListsAndEditorAtOnce)
{
    MyBoatsScreen* fleet = openFleet();
    DashboardScreen* dashboard = openDashboard(fleet, aura);
    ASSERT_TRUE(dashboard);
    BoatFinancesArguments finances;
    finances.boatId = aura;
    // Makes the finances page open the expense editor over itself, so that one push adds two
    // pages.
    finances.quickCreate = QStringLiteral("expense");
    // The task of a push ends when its page closes, so waiting for it here would block the test.
    // It runs in the background and is checked after the deletion.
    auto financesClosed = test::awaitInBackground(
        RootNavigator::of(dashboard).pushNamed(QLatin1String(routes::kBoatFinances), finances.toMap()));
    BoatExpenseDialog* editor = nullptr;
    // The assignment inside the condition keeps the editor once it has become the current page.
    ASSERT_TRUE(test::waitUntil(
        [&] { return (editor = qobject_cast<BoatExpenseDialog*>(RootNavigator::instance().currentPage())); }));
    // Leaves unsaved input in the editor, which must not stop it from closing.
    QTest::keyClicks(editor->findChild<QLineEdit*>(QStringLiteral("expenseAmountField")), QStringLiteral("10"));
    // Fleet, dashboard, finances and the expense editor.
    EXPECT_EQ(RootNavigator::instance().depth(), 4);

    // Deletes through the fleet's action and not through BoatRecords alone, because closing the
    // boat's pages is part of what is tested. The boat record is read just before, while it still
    // exists.
    const BoatDeletionResult result = test::taskResult(FleetBoatActions::deleteOwnBoat(
        records(), *test::taskResult(BoatRecords::getBoat(records(), aura)), std::nullopt, QStringLiteral("en")));
    EXPECT_EQ(RootNavigator::instance().depth(), 1);
    EXPECT_EQ(RootNavigator::instance().currentPage(), fleet);
    EXPECT_EQ(TransientBar::visibleText(fleet), kPagesClosed);
    // Closing the page from outside must also complete the push, or its caller would wait forever.
    EXPECT_TRUE(test::waitUntil([&] { return financesClosed->done; }));
    EXPECT_EQ(rowsOf(aura), 0);
    // The failed side effect is reported in the result and does not undo the deletion: the rows
    // are already counted as 0.
    EXPECT_EQ(result.sideEffectFailures.size(), 1u) << "no drive authorisation in this test";
}

// A record editor no page stack holds, whose boat goes: its save is refused with the reason and
// the form stays as it was typed.
TEST_F(FleetBoatActionsTest, ASaveForABoatThatIsGoneIsRefusedAndTheFormKeepsWhatWasTyped)
{
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("el")}) {
        SCOPED_TRACE(language.toStdString());
        LanguageController::instance().setLanguage(language);
        const qint64 boat = addBoat(QStringLiteral("Vega"));
        // Created without a parent and shown on its own, so the navigator does not know it and
        // cannot close it; the test deletes it at the end.
        auto* screen = new DocumentDetailsScreen(boat, QStringLiteral("insurance"), QStringLiteral("Insurance"),
                                                 QStringLiteral("documents"), language);
        screen->resize(1280, 720);
        screen->show();
        ASSERT_TRUE(test::waitUntil([&] { return screen->isLoaded(); }));
        auto* notes = screen->findChild<QPlainTextEdit*>(QStringLiteral("notesField"));
        notes->setPlainText(QStringLiteral("Renewed at the broker"));

        test::taskResult(BoatRecords::deleteBoat(records(), boat));
        // The task itself succeeds: the screen catches the refusal and shows it in its bar instead
        // of passing the error on.
        test::taskResult(screen->saveAndClose());
        EXPECT_EQ(TransientBar::visibleText(screen),
                  language == QLatin1String("el")
                      ? QString::fromUtf8("Αυτό το σκάφος δεν υπάρχει πια· δεν αποθηκεύτηκε τίποτα.")
                      : kBoatGone);
        // Still open, with the notes intact and no longer busy, so the user can copy the text out.
        // The count of 0 shows that the attempt did not create a document row for the missing
        // boat.
        EXPECT_TRUE(screen->isVisible());
        EXPECT_EQ(notes->toPlainText(), QStringLiteral("Renewed at the broker"));
        EXPECT_FALSE(screen->isBusy());
        EXPECT_EQ(rowsOf(boat), 0);
        delete screen;
    }
}
