/*
 * Drives the maintenance screen in refuelling mode against a test database, from the dialog's
 * fields to the stored row, the engine meter and the cards drawn. A typical test prepares a boat,
 * opens the screen as the navigator's root and then waits, because loads and saves end later than
 * the call that starts them. The screen's refresh tick tells whether its tabs have been read
 * again. Failures are provoked by dropping a table, and a member's rights by a shared-boat record.
 */
#include "app/boats/boat_database_scope.h"
#include "app/equipment_services/boat_config_records.h"
#include "app/equipment_services/engine_meter_records.h"
#include "app/equipment_services/equipment_flags.h"
#include "app/maintenance/fuel_entry_dialog.h"
#include "app/maintenance/fuel_log_actions.h"
#include "app/maintenance/fuel_log_records.h"
#include "app/maintenance/fuel_tab.h"
#include "app/maintenance/maintenance_screen.h"
#include "app/store/database.h"
#include "app/store/records_notifier.h"
#include "app/ui/app_theme.h"
#include "app/ui/dialogs.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/root_navigator.h"
#include "app/ui/transient_bar.h"
#include "tests/app/boats/boat_scope_fixture.h"
#include "tests/app/maintenance/maintenance_test.h"
#include "tests/support/screen_test.h"
#include "tests/support/scrolled_rows.h"
#include "tests/support/task_result.h"
#include "tests/support/widget_lookup.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

#include <gtest/gtest.h>

using namespace pelorin;
using test::taskResult;

namespace {

// Holds the boat and the open screen that the helpers work on. Engines and hours must be
// configured before open() if the dialog is to be prefilled from them, and a test has to wait for
// dialog() or recordsShown() before it touches their widgets.
class FuelTabTest : public test::ScreenTest<test::MaintenanceTest> {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The clock is fixed so that the date of a new entry is known: the first test expects
        // 2026-12-15 without typing a date.
        time().setNow(QDateTime(QDate(2026, 12, 15), QTime(15, 17)));
        boat = addBoat("Aura");
        RootNavigator::instance().resize(900, 1000);
    }

    void TearDown() override
    {
        // Screens are closed and pending work is run out first, so that neither is still active
        // when the base fixture tears down.
        closeScreens();
        settle();
        ScreenTest::TearDown();
    }

    // Stores the engine count and, if hours are given, a reading for the engine that counts as
    // main: center for one engine, otherwise port. The reading is dated 1 December, before the
    // fixed clock, so a refuelling saved on the 15th is the newer one.
    void configure(qint64 engines, std::optional<qint64> hours)
    {
        taskResult(BoatConfigRecords::saveBoatConfig(service(), boat, engines, 0, EquipmentFlags{}));
        if (hours)
            taskResult(EngineMeterRecords::saveEngineHours(service(), boat, engines == 1 ? "center" : "port", "main",
                                                           *hours, QDateTime(QDate(2026, 12, 1), QTime(9, 0))));
    }

    // Gives -1 when the engine has no current reading, which keeps that case apart from a reading
    // of 0.
    qint64 currentHours(const QString& key)
    {
        const std::optional<Row> row = taskResult(EngineMeterRecords::getCurrentEngineHours(service(), boat, key));
        return row ? row->value("hours").toInt() : -1;
    }

    // The screen in refuelling mode as the navigator's root, under a member's scope when a
    // shared-boat record is given.
    MaintenanceScreen* open(bool addOnStart, const std::optional<QByteArray>& record = std::nullopt)
    {
        // The scope is placed on a parent widget before the screen is constructed under it, so the
        // member's rights are in place from the start. Without a record the screen itself becomes
        // the root.
        QWidget* host = nullptr;
        if (record) {
            host = new QWidget;
            BoatDatabaseScope::place(host, test::scopeFields(test::boatRecord(*record)));
            new QVBoxLayout(host);
        }
        auto* screen = new MaintenanceScreen(boat, "Aura", "en", std::nullopt, false, true, addOnStart, host);
        if (host)
            host->layout()->addWidget(screen);
        RootNavigator::instance().setRoot(host ? host : screen);
        RootNavigator::instance().show();
        // Either the end of loading or an open dialog ends the wait. m_screen is set only
        // afterwards, so the condition has to use the local pointer and not helpers that read the
        // member.
        EXPECT_TRUE(test::waitFollowing([&] { return !screen->loading() || dialog(); }));
        m_screen = screen;
        return screen;
    }

