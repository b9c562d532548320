/*
 * Runs the battery details editor and the new-service dialog from opening to stored row. A test
 * starts a ServiceExtraActions task over a page of the root navigator, waits for the dialog to
 * appear as the topmost overlay, fills its widgets by object name, presses a button and waits for
 * the task to finish. It then checks the task's result, the message bar and the service_records
 * table. The waits must keep this order, because the dialog exists only while the task is pending
 * and the row is settled only once it is done.
 */
#include "app/core/texts.h"
#include "app/equipment_services/battery_date_row.h"
#include "app/equipment_services/battery_details_dialog.h"
#include "app/equipment_services/battery_preview_box.h"
#include "app/equipment_services/custom_service_dialog.h"
#include "app/equipment_services/service_extra_actions.h"
#include "app/store/database.h"
#include "app/ui/app_theme.h"
#include "app/ui/dialogs.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/root_navigator.h"
#include "app/ui/theme_controller.h"
#include "app/ui/transient_bar.h"
#include "tests/app/maintenance/maintenance_test.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/support/qt_printers.h"
#include "tests/support/screen_test.h"
#include "tests/support/task_result.h"
#include "tests/support/widget_lookup.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace pelorin;
using test::taskResult;

namespace {

// What a save without any typing is expected to store: a quantity of one and nothing else.
BatteryMetadata extraActionsQuantityOne()
{
    BatteryMetadata sheet;
    sheet.quantity = 1;
    return sheet;
}

BatteryMetadata extraActionsTyped(const char* type)
{
    BatteryMetadata sheet;
    sheet.batteryType = QString::fromUtf8(type);
    return sheet;
}

// The battery details and new-service actions over a page of the navigator.
class ServiceExtraActionsTest : public test::ScreenTest<test::MaintenanceTest> {
protected:
    // The base class comes first because the clock and the database used below belong to it. The
    // fixed time matters later: the date picker opens on 10 February 2025, and a custom service
    // takes its key from the clock.
    void SetUp() override
    {
        ScreenTest::SetUp();
        time().setNow(QDateTime(QDate(2025, 2, 10), QTime(10, 0)));
        boat = addBoat("Ναυσικά");
        RootNavigator::instance().resize(QSize(700, 900));
        page = new QWidget;
        RootNavigator::instance().setRoot(page);
        RootNavigator::instance().show();
    }
    void TearDown() override
    {
        closeScreens();
        // Widgets released with deleteLater wait for a DeferredDelete event, which processEvents
        // alone may not deliver, so it is sent explicitly. Several rounds are run because deleting
        // one widget can queue more work, and this must be over before the base class tears down.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        ScreenTest::TearDown();
    }

    // Writes the battery row with the given metadata and reads it back, so the caller gets the
    // full set of columns, including those the insert leaves to the table.
    Row battery(SqlValue metadata)
    {
        db().execute(
            "INSERT OR REPLACE INTO service_records (boat_id, service_key, category, engine_key, name_el, name_en, "
            "metadata, is_custom, updated_at) VALUES (?, 'battery_center_check', 'battery', 'battery_center', "
            "'Έλεγχος μπαταρίας', 'Battery check', ?, 0, 't')",
            {boat, metadata});
        return stored();
    }
    // Needs a row written by battery() first, since front() on an empty result is undefined.
    Row stored()
    {
        return db()
            .query("SELECT * FROM service_records WHERE boat_id = ? AND service_key = 'battery_center_check'", {boat})
            .front();
    }

    // Returns null both when no overlay is open and when the topmost one holds another kind of
    // dialog, which lets the waits poll it until the right dialog is up.
    template <typename T> static T* overlay()
    {
        ModalOverlay* top = ModalOverlay::topmost(&RootNavigator::instance());
        return top ? qobject_cast<T*>(top->content()) : nullptr;
    }
    template <typename T> static T* child(QWidget* dialog, const char* name)
    {
        return test::requiredChild<T>(dialog, QLatin1String(name));
    }
    static QString bar() { return TransientBar::visibleText(&RootNavigator::instance()); }

