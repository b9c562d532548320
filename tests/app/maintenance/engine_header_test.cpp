/*
 * Drives the engine headers through their widgets, along with the dialogs for updating hours,
 * browsing the history and editing a reading. Tests store readings first, then mount the screen,
 * click widgets found by object name and poll until an overlay, a chip text or a table row shows
 * the result, because loading and saving finish later than the click. The navigator is one shared
 * instance, so screens and overlays have to be cleared between passes. Two tests build a lone
 * header on a bare page instead, to hand it a key or services of their own.
 */
#include "app/boats/boat_database_scope.h"
#include "app/core/iso_timestamp.h"
#include "app/core/records_from_rows.h"
#include "app/equipment_services/engine_meter_records.h"
#include "app/maintenance/engine_header.h"
#include "app/maintenance/engine_hours_dialog.h"
#include "app/maintenance/engine_hours_tab.h"
#include "app/maintenance/maintenance_screen.h"
#include "app/maintenance/meter_history_dialog.h"
#include "app/maintenance/meter_reading_dialog.h"
#include "app/store/database.h"
#include "app/ui/dialogs.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/root_navigator.h"
#include "app/ui/viewport_column.h"
#include "tests/app/boats/boat_scope_fixture.h"
#include "tests/app/maintenance/maintenance_test.h"
#include "tests/support/screen_test.h"
#include "tests/support/scrolled_rows.h"
#include "tests/support/task_result.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace pelorin;
using test::taskResult;

namespace {

// Grants rights on engine_fuel and on nothing else. It is the default record of open(); the shared
// boat test passes narrower ones.
constexpr char kHoursReader[]
    = R"({"owner":false,"permissions":{"engine_fuel.read":true,"engine_fuel.create":true,"engine_fuel.update":true}})";

// The maintenance screen of a member who may read engine hours but not maintenance: its
// Engines tab is the hours-only tab.
class EngineHeaderTest : public test::ScreenTest<test::MaintenanceTest> {
protected:
    // The base goes first, since the clock and the boat come from it. The clock stands in December
    // 2026, which puts every reading dated in these tests in the past, and the fixed window size
    // bounds how many history rows come into view.
    void SetUp() override
    {
        ScreenTest::SetUp();
        time().setNow(QDateTime(QDate(2026, 12, 15), QTime(15, 17)));
        boat = addBoat("Aura");
        RootNavigator::instance().resize(900, 1000);
    }
    // Screens are closed and pending work is settled before the base is torn down, so that no
    // widget is still at work on a fixture that is going away.
    void TearDown() override
    {
        closeScreens();
        settle();
        ScreenTest::TearDown();
    }

    // Mounts the screen and returns once its headers are loaded. The scope is placed on the host
    // before the screen is built as its child, so it is already there when the constructor runs. A
    // null shared account means the fixture's own boat. The waits use EXPECT because ASSERT cannot
    // be used in a function that returns a value; after a timeout the test therefore carries on
    // with a screen that is not loaded.
    MaintenanceScreen* open(const QByteArray& record = kHoursReader, AccountDatabase* shared = nullptr,
                            const char* language = "en")
    {
        auto* host = new QWidget;
        BoatDatabaseScope::place(host, test::scopeFields(test::boatRecord(record), shared));
        new QVBoxLayout(host);
        screen = new MaintenanceScreen(boat, "Aura", QString::fromLatin1(language), std::nullopt, false, false, false,
                                       host);
        host->layout()->addWidget(screen);
        RootNavigator::instance().setRoot(host);
        RootNavigator::instance().show();
        EXPECT_TRUE(test::waitUntil([&] { return screen->engineHoursTab() && screen->engineHoursTab()->keys(); }));
        EXPECT_TRUE(test::waitUntil([&] { return allHeadersLoaded(); }));
        settle();
        return screen;
    }
    // An empty list counts as not loaded. std::all_of is true for an empty range, so without that
    // check a wait could end before the first header exists.
    bool allHeadersLoaded()
    {
        const auto headers = screen->findChildren<EngineHeader*>();
        return !headers.isEmpty()
            && std::all_of(headers.begin(), headers.end(), [](EngineHeader* h) { return h->loaded(); });
    }
    // Gives the content of the topmost overlay, or null when there is no overlay or its content is
    // of another type. A dialog lying under another one is not found, so waiting for a type also
    // waits for it to come to the top.
    template <typename T> T* overlay()
    {
        ModalOverlay* top = ModalOverlay::topmost(&RootNavigator::instance());
        return top ? qobject_cast<T*>(top->content()) : nullptr;
    }
    // Looks the header up afresh on each call, so that a test holds no pointer across a reload.
    // The result is null while no header has that key.
    EngineHeader* header(const QString& key)
    {
        settle();
        return screen->findChild<EngineHeader*>(QStringLiteral("engineHeader_") + key);
    }
    // Needs a header that exists and carries an hours chip. Waits that may run during a reload
    // therefore test header() before they call this.
    QString chip(const QString& key) { return header(key)->findChild<QPushButton*>("hoursChip")->text(); }