    // An optional without a value means the log has not been loaded; a loaded log without
    // refuellings holds an empty list and counts as shown.
    bool recordsShown() { return m_screen->fuelTab() && m_screen->fuelTab()->records().has_value(); }

    // Looks at the topmost overlay only: the result is null when none is open and also when
    // something other than the fuel dialog lies on top.
    FuelEntryDialog* dialog()
    {
        ModalOverlay* overlay = ModalOverlay::topmost(&RootNavigator::instance());
        return overlay ? qobject_cast<FuelEntryDialog*>(overlay->content()) : nullptr;
    }

    // Needs an open dialog. The text replaces what the field held, so typing again corrects an
    // earlier entry.
    void type(const QString& field, const QString& text)
    {
        test::requiredChild<QLineEdit>(dialog(), field)->setText(text);
    }
    // Settling after the click gives the refusal, or the write and the closing of the dialog, time
    // to happen before the test looks.
    void save()
    {
        test::requiredChild<QPushButton>(dialog(), "fuelEntrySave")->click();
        settle();
    }

    qint64 boat = 0;
    MaintenanceScreen* m_screen = nullptr;
};

TEST_F(FuelTabTest, QuickRefuellingRaisesTheMainEngineAndShowsTheCard)
{
    configure(1, 1200);
    open(true);
    ASSERT_TRUE(test::waitFollowing([&] { return dialog() != nullptr; }));
    // The hours come prefilled from the reading of 1200 stored by configure().
    EXPECT_EQ(dialog()->findChild<QLineEdit*>("engineHoursField")->text(), "1200");

    // Without litres the dialog stays open, with what was typed.
    type("locationField", "Lavrio");
    save();
    ASSERT_TRUE(dialog());
    auto* litersMessage = dialog()->findChild<QLabel*>("litersFieldMessage");
    ASSERT_TRUE(litersMessage);
    EXPECT_TRUE(litersMessage->isVisible());
    EXPECT_EQ(litersMessage->text(), "⚠️ Liters are required");
    EXPECT_EQ(dialog()->findChild<QLineEdit*>("locationField")->text(), "Lavrio");

    // A price that does not read is refused at its field, never dropped: nothing is stored.
    type("litersField", "12,5");
    type("priceField", "abc");
    save();
    ASSERT_TRUE(dialog());
    auto* priceMessage = dialog()->findChild<QLabel*>("priceFieldMessage");
    ASSERT_TRUE(priceMessage);
    EXPECT_TRUE(priceMessage->isVisible());
    EXPECT_EQ(priceMessage->text(), "Enter a number, e.g. 12.50.");
    EXPECT_TRUE(taskResult(FuelLogRecords::getFuelRecords(service(), boat)).empty());

    // The meter takes whole hours, and its refusal says so.
    type("priceField", "1,80");
    type("engineHoursField", "12.50");
    save();
    ASSERT_TRUE(dialog());
    auto* hoursMessage = dialog()->findChild<QLabel*>("engineHoursFieldMessage");
    ASSERT_TRUE(hoursMessage);
    EXPECT_TRUE(hoursMessage->isVisible());
    EXPECT_EQ(hoursMessage->text(), "Enter whole hours, e.g. 1250.");
    EXPECT_TRUE(taskResult(FuelLogRecords::getFuelRecords(service(), boat)).empty());

    type("engineHoursField", "1250");
    save();
    // Waiting on the tab's own list covers the reload after the save as well as the write itself.
    ASSERT_TRUE(test::waitFollowing([&] { return recordsShown() && m_screen->fuelTab()->records()->size() == 1; }));
    EXPECT_EQ(TransientBar::visibleText(m_screen), "✅ Recorded!");
    const Row stored = taskResult(FuelLogRecords::getFuelRecords(service(), boat)).front();
    EXPECT_EQ(stored.value("liters").toReal(), 12.5);
    // No total was typed, so it was worked out on saving: 12.5 L x 1.80 = 22.50. Both numbers were
    // typed with a comma.
    EXPECT_EQ(stored.value("total_cost").toReal(), 22.5);
    EXPECT_EQ(stored.value("fuel_date").toText(), "2026-12-15");
    EXPECT_EQ(stored.value("location").toText(), "Lavrio");
    // The typed 1250 lies above the stored 1200, so the same save raised the engine's meter.
    EXPECT_EQ(currentHours("center"), 1250);
    // The list can be loaded before its cards are built, so let the screen settle before looking
    // one up.
    settle();
    auto* card = m_screen->findChild<QWidget*>(QStringLiteral("fuelCard_%1").arg(stored.value("id").toInt()));
    ASSERT_TRUE(card);
    EXPECT_EQ(card->findChild<QLabel*>("fuelLiters")->text(), "12.5 L");
    EXPECT_EQ(card->findChild<QLabel*>("fuelTotal")->text(), "€22.50");
    // Looked up from the screen, this name yields the summary figure, whose text sits in a
    // figureValue child; the card's own fuelLiters above is a plain label.
    EXPECT_EQ(m_screen->findChild<QWidget*>("fuelLiters")->findChild<QLabel*>("figureValue")->text(), "12.5 L");

    // The dialog opened once: a new tick does not bring it back.
    EXPECT_FALSE(dialog());
    // The picture is saved only if the variable names a folder, so an ordinary run writes no file.
    const QString folder = qEnvironmentVariable("PELORIN_TEST_ARTIFACTS");
    if (!folder.isEmpty())
        RootNavigator::instance().grab().save(QDir(folder).filePath("fuel-tab-en.png"));
}

