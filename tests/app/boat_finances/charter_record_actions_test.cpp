/*
 * Drives one boat's charters page against a seeded database and checks how a charter is deleted
 * and when a card shows its damage mark. The fixture stores the boat first, because both the
 * charter rows and the screen take its id. Each test adds its rows before opening the page, then
 * acts through the page's widgets or its delete task and compares the table, the recorded dialog
 * requests and the visible text. Confirm dialogs are answered in advance, so the answer has to be
 * queued before the action that asks.
 */
#include "app/boat_finances/boat_finances_screen.h"
#include "app/charters/bareboat_damage_lookup.h"
#include "app/core/clock.h"
#include "app/core/language_controller.h"
#include "app/store/database.h"
#include "app/store/schema_finance_tables.h"
#include "app/ui/dialogs.h"
#include "app/ui/root_navigator.h"
#include "app/ui/transient_bar.h"
#include "tests/app/finance/finance_test.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/support/screen_test.h"
#include "tests/support/task_result.h"

#include <QLabel>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// The charters page over an account database in memory, the calendar switch off.
class CharterRecordActionsTest : public test::ScreenTest<test::FinanceTest> {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        RootNavigator::instance().setRoot(new QWidget);
        RootNavigator::instance().show();
        boatId = db().insert("boats",
                             Row{{"uuid", "b-1"},
                                 {"name", "Thalassa"},
                                 {"created_at", "2024-01-01T10:00:00.000Z"},
                                 {"updated_at", "2024-01-01T10:00:00.000Z"}});
    }

    Row addCharter(const char* uuid)
    {
        // The year comes from the app's clock, so the rows stay in its current year. 1 June to 3
        // June matches the 2 in charter_days.
        const int year = Clock::instance().now().date().year();
        Row row{{"uuid", uuid},
                {"boat_id", boatId},
                {"booking_date", QDate(year, 5, 1).toString(Qt::ISODate)},
                {"start_date", QDate(year, 6, 1).toString(Qt::ISODate)},
                {"end_date", QDate(year, 6, 3).toString(Qt::ISODate)},
                {"customer_name", "Μαρία"},
                {"charter_days", 2},
                {"gross_cents", 100000}};
        test::addRow(db(), "boat_charters", row);
        return row;
    }
    // Returns only after the first load has ended and pending work has settled, so callers can
    // look up card widgets at once. The wait is an EXPECT because ASSERT cannot be used in a
    // function that returns a value; after a timeout the screen is still returned.
    BoatFinancesScreen* open()
    {
        auto* screen = new BoatFinancesScreen(boatId, false, true, std::nullopt);
        RootNavigator::instance().push(screen);
        EXPECT_TRUE(test::waitUntil([&] { return !screen->loading(); }));
        settle();
        return screen;
    }
    int charters() { return db().scalar("SELECT COUNT(*) FROM boat_charters").toInt(); }

    qint64 boatId = 0;
};

} // namespace

TEST_F(CharterRecordActionsTest, TheCardsDeleteIconAsksFirstAndCancelKeepsTheCharter)
{
    addCharter("c-1");
    // Set before the page opens, since the dialog texts below are compared in Greek.
    LanguageController::instance().setLanguage("el");
    BoatFinancesScreen* screen = open();
    auto* remove = screen->findChild<QToolButton*>("charterDelete");
    ASSERT_TRUE(remove);
    Dialogs::answerNextConfirmForTesting(false);
    remove->click();
    settle();
    // An ASSERT, because front() on an empty list is undefined.
    ASSERT_EQ(Dialogs::requestsForTesting().size(), 1);
    const DialogRequest asked = Dialogs::requestsForTesting().front();
    EXPECT_EQ(asked.title, QStringLiteral("Διαγραφή ναύλωσης"));
    EXPECT_EQ(
        asked.message,
        QStringLiteral("Να διαγραφεί οριστικά η ναύλωση του «Μαρία»; Θα αφαιρεθεί από τα οικονομικά αποτελέσματα."));
    EXPECT_EQ(asked.options, QStringList({"Διαγραφή", "Ακύρωση"}));
    EXPECT_TRUE(asked.destructive);
    EXPECT_EQ(charters(), 1);

    Dialogs::answerNextConfirmForTesting(true);
    // The icon is looked up again, so this step does not rely on the earlier button having
    // outlived the cancelled dialog.
    screen->findChild<QToolButton*>("charterDelete")->click();
    // Waits for both conditions: the row can be gone while the page is still reloading, and the
    // old card could then still be found.
    ASSERT_TRUE(test::waitUntil([&] { return charters() == 0 && !screen->loading(); }));
    settle();
    EXPECT_FALSE(screen->findChild<QToolButton*>("charterDelete"));
}