    qint64 boat = 0;
    MaintenanceScreen* screen = nullptr;
};

TEST_F(EngineHeaderTest, ABoatWithoutHoursShowsThePortEngineAtZero)
{
    open();
    // With no reading stored the key list falls back to port.
    EXPECT_EQ(*screen->engineHoursTab()->keys(), QStringList{"port"});
    EXPECT_EQ(chip("port"), "⏱ 0 hrs  ✎");
    EXPECT_TRUE(header("port")->findChild<QToolButton*>("meterHistoryButton"));
    // No service was added for this boat, and an ok count of zero gets no badge.
    EXPECT_FALSE(header("port")->findChild<QLabel*>("okBadge"));
}

TEST_F(EngineHeaderTest, ANonEngineKeyShowsNeitherHistoryNorChip)
{
    auto* page = new QWidget;
    RootNavigator::instance().setRoot(page);
    // Built without the maintenance screen, so that the key can be one that is not an engine.
    auto* outboard = new EngineHeader(page, boat, "outboard_1", {}, "en", {}, page);
    // Loading has to be over before absence is checked; a header still empty would pass the next
    // two checks for the wrong reason.
    EXPECT_TRUE(test::waitUntil([&] { return outboard->loaded(); }));
    settle();
    EXPECT_FALSE(outboard->findChild<QToolButton*>("meterHistoryButton"));
    EXPECT_FALSE(outboard->findChild<QPushButton*>("hoursChip"));
    // The title comes from the key here: the underscore turns into a space and the letters into
    // capitals.
    EXPECT_EQ(outboard->findChild<QLabel*>("engineTitle")->text(), "OUTBOARD 1");
}

TEST_F(EngineHeaderTest, BadgesCountHourServices)
{
    // Stored before the header is built, so that the hours are there when it loads.
    taskResult(EngineMeterRecords::saveEngineHours(service(), boat, "port", "Port", 480));
    auto* page = new QWidget;
    RootNavigator::instance().setRoot(page);
    const std::vector<PlannedService> services = recordsFromRows<PlannedService>(
        {Row{{"interval_hours", 100}, {"last_service_hours", 400}},
         Row{{"interval_hours", 50}, {"last_service_hours", 400}},
         Row{{"interval_hours", SqlValue()}, {"last_service_hours", 400}}});
    // At 480 h the first service, due at 500, has 20 h left and is soon. The second, due at 450,
    // is 30 h over. The third has no interval and is not counted, which leaves no ok service and
    // no ok badge.
    auto* port = new EngineHeader(page, boat, "port", services, "en", {}, page);
    EXPECT_TRUE(test::waitUntil([&] { return port->loaded(); }));
    settle();
    EXPECT_EQ(port->findChild<QLabel*>("overdueBadge")->text(), "🔴 1 overdue");
    EXPECT_EQ(port->findChild<QLabel*>("soonBadge")->text(), "🟡 1 due soon");
    EXPECT_FALSE(port->findChild<QLabel*>("okBadge"));
}

TEST_F(EngineHeaderTest, UpdatingTheHoursSavesThenOpensTheHistoryOnAllYears)
{
    // Dated in 2025 while the clock stands in 2026, so the old and the new reading fall in
    // different years and a view of a single year would miss one of them.
    taskResult(EngineMeterRecords::saveEngineHours(service(), boat, "port", "Port", 1200,
                                                   QDateTime(QDate(2025, 6, 1), QTime(9, 0))));
    open();
    EXPECT_EQ(chip("port"), "⏱ 1200 hrs  ✎");
    header("port")->findChild<QPushButton*>("hoursChip")->click();
    ASSERT_TRUE(test::waitUntil([&] { return overlay<EngineHoursDialog>() != nullptr; }));
    auto* field = overlay<EngineHoursDialog>()->findChild<QLineEdit*>("engineHoursInput");
    EXPECT_EQ(field->text(), "1200");
    // A decimal keeps the dialog open with a message and writes nothing.
    field->setText("12.5");
    overlay<EngineHoursDialog>()->findChild<QPushButton*>("engineHoursSave")->click();
    // The dialog must still be the topmost overlay straight after the click.
    ASSERT_TRUE(overlay<EngineHoursDialog>());
    // isVisibleTo asks whether the label would show along with the dialog, so the answer does not
    // depend on the window really being on screen.
    EXPECT_TRUE(overlay<EngineHoursDialog>()
                    ->findChild<QLabel*>("engineHoursError")
                    ->isVisibleTo(overlay<EngineHoursDialog>()));
    field->setText("1250");
    overlay<EngineHoursDialog>()->findChild<QPushButton*>("engineHoursSave")->click();
    ASSERT_TRUE(test::waitUntil([&] { return overlay<MeterHistoryDialog>() != nullptr; }));
    // Year 0 stands for all years.
    EXPECT_EQ(overlay<MeterHistoryDialog>()->selectedYear(), 0);
    EXPECT_EQ(taskResult(EngineMeterRecords::getCurrentEngineHours(service(), boat, "port"))->value("hours").toInt(),
              1250);
    // The header reloads after the save, so its chip is polled and not read once.
    ASSERT_TRUE(
        test::waitUntil([&] { return allHeadersLoaded() && header("port") && chip("port") == "⏱ 1250 hrs  ✎"; }));
}

TEST_F(EngineHeaderTest, HistoryEditKeepsTheTimeOfDayAndDeletionRecomputesTheHeader)
{
    taskResult(EngineMeterRecords::saveEngineHours(service(), boat, "port", "Port", 1100,
                                                   QDateTime(QDate(2026, 5, 1), QTime(9, 0))));
    taskResult(EngineMeterRecords::saveEngineHours(service(), boat, "port", "Port", 1200,
                                                   QDateTime(QDate(2026, 6, 1), QTime(9, 0))));
    // QDateTime keeps milliseconds at most, so the six decimals can outlast the edit only if the
    // stored time of day is carried over as it is.
    db().execute("UPDATE engine_meter_history SET recorded_at = '2026-05-01T09:10:11.123456' WHERE hours = 1100");
    open();
    screen->showMeterHistory("port", 2026);
    ASSERT_TRUE(
        test::waitUntil([&] { return overlay<MeterHistoryDialog>() && overlay<MeterHistoryDialog>()->rows(); }));
    settle();
    EXPECT_EQ(screen->meterHistoryYear("port"), 2026);
    auto* dialog = overlay<MeterHistoryDialog>();
    // The use is the span between the two readings: 1200 - 1100 = 100.
    EXPECT_EQ(dialog->findChild<QLabel*>("meterUse")->text(), "100 hrs");
    // When the variable names a folder, a picture of the window is left there. The result of
    // saving it is not checked, so it has no bearing on the test.
    const QString folder = qEnvironmentVariable("PELORIN_TEST_ARTIFACTS");
    if (!folder.isEmpty())
        RootNavigator::instance().grab().save(QDir(folder).filePath("meter-history-en.png"));

    // Only the day of the older reading changes.
    const auto readings = dialog->findChildren<QWidget*>("meterReading");
    // Rows stand newest first, so back() is the reading of 1100 h and front() the one of 1200 h.
    ASSERT_EQ(readings.size(), 2);
    // The answer has to be queued before the day button is clicked, because that click is what
    // asks for the date.
    Dialogs::answerNextDateForTesting(QDate(2026, 5, 3));
    readings.back()->findChild<QToolButton*>("editReading")->click();
    ASSERT_TRUE(test::waitUntil([&] { return overlay<MeterReadingDialog>() != nullptr; }));
    overlay<MeterReadingDialog>()->findChild<QPushButton*>("readingDayButton")->click();
    settle();
    overlay<MeterReadingDialog>()->findChild<QPushButton*>("readingSave")->click();
    // The exact text is compared: the day moves from 1 to 3 May while the time stays the same to
    // the last decimal.
    ASSERT_TRUE(test::waitUntil([&] {
        return db().scalar("SELECT recorded_at FROM engine_meter_history WHERE hours = 1100").toText()
            == "2026-05-03T09:10:11.123456";
    }));

    // Deleting the newer reading makes the older one current.
    ASSERT_TRUE(test::waitUntil([&] { return overlay<MeterHistoryDialog>()->rows().has_value(); }));
    // The edit makes the dialog load its rows again, so the widgets are looked up anew and the
    // earlier list of readings is not used any more.
    settle();
    // Queued before the click, as with the date above.
    Dialogs::answerNextConfirmForTesting(true);
    overlay<MeterHistoryDialog>()
        ->findChildren<QWidget*>("meterReading")
        .front()
        ->findChild<QToolButton*>("deleteReading")
        ->click();
    // With 1200 h gone the header has to fall back to the 1100 h left in the history.
    ASSERT_TRUE(
        test::waitUntil([&] { return allHeadersLoaded() && header("port") && chip("port") == "⏱ 1100 hrs  ✎"; }));
}

// A history of thousands of readings builds the rows in view, newest first, and the rest as
// scrolling reaches them: never thousands of widgets at once.
TEST_F(EngineHeaderTest, ALongHistoryBuildsItsRowsAsTheyComeIntoView)
{
    // This is the oldest of 3000 readings. Its 0 h also fits the series below, where the hours
    // grow by 2 from one reading to the next.
    taskResult(EngineMeterRecords::saveEngineHours(service(), boat, "port", "Port", 0,
                                                   QDateTime(QDate(2019, 12, 31), QTime(8, 0))));
    // Writes the other 2999 rows in one statement, 12 hours apart: row 1 has 2 h, row 2999 has
    // 5998 h and is the newest, in February 2024.
    db().executeScript(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2999) "
                       "INSERT INTO engine_meter_history (boat_id, engine_key, engine_label, hours, recorded_at) "
                       "SELECT %1, 'port', 'Port', i * 2, strftime('%Y-%m-%dT%H:%M:%S.000', '2020-01-01 08:00:00', "
                       "'+' || (i * 12) || ' hours') FROM n")
            .arg(boat));
    open();
    screen->showMeterHistory("port", 0);
    ASSERT_TRUE(
        test::waitUntil([&] { return overlay<MeterHistoryDialog>() && overlay<MeterHistoryDialog>()->rows(); }));
    settle();
    auto* dialog = overlay<MeterHistoryDialog>();
    // Reads the widgets anew on each call, since scrolling adds rows.
    const auto hoursShown = [dialog] {
        QStringList texts;
        for (const QWidget* row : dialog->findChildren<QWidget*>("meterReading"))
            texts << row->findChild<QLabel*>("readingHours")->text();
        return texts;
    };
    const QStringList first = hoursShown();
    ASSERT_FALSE(first.isEmpty());
    EXPECT_LT(first.size(), 100);
    EXPECT_EQ(first.front(), "5998 hours");

    // Each scroll to the end brings the next readings, in order after those already built.
    QWidget* scrolled = dialog->findChild<ViewportColumn*>("meterReadings");
    // The parent of a scroll area's content is its viewport, not the area itself, so the search
    // climbs until it meets the area. If there is none it ends at null, which the assertion below
    // catches.
    while (scrolled && !qobject_cast<QScrollArea*>(scrolled))
        scrolled = scrolled->parentWidget();
    auto* scroll = qobject_cast<QScrollArea*>(scrolled);
    ASSERT_NE(scroll, nullptr);
    const QStringList shown = test::scrollToTheEndGrowing(scroll, hoursShown, 5);
    // Entry i must read 5998 - 2i, so 5998, 5996, 5994 and so on; a gap, a repeat or a swap breaks
    // the series at that index.
    for (int i = 0; i < shown.size(); ++i)
        ASSERT_EQ(shown[i], QStringLiteral("%1 hours").arg(5998 - 2 * i)) << i;
    EXPECT_LT(shown.size(), 3000);
}