TEST_F(FuelTabTest, AnUnreadableFieldScrolledOutOfSightIsBroughtBackWithItsMessage)
{
    // Styled as the application frame styles it, at 1280x720 the dialog's form scrolls; the user
    // has gone on to the notes at its end.
    qApp->setStyleSheet(AppTheme::current().styleSheet());
    // The style sheet belongs to the whole application. The guard removes it on each way out, a
    // failed ASSERT included, so that later tests are not laid out with it.
    const auto unstyled = qScopeGuard([] { qApp->setStyleSheet(QString()); });
    RootNavigator::instance().resize(1280, 720);
    open(true);
    ASSERT_TRUE(test::waitFollowing([&] { return dialog() != nullptr; }));
    type("litersField", "50");
    type("priceField", "abc");
    auto* form = dialog()->findChild<QScrollArea*>();
    ASSERT_TRUE(form);
    settle();
    QScrollBar* bar = form->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the form must scroll for this check";
    bar->setValue(bar->maximum());
    auto* price = dialog()->findChild<QLineEdit*>("priceField");
    // True only if the whole widget lies within the viewport; a field that is partly cut off
    // counts as out of sight. The widget must be a descendant of the viewport for the mapping to
    // work.
    const auto inSight = [form](const QWidget* widget) {
        const QRect shown(widget->mapTo(form->viewport(), QPoint(0, 0)), widget->size());
        return form->viewport()->rect().contains(shown);
    };
    // Without this check the expectations after saving could pass although nothing had scrolled.
    ASSERT_FALSE(inSight(price));

    save();
    ASSERT_TRUE(dialog());
    auto* message = dialog()->findChild<QLabel*>("priceFieldMessage");
    ASSERT_TRUE(message);
    // The caption is found by its English text, so a change of that wording has to be made here
    // too.
    QLabel* caption = nullptr;
    for (QLabel* label : form->widget()->findChildren<QLabel*>())
        if (label->text() == "Price / Liter (€)")
            caption = label;
    ASSERT_TRUE(caption);
    EXPECT_TRUE(inSight(caption)) << "the field's name is in sight above it";
    EXPECT_TRUE(inSight(price));
    EXPECT_TRUE(inSight(message));
    EXPECT_TRUE(price->hasFocus());
    EXPECT_TRUE(taskResult(FuelLogRecords::getFuelRecords(service(), boat)).empty());
}

TEST_F(FuelTabTest, MainEngineRaise)
{
    struct RaiseCase {
        const char* name;
        qint64 engines; // 0: no configuration
        qint64 typed;
        qint64 center, port; // current hours afterwards, -1 without a row
    };
    // A reading is stored only if it is higher than the current one: 1250 replaces 1200, while
    // 1100 leaves it. With two engines center stays without a row, and without a configuration no
    // row is made at all.
    const RaiseCase cases[] = {
        {"higher on one engine", 1, 1250, 1250, -1},
        {"lower on one engine", 1, 1100, 1200, -1},
        {"twin engines raise only port", 2, 1250, -1, 1250},
        {"no configuration", 0, 1250, -1, -1},
    };
    for (const RaiseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new boat for each case keeps one case's readings out of the next. The member is
        // replaced because configure() and currentHours() work on it.
        boat = addBoat(c.name);
        if (c.engines)
            configure(c.engines, 1200);
        // Read before the raise, while 1200 is still the current reading; a boat without a
        // configuration has nothing to prefill.
        EXPECT_EQ(taskResult(FuelLogActions::prefillHours(service(), boat)),
                  c.engines ? std::optional<qint64>(1200) : std::nullopt);
        taskResult(FuelLogActions::raiseMainEngineHours(service(), boat, c.typed, "en"));
        EXPECT_EQ(currentHours("center"), c.center);
        EXPECT_EQ(currentHours("port"), c.port);
    }
}