    // Opens the battery editor on the row, lets fill change it, and presses the button.
    std::shared_ptr<test::Awaited<bool>> editBattery(const Row& row,
                                                     const std::function<void(BatteryDetailsDialog*)>& fill,
                                                     const char* button = "batteryDetailsSave",
                                                     const char* language = "en")
    {
        // The task is started but not waited for, because it finishes only after the dialog below
        // is answered.
        auto result = test::awaitInBackground(ServiceExtraActions::editBatteryMetadata(
            page, service(), boat, QString::fromLatin1(language), PlannedService::fromRow(row)));
        EXPECT_TRUE(test::waitUntil([] { return overlay<BatteryDetailsDialog>() != nullptr; }));
        // If the dialog did not open, the helper returns the unfinished result instead of passing
        // null to fill.
        BatteryDetailsDialog* dialog = overlay<BatteryDetailsDialog>();
        if (!dialog)
            return result;
        fill(dialog);
        // The button is looked up after fill has run. A missing button is skipped without a crash,
        // and the wait below then reports that the task did not finish.
        if (auto* press = dialog->findChild<QPushButton*>(QLatin1String(button)))
            press->click();
        EXPECT_TRUE(test::waitUntil([&] { return result->done; }));
        return result;
    }

    qint64 boat = 0;
    QWidget* page = nullptr;
};

} // namespace

// Two saves in a row: an untouched dialog on a battery without metadata, then a filled sheet with
// its text, number and date fields emptied.
TEST_F(ServiceExtraActionsTest, SavingAtOnceStoresQuantityOneAndClearingAllStoresTheEmptyText)
{
    auto saved = editBattery(battery(SqlValue()), [](BatteryDetailsDialog* dialog) {
        EXPECT_EQ(child<QLabel>(dialog, "batteryDetailsTitle")->text(),
                  QStringLiteral("BATTERY DETAILS: Battery check"));
        // The quantity field is prefilled although nothing is stored, which is why an untouched
        // save writes a quantity of one.
        EXPECT_EQ(child<QLineEdit>(dialog, "batteryQuantityField")->text(), QStringLiteral("1"));
        // An index of -1 means that no type is chosen yet.
        EXPECT_EQ(child<QComboBox>(dialog, "batteryTypeChoice")->currentIndex(), -1);
        EXPECT_EQ(child<QComboBox>(dialog, "batteryVoltageChoice")->count(), 3);
    });
    EXPECT_TRUE(saved->value);
    EXPECT_EQ(bar(), QStringLiteral("✅ Saved!"));
    // Compares parsed sheets, so the layout of the stored JSON does not matter here.
    EXPECT_EQ(BatteryMetadata::fromJsonString(stored().value("metadata").toText()), extraActionsQuantityOne());

    battery(SqlValue(
        R"({"battery_type":"AGM","manufacturer":"Varta","capacity_ah":95,"quantity":2,"install_date":"2024-01-05"})"));
    auto cleared = editBattery(stored(), [](BatteryDetailsDialog* dialog) {
        EXPECT_EQ(child<QComboBox>(dialog, "batteryTypeChoice")->currentText(), QStringLiteral("AGM"));
        child<QLineEdit>(dialog, "batteryManufacturerField")->clear();
        child<QLineEdit>(dialog, "batteryCapacityField")->clear();
        child<QLineEdit>(dialog, "batteryQuantityField")->clear();
        auto* install = child<BatteryDateRow>(dialog, "batteryInstallDate");
        // A fatal assertion leaves just this lambda; editBattery still presses the button and
        // waits for the task.
        ASSERT_TRUE(install->date());
        child<QPushButton>(install, "batteryInstallDateClear")->click();
        EXPECT_FALSE(install->date());
    });
    EXPECT_TRUE(cleared->value);
    // The chosen type stays: a choice can be changed, not removed.
    EXPECT_EQ(stored().value("metadata").toText(), extraActionsTyped("AGM").toJsonString());
}