TEST_F(EngineHeaderTest, AMeterThatWentBackIsFlaggedInTheHistoryInEitherLanguage)
{
    taskResult(EngineMeterRecords::saveEngineHours(service(), boat, "port", "Port", 1100,
                                                   QDateTime(QDate(2026, 5, 1), QTime(9, 0))));
    taskResult(EngineMeterRecords::saveEngineHours(service(), boat, "port", "Port", 1200,
                                                   QDateTime(QDate(2026, 6, 1), QTime(9, 0))));
    // The later reading is lower than the earlier one: a replaced meter or a typing slip.
    db().execute("UPDATE engine_meter_history SET hours = 1000 WHERE hours = 1200");
    const struct {
        const char* language;
        const char* note;
    } cases[] = {
        {"en", "Meter decreased: review readings."},
        {"el", "Μείωση ένδειξης: απαιτείται έλεγχος ωρομέτρου."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        // The language is fixed when the screen is built, so each pass mounts a new one.
        open(kHoursReader, nullptr, c.language);
        screen->showMeterHistory("port", 2026);
        ASSERT_TRUE(
            test::waitUntil([&] { return overlay<MeterHistoryDialog>() && overlay<MeterHistoryDialog>()->rows(); }));
        settle();
        auto* note = overlay<MeterHistoryDialog>()->findChild<QLabel*>("meterNote");
        ASSERT_TRUE(note);
        EXPECT_EQ(note->text(), QString::fromUtf8(c.note));
        // Drops the screen and its overlay, so the next pass cannot find the dialog in the
        // previous language. The window size is then set again for the fresh navigator.
        RootNavigator::resetForTesting();
        settle();
        RootNavigator::instance().resize(900, 1000);
    }
}

TEST_F(EngineHeaderTest, ASharedBoatsReadingsHaveNoActionsAndNamesNeedFinances)
{
    test::FakeSharedBoat shared;
    shared.projection().execute("INSERT INTO boats (id, name, created_at, updated_at) VALUES (1, 'Aura', 't', 't')");
    // open() uses this member, so it has to switch from the fixture's own boat to the id inside
    // the shared projection.
    boat = 1;
    taskResult(EngineMeterRecords::saveEngineHours(shared.service(), 1, "port", "Port", 300,
                                                   QDateTime(QDate(2026, 12, 2), QTime(9, 0))));
    // The customer name is delivered in both passes, so when it is absent from the subtitle the
    // app has left it out for lack of the finances permission.
    shared.charterMeters = {Row{{"engine_key", "port"},
                                {"hours", 320.5},
                                {"recorded_at", "2026-12-10T08:00:00.000"},
                                {"source", "checkout"},
                                {"charter_uuid", "c-1"},
                                {"customer_name", "Nikos"}}};
    for (const bool finances : {false, true}) {
        SCOPED_TRACE(finances);
        const QByteArray record = finances
            ? QByteArray(R"({"owner":false,"permissions":{"engine_fuel.read":true,"finances.read":true}})")
            : QByteArray(R"({"owner":false,"permissions":{"engine_fuel.read":true}})");
        open(record, &shared.service());
        screen->showMeterHistory("port");
        ASSERT_TRUE(
            test::waitUntil([&] { return overlay<MeterHistoryDialog>() && overlay<MeterHistoryDialog>()->rows(); }));
        settle();
        auto* dialog = overlay<MeterHistoryDialog>();
        EXPECT_TRUE(dialog->findChildren<QToolButton*>("editReading").isEmpty());
        EXPECT_TRUE(dialog->findChildren<QToolButton*>("deleteReading").isEmpty());
        // The front row is the newest, the charter reading of 10 December, and not the manual one
        // of 2 December.
        const QString subtitle
            = dialog->findChildren<QWidget*>("meterReading").front()->findChild<QLabel*>("readingSubtitle")->text();
        EXPECT_EQ(subtitle, finances ? "10/12/2026 • Charter check-out • Nikos" : "10/12/2026 • Charter check-out");
        // 320.5 h at the check-out less the 300 h saved by hand.
        EXPECT_EQ(dialog->findChild<QLabel*>("meterUse")->text(), "20.5 hrs");
        // Closes the history before the next pass; otherwise overlay() could return the dialog
        // opened with the other permissions.
        ModalOverlay::topmost(&RootNavigator::instance())->finish(QVariant());
        settle();
    }
}

} // namespace