TEST_F(FuelTabTest, FailedSaveShowsTheErrorAndStoresNothing)
{
    open(false);
    ASSERT_TRUE(test::waitFollowing([&] { return recordsShown(); }));
    m_screen->fuelTab()->addFuelRecord();
    ASSERT_TRUE(test::waitFollowing([&] { return dialog() != nullptr; }));
    // Taken before the save, to show that a failed save does not make the tabs read again.
    const int tick = m_screen->refreshTick();
    type("litersField", "40");
    // Dropped only once the log is loaded and the dialog is open, so that it is the write that
    // fails and not the first read.
    db().execute("DROP TABLE fuel_records");
    save();
    // Any text in the bar ends the wait; the next check rules out the success message without
    // tying the test to the wording of the error.
    ASSERT_TRUE(test::waitFollowing([&] { return !TransientBar::visibleText(m_screen).isEmpty(); }));
    EXPECT_NE(TransientBar::visibleText(m_screen), "✅ Recorded!");
    EXPECT_EQ(m_screen->refreshTick(), tick);
}

TEST_F(FuelTabTest, FailedStartUpLoadStillEndsTheWait)
{
    // Dropped before the screen opens, so the start-up load itself fails. The dialog asked for on
    // start must still come up, and the failure must show on the screen.
    db().execute("DROP TABLE service_records");
    open(true);
    ASSERT_TRUE(test::waitFollowing([&] { return dialog() != nullptr; }));
    EXPECT_TRUE(m_screen->findChild<QWidget*>("loadFailure"));
}

TEST_F(FuelTabTest, RightsOfAMember)
{
    // The empty braces leave the remaining fields without a value, so the record has just a boat,
    // a date and litres.
    taskResult(
        FuelLogRecords::addFuelRecord(service(), Refuelling{boat, "2026-12-01", 30, {}, {}, {}, {}, {}, {}, {}, {}}));
    // May delete fuel records but not maintenance records, and may not write: no delete
    // button, no dialog on start, no NEW FUEL.
    open(true, R"({"owner":false,"permissions":{"engine_fuel.read":true,"engine_fuel.delete":true}})");
    ASSERT_TRUE(test::waitFollowing([&] { return recordsShown(); }));
    settle();
    EXPECT_FALSE(dialog());
    // The heading shows that reading is allowed, so the missing buttons below follow from the
    // rights and not from a blank screen.
    EXPECT_TRUE(m_screen->findChild<QWidget*>("fuelHistoryHeading"));
    EXPECT_FALSE(m_screen->findChild<QToolButton*>("deleteFuel"));
    EXPECT_FALSE(m_screen->findChild<QPushButton*>("addFuelButton"));
}

TEST_F(FuelTabTest, DeleteAfterConfirmation)
{
    taskResult(
        FuelLogRecords::addFuelRecord(service(), Refuelling{boat, "2026-12-01", 30, {}, {}, {}, {}, {}, {}, {}, {}}));
    open(false);
    // Waits for the record itself, because the delete button clicked below comes with it.
    ASSERT_TRUE(test::waitFollowing([&] { return recordsShown() && !m_screen->fuelTab()->records()->empty(); }));
    settle();
    // The answer holds for the next confirmation only, so it is set anew before each click.
    // Declined first, the record must stay; accepted afterwards, it must go.
    Dialogs::answerNextConfirmForTesting(false);
    m_screen->findChild<QToolButton*>("deleteFuel")->click();
    settle();
    EXPECT_EQ(taskResult(FuelLogRecords::getFuelRecords(service(), boat)).size(), 1u);
    Dialogs::answerNextConfirmForTesting(true);
    m_screen->findChild<QToolButton*>("deleteFuel")->click();
    ASSERT_TRUE(test::waitFollowing([&] { return recordsShown() && m_screen->fuelTab()->records()->empty(); }));
    EXPECT_TRUE(taskResult(FuelLogRecords::getFuelRecords(service(), boat)).empty());
    EXPECT_EQ(Dialogs::requestsForTesting().back().message, "Delete this fuel record?");
}