TEST_F(ServiceExtraActionsTest, TypedNumbersAndPickedDatesAreSaved)
{
    auto saved = editBattery(battery(SqlValue("")), [](BatteryDetailsDialog* dialog) {
        // Choices are set by position, so the order of the lists is part of the test: type 4 is
        // checked below as LiFePO4 and voltage 1 as 24.
        child<QComboBox>(dialog, "batteryTypeChoice")->setCurrentIndex(4);
        child<QComboBox>(dialog, "batteryVoltageChoice")->setCurrentIndex(1);
        // The spaces are deliberate. " 95" and " 100 " have to be stored as the numbers 95 and
        // 100.
        child<QLineEdit>(dialog, "batteryCapacityField")->setText(QStringLiteral(" 95"));
        child<QLineEdit>(dialog, "batteryCcaField")->setText(QStringLiteral(" 100 "));
        // The answer must be queued before the click that opens the picker. It arrives
        // asynchronously, so the test then waits until the row shows a date.
        Dialogs::answerNextDateForTesting(QDate(2024, 2, 29));
        child<QPushButton>(dialog, "batteryInstallDatePick")->click();
        EXPECT_TRUE(
            test::waitUntil([&] { return child<BatteryDateRow>(dialog, "batteryInstallDate")->date().has_value(); }));
        EXPECT_TRUE(child<QPushButton>(dialog, "batteryInstallDatePick")
                        ->text()
                        .endsWith(QStringLiteral("Install date: 29/02/2024")));
    });
    ASSERT_TRUE(saved->value);
    const DialogRequest picker = Dialogs::requestsForTesting().back();
    // With no install date stored, the picker starts on the current day of the test clock.
    EXPECT_EQ(picker.initialDate, QDate(2025, 2, 10));
    const BatteryMetadata sheet = *BatteryMetadata::fromJsonString(stored().value("metadata").toText());
    EXPECT_EQ(sheet.batteryType, QStringLiteral("LiFePO4"));
    EXPECT_EQ(sheet.voltage, 24);
    EXPECT_EQ(sheet.capacityAh, 95);
    EXPECT_EQ(sheet.cca, 100);
    EXPECT_EQ(sheet.installDate, QStringLiteral("2024-02-29"));
    // For this type the replacement falls ten years after installation. 2034 has no 29 February,
    // so the date carries over to 1 March.
    EXPECT_EQ(sheet.effectiveReplaceDate(), QDate(2034, 3, 1));
}

TEST_F(ServiceExtraActionsTest, AnUnreadableSheetIsSaidSoAndKept)
{
    // The voltage is text where a number is expected, and that one field makes the whole sheet
    // unreadable.
    const char* broken = R"({"voltage":"12","manufacturer":"Varta"})";
    auto closed = editBattery(
        battery(SqlValue(broken)),
        [](BatteryDetailsDialog* dialog) {
        EXPECT_TRUE(dialog->findChild<QLabel*>("batteryDetailsUnreadable"));
        // Without a save button the stored text cannot be overwritten from here; cancelling ends
        // the task with false and leaves the text as it was.
        EXPECT_FALSE(dialog->findChild<QPushButton*>("batteryDetailsSave"));
        },
        "batteryDetailsCancel", "el");
    EXPECT_FALSE(closed->value);
    EXPECT_EQ(stored().value("metadata"), SqlValue(broken));
}

TEST_F(ServiceExtraActionsTest, AFailedSaveIsTold)
{
    const Row row = battery(SqlValue());
    // The trigger makes the update of the metadata fail while the earlier insert and later reads
    // still work. The error text must reach the message bar, the task must return false, and the
    // null metadata must remain.
    db().execute("CREATE TRIGGER refuse BEFORE UPDATE OF metadata ON service_records BEGIN "
                 "SELECT RAISE(ABORT, 'disk full'); END");
    auto saved = editBattery(row, [](BatteryDetailsDialog*) {});
    EXPECT_FALSE(saved->value);
    EXPECT_TRUE(bar().contains(QStringLiteral("disk full"))) << qPrintable(bar());
    EXPECT_TRUE(stored().value("metadata").isNull());
}

namespace {

// Reuses the page, clock and boat of the battery tests and adds the boat's engine and generator
// counts, which shape the list of destinations.
class CustomServiceActionTest : public ServiceExtraActionsTest {
protected:
    void configure(qint64 engines, qint64 generators)
    {
        db().execute(
            "INSERT INTO boat_config (boat_id, engine_count, generator_count, updated_at) VALUES (?, ?, ?, 't')",
            {boat, engines, generators});
    }
    // Follows the same steps as editBattery: start the task, wait for the dialog, fill it, press
    // the button, wait for the result. Refused and cancelled dialogs end the task too, so the wait
    // covers those cases as well.
    std::shared_ptr<test::Awaited<bool>> add(const QStringList& categories,
                                             const std::function<void(CustomServiceDialog*)>& fill,
                                             const char* button = "customServiceAdd",
                                             const JsonValue& identities = JsonValue::object())
    {
        auto result = test::awaitInBackground(
            ServiceExtraActions::addCustomService(page, service(), boat, QStringLiteral("en"), categories, identities));
        EXPECT_TRUE(test::waitUntil([] { return overlay<CustomServiceDialog>() != nullptr; }));
        if (CustomServiceDialog* dialog = overlay<CustomServiceDialog>()) {
            fill(dialog);
            child<QPushButton>(dialog, button)->click();
        }
        EXPECT_TRUE(test::waitUntil([&] { return result->done; }));
        return result;
    }
    // The is_custom filter leaves out battery rows written by battery(), which stores 0 there.
    Rows customs() { return db().query("SELECT * FROM service_records WHERE boat_id = ? AND is_custom = 1", {boat}); }
};

} // namespace