TEST_F(CharterRecordActionsTest, ARowWithoutIdentityAsksNothingAndAGoneRowIsReportedWithoutReload)
{
    const Row charter = addCharter("c-1");
    BoatFinancesScreen* screen = open();
    // One copy lacks the uuid and the other the boat id, so each missing key is tried alone.
    Row withoutUuid = charter;
    withoutUuid.remove("uuid");
    Row withoutBoat = charter;
    withoutBoat.remove("boat_id");
    for (const Row& row : {withoutUuid, withoutBoat})
        test::taskResult(screen->deleteCharter(row));
    EXPECT_TRUE(Dialogs::requestsForTesting().isEmpty());

    // Removes the row behind the open page, so the confirmed delete finds nothing to remove.
    db().execute("DELETE FROM boat_charters");
    Dialogs::answerNextConfirmForTesting(true);
    test::taskResult(screen->deleteCharter(charter));
    EXPECT_EQ(TransientBar::visibleText(screen), QStringLiteral("Bad state: Charter not found or already deleted"));
    EXPECT_FALSE(screen->loading());
}

TEST_F(CharterRecordActionsTest, TheDamageMarkShowsOnlyForARecordedDamage)
{
    db().executeScript("DROP TABLE bareboat_charter_details"); // as a file of any history may lack it
    EXPECT_FALSE(BareboatDamageLookup::hasDamage(db(), "c-1"));
    // The lookup must not create the missing table as a side effect.
    EXPECT_FALSE(db().tableExists("bareboat_charter_details"));
    db().executeScript("CREATE TABLE bareboat_charter_details (charter_uuid TEXT PRIMARY KEY, updated_at TEXT)");
    EXPECT_FALSE(BareboatDamageLookup::hasDamage(db(), "c-1")); // no damage column yet
    SchemaFinanceTables::addBareboatCharterDetailsColumns(db());
    addCharter("c-1");
    addCharter("c-2");
    addCharter("c-3");
    // Covers three cases: c-1 has damage, c-2 has another status, and c-3 has no details row at
    // all.
    db().execute(
        "INSERT INTO bareboat_charter_details (charter_uuid, damage_status) VALUES ('c-1', 'damage'), ('c-2', 'ok')");
    EXPECT_TRUE(BareboatDamageLookup::hasDamage(db(), "c-1"));
    EXPECT_FALSE(BareboatDamageLookup::hasDamage(db(), "c-2"));
    EXPECT_FALSE(BareboatDamageLookup::hasDamage(db(), "c-3"));

    BoatFinancesScreen* screen = open();
    // Counts marks by visibility, since a card may hold a hidden label. Of three charters only c-1
    // may show one, so the count must settle at 1.
    ASSERT_TRUE(test::waitUntil([&] {
        settle();
        int shown = 0;
        for (const QLabel* mark : screen->findChildren<QLabel*>("charterDamageMark"))
            shown += mark->isVisibleTo(screen) ? 1 : 0;
        return shown == 1;
    }));
    for (const QLabel* mark : screen->findChildren<QLabel*>("charterDamageMark")) {
        if (mark->isVisibleTo(screen)) {
            EXPECT_EQ(mark->toolTip(), QStringLiteral("Recorded damage / incident"));
        }
    }
}