// Years of refuellings make the cards in view, newest first, and the rest as scrolling reaches
// them: never thousands of cards at once.
TEST_F(FuelTabTest, ALongLogBuildsItsCardsAsTheyComeIntoView)
{
    // One record goes in through the service and the SQL adds 1999 more, i = 1 to 1999, dated from
    // 2020-01-02 on with 30 to 36 litres. All are in place before open(), so the first load brings
    // the full 2000.
    taskResult(
        FuelLogRecords::addFuelRecord(service(), Refuelling{boat, "2020-01-01", 30, {}, {}, {}, {}, {}, {}, {}, {}}));
    db().executeScript(
        QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1999) "
            "INSERT INTO fuel_records (boat_id, fuel_date, liters, created_at) "
            "SELECT %1, date('2020-01-01', '+' || i || ' days'), 30 + i % 7, '2026-12-15T00:00:00.000Z' FROM n")
            .arg(boat));
    open(false);
    ASSERT_TRUE(test::waitFollowing([&] { return recordsShown(); }));
    settle();
    ASSERT_EQ(m_screen->fuelTab()->records()->size(), 2000u);
    // Collects the dates of the cards that exist at the moment of the call, so calling it again
    // after scrolling shows which cards have been added.
    const auto datesShown = [this] {
        QStringList dates;
        for (const QLabel* date : m_screen->findChildren<QLabel*>("fuelDate"))
            dates << date->text();
        return dates;
    };
    const QStringList first = datesShown();
    ASSERT_FALSE(first.isEmpty());
    EXPECT_LT(first.size(), 100);

    auto* scroll = test::requiredChild<QScrollArea>(m_screen, "fuelList");
    // Even after scrolling on, fewer dates are on show than the log has records.
    EXPECT_LT(test::scrollToTheEndGrowing(scroll, datesShown, 3).size(), 2000);
}

} // namespace

// The screen follows the writes of what its tabs show for its boat, whichever page made them,
// once per turn, and reads nothing for another boat or another table.
TEST_F(FuelTabTest, WritesElsewhereForTheBoatReadTheTabsAgainOnceAndOtherWritesNot)
{
    const qint64 other = addBoat("Meltemi");
    open(false);
    ASSERT_TRUE(test::waitFollowing([&] { return recordsShown(); }));
    settle();
    // Starting from an empty log makes the single record awaited at the end meaningful.
    ASSERT_TRUE(m_screen->fuelTab()->records()->empty());
    struct Case {
        const char* what;
        std::function<void()> write;
        int ticks; // reads of the tabs it brings
    };
    // The cases run in this order on one open screen, each measured from the tick just before its
    // write. The second only announces a table and stores nothing, so the table's name is what the
    // screen must ignore.
    const Case cases[] = {
        {"another boat's refuelling",
         [&] { taskResult(FuelLogRecords::addFuelRecord(service(), Refuelling{other, "2026-12-01", 30, {}, {}, {}, {}, {}, {}, {}, {}})); }, 0},
        {"a table no tab shows", [this] { RecordsNotifier::instance().announce({{QStringLiteral("personal_finance_entries")}, std::nullopt, &service()}); },
         0},
        {"a refuelling of the boat",
         [&] { taskResult(FuelLogRecords::addFuelRecord(service(), Refuelling{boat, "2026-12-01", 42, {}, {}, {}, {}, {}, {}, {}, {}})); }, 1},
        {"a meter reading of the boat",
         [&] {
             taskResult(EngineMeterRecords::saveEngineHours(service(), boat, "center", "main", 1300, QDateTime(QDate(2026, 12, 14), QTime(9, 0))));
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = m_screen->refreshTick();
        c.write();
        // The tabs are read again in a later turn of the event loop, so the tick is compared only
        // after settling.
        settle();
        EXPECT_EQ(m_screen->refreshTick(), before + c.ticks);
    }
    // The tick can rise before the reload has delivered, so the list is awaited separately. Two
    // refuellings were stored by now, but one belongs to the other boat and must not appear.
    ASSERT_TRUE(test::waitFollowing([&] { return recordsShown() && m_screen->fuelTab()->records()->size() == 1; }))
        << "never showed the refuelling";
}