TEST_F(CustomServiceActionTest, AddsOnTheChosenDestination)
{
    configure(2, 1);
    auto added = add({"watermaker", "custom"}, [](CustomServiceDialog* dialog) {
        auto* destination = child<QComboBox>(dialog, "customServiceDestination");
        // The count belongs to two engines and one generator; the one-engine boat in the next test
        // is offered a single destination for its tab.
        EXPECT_EQ(destination->count(), 10);
        EXPECT_EQ(destination->currentIndex(), 0);
        // The last destination is the general one: it stores the category custom and no
        // engine_key, as checked below.
        destination->setCurrentIndex(destination->count() - 1);
        child<QLineEdit>(dialog, "customServiceName")->setText(QStringLiteral("  Αλλαγή τσιμούχας "));
        child<QLineEdit>(dialog, "customServiceHours")->setText(QStringLiteral("250"));
        // An emptied interval is stored as null, not as 0.
        child<QLineEdit>(dialog, "customServiceMonths")->clear();
    });
    EXPECT_TRUE(added->value);
    EXPECT_EQ(bar(), QStringLiteral("✅ Added!"));
    const Rows rows = customs();
    ASSERT_EQ(rows.size(), 1u);
    const Row& row = rows.front();
    // The key is built from the clock in milliseconds, so it can be compared exactly because the
    // test clock stands still.
    EXPECT_EQ(row.value("service_key"),
              SqlValue(QStringLiteral("custom_") + QString::number(time().now().toMSecsSinceEpoch())));
    EXPECT_EQ(row.value("category"), SqlValue("custom"));
    EXPECT_TRUE(row.value("engine_key").isNull());
    // The one typed name fills both language columns, with the spaces around it removed.
    EXPECT_EQ(row.value("name_el"), SqlValue("Αλλαγή τσιμούχας"));
    EXPECT_EQ(row.value("name_en"), SqlValue("Αλλαγή τσιμούχας"));
    EXPECT_EQ(row.value("interval_hours"), SqlValue(250));
    EXPECT_TRUE(row.value("interval_months").isNull());
}

TEST_F(CustomServiceActionTest, EnginesTabOfAOneEngineBoatAndRefusals)
{
    auto added = add({"engine", "generator"}, [](CustomServiceDialog* dialog) {
        // No configuration row is written in this test. The tab asks for engines and generators,
        // but the single choice is the center engine.
        EXPECT_EQ(child<QComboBox>(dialog, "customServiceDestination")->count(), 1);
        child<QLineEdit>(dialog, "customServiceName")->setText(QStringLiteral("Seal"));
    });
    ASSERT_TRUE(added->value);
    ASSERT_EQ(customs().size(), 1u);
    EXPECT_EQ(customs().front().value("category"), SqlValue("engine"));
    EXPECT_EQ(customs().front().value("engine_key"), SqlValue("center"));

    // A name made of spaces counts as empty: the task returns false, the bar says why, and no row
    // is written.
    auto blank = add({"engine"}, [](CustomServiceDialog* dialog) {
        child<QLineEdit>(dialog, "customServiceName")->setText(QStringLiteral("   "));
    });
    EXPECT_FALSE(blank->value);
    EXPECT_EQ(bar(), QStringLiteral("⚠️ Name is required"));
    // The name is valid this time, so it is the cancel button alone that keeps the row from being
    // stored.
    auto cancelled = add(
        {"engine"},
        [](CustomServiceDialog* dialog) {
        child<QLineEdit>(dialog, "customServiceName")->setText(QStringLiteral("Other"));
        },
        "customServiceCancel");
    EXPECT_FALSE(cancelled->value);
    EXPECT_EQ(customs().size(), 1u);
}

// Opens both dialogs in light and dark and in English and Greek, four rounds in all. The title is
// checked in each round, and pictures are saved only when a folder is named.
TEST_F(CustomServiceActionTest, TheDialogsSpeakTheScreensLanguageInEitherTheme)
{
    // PELORIN_TEST_ARTIFACTS names a folder to look at the dialogs in.
    const QString shots = qEnvironmentVariable("PELORIN_TEST_ARTIFACTS");
    RootNavigator::instance().resize(1280, 720);
    configure(2, 1);
    const Row row = battery(SqlValue(R"({"battery_type":"AGM","manufacturer":"Varta","model":"LA95","voltage":12,)"
                                     R"("capacity_ah":95,"cca":850,"quantity":2,"install_date":"2019-05-01"})"));
    auto* previews = new QVBoxLayout(page);
    // The sheets differ on purpose: a full one, an old battery with few details, one with a past
    // check date, and one whose next check is ten days after the test clock's date.
    for (
        const char* sheet :
        {R"({"battery_type":"AGM","voltage":12,"capacity_ah":95,"cca":850,"quantity":2,"manufacturer":"Varta","model":"LA95","install_date":"2024-06-01"})",
         R"({"battery_type":"Flooded","install_date":"2020-01-01","manufacturer":"Exide"})",
         R"({"battery_type":"LiFePO4","voltage":24,"install_date":"2024-11-01","last_check_date":"2024-03-01"})",
         R"({"battery_type":"GEL","capacity_ah":200,"next_check_date":"2025-02-20"})"})
        previews->addWidget(BatteryPreviewBox::create(SqlValue(sheet), "en", page));
    // The stretch takes up the spare height so the boxes stay at the top of the page.
    previews->addStretch(1);
    for (bool dark : {false, true}) {
        // The mode is set before AppTheme::current() is read, and palette and style sheet are
        // applied to the whole application before the dialogs of this round are created.
        ThemeController::instance().setMode(dark ? ThemeMode::Dark : ThemeMode::Light);
        const AppTheme theme = AppTheme::current();
        QApplication::setPalette(theme.palette());
        qApp->setStyleSheet(theme.styleSheet());
        for (const char* language : {"en", "el"}) {
            const QString name = QLatin1String(language) + (dark ? QStringLiteral("_dark") : QStringLiteral("_light"));
            if (!shots.isEmpty())
                RootNavigator::instance().grab().save(
                    QDir(shots).filePath(QStringLiteral("battery_preview_") + name + ".png"));
            auto editing = test::awaitInBackground(ServiceExtraActions::editBatteryMetadata(
                page, service(), boat, QString::fromLatin1(language), PlannedService::fromRow(row)));
            // Fatal here, because the next line uses the dialog without checking for null.
            ASSERT_TRUE(test::waitUntil([] { return overlay<BatteryDetailsDialog>() != nullptr; }));
            EXPECT_EQ(child<QLabel>(overlay<BatteryDetailsDialog>(), "batteryDetailsTitle")->text(),
                      pickText(QLatin1String(language), "ΣΤΟΙΧΕΙΑ ΜΠΑΤΑΡΙΑΣ: Έλεγχος μπαταρίας",
                               "BATTERY DETAILS: Battery check"));
            if (!shots.isEmpty())
                RootNavigator::instance().grab().save(
                    QDir(shots).filePath(QStringLiteral("battery_details_") + name + ".png"));
            // Cancelling leaves the row unchanged for the next round. Waiting for the task before
            // the other dialog opens keeps the two from overlapping.
            child<QPushButton>(overlay<BatteryDetailsDialog>(), "batteryDetailsCancel")->click();
            ASSERT_TRUE(test::waitUntil([&] { return editing->done; }));

            auto adding = test::awaitInBackground(ServiceExtraActions::addCustomService(
                page, service(), boat, QString::fromLatin1(language), {"custom"}, JsonValue::object()));
            ASSERT_TRUE(test::waitUntil([] { return overlay<CustomServiceDialog>() != nullptr; }));
            if (!shots.isEmpty())
                RootNavigator::instance().grab().save(
                    QDir(shots).filePath(QStringLiteral("custom_service_") + name + ".png"));
            child<QPushButton>(overlay<CustomServiceDialog>(), "customServiceCancel")->click();
            ASSERT_TRUE(test::waitUntil([&] { return adding->done; }));
        }
    }
}
