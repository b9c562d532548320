/*
 * Drives the vehicles list, a vehicle's page and their dialogs through their widgets, and checks
 * the result both on screen and in the database. Most tests store rows first, open a screen
 * through a helper that waits for loading to end, then find fields by object name, act on them and
 * wait for the reload that follows a save. The clock and the language are fixed for each test,
 * because dates and texts are compared literally. The last part checks the vehicle signs, the wave
 * drawn on a card, and the wheel over the forms.
 */
#include "app/core/errors.h"
#include "app/core/language_controller.h"
#include "app/store/column_repair.h"
#include "app/store/database.h"
#include "app/store/drive_backup_port.h"
#include "app/ui/app_theme.h"
#include "app/ui/control_style.h"
#include "app/ui/dialogs.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/root_navigator.h"
#include "app/ui/theme_controller.h"
#include "app/ui/transient_bar.h"
#include "app/vehicles/my_vehicles_screen.h"
#include "app/vehicles/vehicle_choices.h"
#include "app/vehicles/vehicle_dialog.h"
#include "app/vehicles/vehicle_icons.h"
#include "app/vehicles/vehicle_obligation_dialog.h"
#include "app/vehicles/vehicle_records.h"
#include "app/vehicles/vehicle_service_dialog.h"
#include "app/vehicles/vehicle_service_page.h"
#include "tests/app/finance/finance_test.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/app/ui/wheel_check.h"
#include "tests/support/screen_test.h"
#include "tests/support/task_result.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSet>

using namespace pelorin;

namespace {

// The vehicles list and a vehicle's page over the account's in-memory database; fake now is
// 31 August 2025, 10:00.
class MyVehiclesScreenTest : public test::ScreenTest<test::FinanceTest> {
protected:
    // The clock is set because the dialogs take their first dates from it, and English because the
    // tests compare texts. The navigator needs a root before screens are pushed, and it has to be
    // shown since dialog() accepts visible widgets only.
    void SetUp() override
    {
        ScreenTest::SetUp();
        time().setNow(QDateTime(QDate(2025, 8, 31), QTime(10, 0)));
        LanguageController::instance().setLanguage(QStringLiteral("en"));
        RootNavigator::instance().setRoot(new QWidget);
        RootNavigator::instance().show();
    }

    // Searches all descendants by object name and gives null when there is none. Most callers use
    // the result at once, so a renamed field ends the test with a crash instead of a failed check.
    template <typename T = QWidget> static T* find(const QObject* parent, const char* name)
    {
        return parent->findChild<T*>(QLatin1String(name));
    }
    // A dialog that is hidden but not yet deleted counts as closed, which lets a test wait for a
    // save by waiting for null.
    template <typename T> static T* dialog(const char* name)
    {
        auto* found = RootNavigator::instance().findChild<T*>(QLatin1String(name));
        return found && found->isVisible() ? found : nullptr;
    }
    // Returns once loading has ended, also when it ended in an error. Rows that the list should
    // show have to be stored before the call.
    MyVehiclesScreen* openList()
    {
        auto* screen = new MyVehiclesScreen;
        RootNavigator::instance().push(screen);
        EXPECT_TRUE(test::waitUntil([&] { return !screen->isLoading(); }));
        settle();
        return screen;
    }
    // The page gets its language as an argument, apart from the LanguageController, so a test in
    // Greek has to set both.
    VehicleServicePage* openPage(const PersonalVehicle& vehicle, const QString& language = QStringLiteral("en"))
    {
        auto* page = new VehicleServicePage(vehicle, language);
        RootNavigator::instance().push(page);
        EXPECT_TRUE(test::waitUntil([&] { return !page->isLoading(); }));
        settle();
        return page;
    }
    // The insert goes straight to the table, so a test can store values that the dialog does not
    // offer. The list call runs first for its effect on the store; its result is dropped. Gives
    // the id of the new row.
    qint64 addVehicle(Row values)
    {
        test::taskResult(VehicleRecords::list(service()));
        return db().insert("personal_vehicles", values);
    }
    // Reads the row anew at each call. The id has to exist, because front() on an empty result is
    // undefined.
    Row storedVehicle(qint64 id) { return db().query("SELECT * FROM personal_vehicles WHERE id = ?", {id}).front(); }
    PersonalVehicle vehicle(qint64 id) { return PersonalVehicle::fromRow(storedVehicle(id)); }
    // setCurrentIndex alone does not emit activated, which Qt keeps for choices made by the user,
    // so it is emitted here for the code that listens to it. A value the box does not offer gives
    // index -1 and leaves nothing selected.
    static void choose(QComboBox* combo, const QVariant& value)
    {
        combo->setCurrentIndex(combo->findData(value));
        emit combo->activated(combo->currentIndex());
        settle();
    }
    static QString bar() { return TransientBar::visibleText(&RootNavigator::instance()); }
    // The mode is set first, because the palette and the sheet are taken from the theme that is
    // current afterwards.
    static void styleFor(ThemeMode mode)
    {
        ThemeController::instance().setMode(mode);
        const AppTheme theme = AppTheme::current();
        QApplication::setPalette(theme.palette());
        qApp->setStyleSheet(theme.styleSheet() + controlStyleSheet(theme));
        settle();
    }
    // Does nothing unless PELORIN_SHOTS_DIR names a folder, so the tests run the same with and
    // without pictures.
    static void shoot(const QString& name)
    {
        const QString shots = qEnvironmentVariable("PELORIN_SHOTS_DIR");
        if (!shots.isEmpty())
            RootNavigator::instance().grab().save(QStringLiteral("%1/%2.png").arg(shots, name));
    }
};

} // namespace

TEST_F(MyVehiclesScreenTest, ANewVehicleStartsAsAPersonalCarAndAForkliftCountsHours)
{
    MyVehiclesScreen* screen = openList();
    EXPECT_EQ(find<QLabel>(screen, "vehiclesEmptyText")->text(), "Add your first vehicle or Jet Ski.");
    find<QPushButton>(screen, "addVehicleButton")->click();
    settle();
    auto* form = dialog<VehicleDialog>("vehicleDialog");
    ASSERT_TRUE(form);
    EXPECT_EQ(find<QComboBox>(form, "vehicleTypeField")->currentData().toString(), "Car");
    EXPECT_EQ(find<QComboBox>(form, "vehicleUnitField")->currentData().toString(), "km");
    EXPECT_EQ(find<QComboBox>(form, "vehicleFuelField")->currentData().toString(), "unknown");
    EXPECT_EQ(find<QLineEdit>(form, "vehicleReadingField")->text(), "0");
    EXPECT_EQ(find<QComboBox>(form, "vehicleOwnerField")->currentText(), "Personal");

    // Nothing typed: refused, the dialog stays.
    find<QPushButton>(form, "vehicleSaveButton")->click();
    settle();
    EXPECT_EQ(bar(), "Enter valid details.");
    ASSERT_TRUE(dialog<VehicleDialog>("vehicleDialog"));

    choose(find<QComboBox>(form, "vehicleTypeField"), "Other");
    EXPECT_TRUE(find<QLineEdit>(form, "vehicleCustomTypeField")->isVisible());
    // The text stays in the field when the next choice hides it, and it is saved trimmed as
    // "Crane" although the type ends up as Forklift.
    find<QLineEdit>(form, "vehicleCustomTypeField")->setText(" Crane ");
    choose(find<QComboBox>(form, "vehicleTypeField"), "Forklift");
    EXPECT_FALSE(find<QLineEdit>(form, "vehicleCustomTypeField")->isVisible());
    // For a new vehicle the type brings its unit along: the car started with km and the forklift
    // switches it to hours.
    EXPECT_EQ(find<QComboBox>(form, "vehicleUnitField")->currentData().toString(), "h");
    find<QLineEdit>(form, "vehicleModelField")->setText("  H25 ");
    // The spaces around the model are dropped on saving, and a decimal comma is accepted: "12,5"
    // is stored as 12.5.
    find<QLineEdit>(form, "vehicleReadingField")->setText("12,5");
    find<QPushButton>(form, "vehicleSaveButton")->click();
    ASSERT_TRUE(test::waitUntil([&] { return screen->vehicles().size() == 1; }));
    settle();
    const PersonalVehicle stored = screen->vehicles().front();
    EXPECT_EQ(stored.model, "H25");
    EXPECT_EQ(stored.customType, "Crane");
    EXPECT_EQ(stored.reading.toReal(), 12.5);
    // A personal vehicle is one without an owner company; no special id stands for it.
    EXPECT_FALSE(stored.ownerCompanyId.has_value());
    const QString id = QString::number(stored.id);
    EXPECT_EQ(find<QLabel>(find(screen, qPrintable("vehicleCard_" + id)), "vehicleCardDetail")->toolTip(),
              "Personal · Forklift · 12.5 h");
}

TEST_F(MyVehiclesScreenTest, AStoredTypeAndCompanyNoChoiceOffersAreWrittenBackUnchanged)
{
    // Neither the type nor company 99 is among the choices, and no reading is given, so the form
    // has to cope with all three.
    const qint64 id = addVehicle(Row{
        {"type", "Hovercraft"}, {"model", "SR.N4"}, {"unit", "h"}, {"owner_company_id", 99}, {"fuel_type", "diesel"}});
    MyVehiclesScreen* screen = openList();
    EXPECT_EQ(find<QLabel>(screen, "vehicleCardDetail")->toolTip(), "Personal · Hovercraft · 0 h");
    screen->editVehicle(vehicle(id));
    settle();
    auto* form = dialog<VehicleDialog>("vehicleDialog");
    ASSERT_TRUE(form);
    // The unknown type is added as the first entry of the box. Without an entry of its own it
    // could not be selected, and saving would replace it.
    EXPECT_EQ(find<QComboBox>(form, "vehicleTypeField")->itemText(0), "Hovercraft");
    EXPECT_EQ(find<QComboBox>(form, "vehicleTypeField")->currentIndex(), 0);
    EXPECT_EQ(find<QComboBox>(form, "vehicleOwnerField")->currentText(), "Company #99");
    EXPECT_EQ(find<QLineEdit>(form, "vehicleReadingField")->text(), "0.0");
    // Editing keeps the unit whatever type is chosen.
    choose(find<QComboBox>(form, "vehicleTypeField"), "Car");
    EXPECT_EQ(find<QComboBox>(form, "vehicleUnitField")->currentData().toString(), "h");
    // The added entry is still there after another type was chosen, so the stored type can be
    // picked again.
    choose(find<QComboBox>(form, "vehicleTypeField"), "Hovercraft");
    find<QPushButton>(form, "vehicleSaveButton")->click();
    // Saving goes on after the click returns; the closed dialog is the sign that the row can be
    // read.
    ASSERT_TRUE(test::waitUntil([&] { return !dialog<VehicleDialog>("vehicleDialog"); }));
    settle();
    const Row after = storedVehicle(id);
    EXPECT_EQ(after.value("type").toText(), "Hovercraft");
    EXPECT_EQ(after.value("owner_company_id").toInt(), 99);
    EXPECT_EQ(after.value("fuel_type").toText(), "diesel");
}

TEST_F(MyVehiclesScreenTest, DeletingAsksFirstAndTakesTheEntriesAndObligations)
{
    const qint64 id = addVehicle(Row{{"type", "Car"}, {"make", "Toyota"}, {"model", "Yaris"}});
    // One entry and one obligation, so that the counts of 0 at the end show that something was
    // deleted.
    test::taskResult(VehicleRecords::saveService(service(), std::nullopt, id,
                                                 Row{{"service_date", "2025-01-01"}, {"description", "Oil"}}));
    test::taskResult(
        VehicleRecords::saveObligation(service(), std::nullopt, id, {"insurance", "2026-01-01", 100, false}));
    MyVehiclesScreen* screen = openList();

    // The answer is queued before the call, because the deletion asks its question while it runs.
    // The first answer is no, and the vehicle stays.
    Dialogs::answerNextConfirmForTesting(false);
    test::taskResult(screen->deleteVehicle(vehicle(id)));
    EXPECT_EQ(screen->vehicles().size(), 1u);
    const DialogRequest asked = Dialogs::requestsForTesting().back();
    EXPECT_EQ(asked.title, "Confirm deletion");
    EXPECT_EQ(asked.message, "All service history and obligations will also be deleted.");

    // The drive backup fails: the deletion stays and the bar says so.
    DriveBackupPort::instance().connect([](std::optional<QString>) -> QCoro::Task<QString> {
        throw StateError(QStringLiteral("offline"));
        // Never reached, but a co_return makes the lambda a coroutine. The error then ends up in
        // the task, to be met by whoever awaits it, instead of being thrown at the call.
        co_return QString();
    });
    Dialogs::answerNextConfirmForTesting(true);
    test::taskResult(screen->deleteVehicle(vehicle(id)));
    // The deletion in the database comes through although the backup after it failed; only the
    // message tells of the failure.
    EXPECT_TRUE(screen->vehicles().empty());
    EXPECT_EQ(bar(),
              "The data was saved on this device, but Google Drive backup did not complete. Open Backup to try again.");
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM personal_vehicle_services").toInt(), 0);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM personal_vehicle_obligations").toInt(), 0);
}

TEST_F(MyVehiclesScreenTest, AFailedLoadOffersToTryAgain)
{
    // A vehicle table that cannot be read.
    db().executeScript("DROP TABLE personal_vehicles; CREATE VIEW personal_vehicles AS SELECT * FROM vehicles_gone");
    // Creating the view works although the table behind it does not exist; the error comes when
    // the list reads from it.
    MyVehiclesScreen* screen = openList();
    auto* retry = find<QPushButton>(screen, "retryButton");
    ASSERT_TRUE(retry);
    EXPECT_EQ(retry->text(), "Try again");
    // The view holds the table's name, so it has to go before the repair can put the table back.
    db().executeScript("DROP VIEW personal_vehicles");
    ColumnRepair::ensureDatabaseColumns(db()); // as the next open does
    retry->click();
    ASSERT_TRUE(test::waitUntil([&] { return !screen->isLoading(); }));
    settle();
    // The empty text stands for a load that worked, since the table that was put back has no rows.
    EXPECT_TRUE(find(screen, "vehiclesEmptyText"));

    // The page fails on a stored cost beyond the range and offers the same.
    const qint64 id = addVehicle(Row{{"type", "Car"}, {"model", "Yaris"}});
    // Inserted directly with a cost of 1e300, so the value is first met when the page reads it.
    db().insert("personal_vehicle_services",
                Row{{"vehicle_id", id}, {"service_date", "2025-01-01"}, {"description", "Gold"}, {"cost", 1e300}});
    VehicleServicePage* page = openPage(vehicle(id));
    EXPECT_TRUE(find<QPushButton>(page, "retryButton"));
    EXPECT_EQ(find<QLabel>(page, "loadError")->text(), "Stored cost is out of range.");
}

TEST_F(MyVehiclesScreenTest, AFuelEntryShowsItsTotalButStoresOnlyTheOtherCosts)
{
    // The petrol stored here is what the entry form offers later, once its category becomes fuel.
    const qint64 id = addVehicle(Row{{"type", "Car"}, {"make", ""}, {"model", "Yaris"}, {"fuel_type", "petrol"}});
    VehicleServicePage* page = openPage(vehicle(id));
    EXPECT_EQ(find<QLabel>(page, "serviceTotalHeading")->text(), "Service history · Total: 0,00 €");
    EXPECT_TRUE(find(page, "noServicesText"));
    EXPECT_EQ(find<QLabel>(page, "noObligationsText")->text(), "Add insurance, inspection or road tax.");
    find<QPushButton>(page, "addServiceButton")->click();
    settle();
    auto* form = dialog<VehicleServiceDialog>("vehicleServiceDialog");
    ASSERT_TRUE(form);
    // With nothing chosen yet the next date lies a year after the fixed today, 31 August 2025.
    EXPECT_EQ(find<QPushButton>(form, "serviceNextDateButton")->text().trimmed(), "31/08/2026");
    choose(find<QComboBox>(form, "serviceIntervalField"), 6);
    // Six months after 31 August would be 31 February, so the date falls back to the last day of
    // that month, 28 February 2026.
    EXPECT_EQ(find<QPushButton>(form, "serviceNextDateButton")->text().trimmed(), "28/02/2026");
    choose(find<QComboBox>(form, "serviceCategoryField"), "fuel");
    EXPECT_EQ(find<QComboBox>(form, "serviceFuelField")->currentData().toString(), "petrol");
    find<QLineEdit>(form, "serviceDescriptionField")->setText("Refuel");
    find<QLineEdit>(form, "serviceQuantityField")->setText("40");
    find<QLineEdit>(form, "serviceUnitPriceField")->setText("1,85");
    settle();
    // 40 times 1,85 is 74,00. The total follows the typed text, before anything is saved.
    EXPECT_EQ(find<QLabel>(form, "serviceTotalLabel")->text(), "Total cost: 74,00 €");
    find<QPushButton>(form, "serviceSaveButton")->click();
    ASSERT_TRUE(test::waitUntil([&] { return page->services().size() == 1; }));
    settle();
    const VehicleService entry = page->services().front();
    // The 74,00 belongs to quantity and unit price. No other cost was typed, so the cost stored is
    // 0, and the summary and the page's total show 0,00 € too.
    EXPECT_EQ(entry.cost.toReal(), 0.0);
    EXPECT_EQ(find<QLabel>(page, qPrintable("serviceSummary_" + QString::number(entry.id)))->text(),
              "31/08/2025 · 0,00 €");
    EXPECT_EQ(find<QLabel>(page, "serviceTotalHeading")->text(), "Service history · Total: 0,00 €");
}

TEST_F(MyVehiclesScreenTest, AnEntryWithOnlyACostKeepsItAndTheNextReadingFollowsTheReading)
{
    const qint64 id = addVehicle(Row{{"type", "Car"}, {"model", "Yaris"}});
    // Stored with a cost but without the parts that the form splits it into, so the form has to
    // decide where the 120 goes.
    db().insert("personal_vehicle_services",
                Row{{"vehicle_id", id}, {"service_date", "2024-05-02"}, {"description", "Tyres"}, {"cost", 120.0}});
    VehicleServicePage* page = openPage(vehicle(id));
    EXPECT_EQ(find<QLabel>(page, "serviceTotalHeading")->text(), "Service history · Total: 120,00 €");
    page->edit(page->services().front());
    settle();
    auto* form = dialog<VehicleServiceDialog>("vehicleServiceDialog");
    ASSERT_TRUE(form);
    // The whole cost appears under the other costs and labour stays 0, so the parts still add up
    // to 120 when the entry is saved again.
    EXPECT_EQ(find<QLineEdit>(form, "serviceOtherField")->text(), "120.0");
    EXPECT_EQ(find<QLineEdit>(form, "serviceLaborField")->text(), "0");
    find<QLineEdit>(form, "serviceReadingField")->setText("12000");
    find<QLineEdit>(form, "serviceReplaceEveryField")->setText("3000");
    // The reading plus the distance between replacements: 12000 and 3000 give 15000.
    EXPECT_EQ(find<QLineEdit>(form, "serviceNextReadingField")->text(), "15000");
    // A negative distance is refused and the form stays open, so the test can go on with the same
    // dialog.
    find<QLineEdit>(form, "serviceReplaceEveryField")->setText("-5");
    find<QPushButton>(form, "serviceSaveButton")->click();
    settle();
    EXPECT_EQ(bar(), "Check the fields.");
    // Emptying the distance does not take back the next reading worked out earlier: 15000 is what
    // gets saved below.
    find<QLineEdit>(form, "serviceReplaceEveryField")->clear();
    find<QPushButton>(form, "serviceSaveButton")->click();
    ASSERT_TRUE(test::waitUntil([&] { return !dialog<VehicleServiceDialog>("vehicleServiceDialog"); }));
    // The dialog closes before the page has necessarily reloaded, so the new reading is waited for
    // as well. Looking at the entry sooner could still show the old one.
    ASSERT_TRUE(test::waitUntil([&] { return page->services().front().reading.toReal() == 12000; }));
    EXPECT_EQ(page->services().front().cost.toReal(), 120.0);
    EXPECT_EQ(page->services().front().nextReading.toReal(), 15000.0);
}

TEST_F(MyVehiclesScreenTest, ANewObligationIsAnUnpaidInsuranceDueTodayThatNeedsAnAmount)
{
    const qint64 id = addVehicle(Row{{"type", "Car"}, {"make", "Toyota"}, {"model", "Yaris"}});
    VehicleServicePage* page = openPage(vehicle(id));
    find<QAbstractButton>(page, "addObligationButton")->click();
    settle();
    auto* form = dialog<VehicleObligationDialog>("vehicleObligationDialog");
    ASSERT_TRUE(form);
    EXPECT_EQ(find<QComboBox>(form, "obligationKindField")->currentData().toString(), "insurance");
    EXPECT_EQ(find<QPushButton>(form, "obligationDueButton")->text().trimmed(), "31/08/2025");
    // Everything but the amount has a usable start value, so this refusal comes from the empty
    // amount alone.
    find<QPushButton>(form, "obligationSaveButton")->click();
    settle();
    EXPECT_EQ(bar(), "Enter a valid amount.");
    find<QLineEdit>(form, "obligationAmountField")->setText("12,50");
    find<QPushButton>(form, "obligationSaveButton")->click();
    ASSERT_TRUE(test::waitUntil([&] { return page->obligations().size() == 1; }));
    settle();
    const VehicleObligationRecord shown = page->obligations().front();
    // The row is read back from the table, to compare what the page shows with what was really
    // stored.
    const Row stored = db().query("SELECT * FROM personal_vehicle_obligations WHERE id = ?", {shown.id}).front();
    EXPECT_EQ(shown.amount.toReal(), 12.5);
    EXPECT_FALSE(shown.paid);
    EXPECT_EQ(stored.value("paid").toInt(), 0);
    // An unpaid obligation has no payment date at all, neither today's nor an empty text.
    EXPECT_TRUE(stored.value("paid_date").isNull());
    EXPECT_EQ(find<QLabel>(page, qPrintable("obligationDetail_" + QString::number(shown.id)))->text(),
              "31/08/2025 · 12,50 € · Unpaid");
}

TEST_F(MyVehiclesScreenTest, RendersInBothLanguagesAndThemes)
{
    // The three vehicles differ on purpose: one with every detail and an owner company, one
    // counted in hours, and one with a type of its own. The cards are drawn with full and with
    // sparse data.
    const qint64 company = db().insert("owner_companies", Row{{"name", "Aegean Charters IKE"}});
    const qint64 id = addVehicle(Row{{"type", "Car"},
                                     {"make", "Toyota"},
                                     {"model", "Yaris"},
                                     {"registration", "ΙΚΥ-1234"},
                                     {"reading", 48210.5},
                                     {"owner_company_id", company}});
    addVehicle(
        Row{{"type", "Jet Ski / PWC"}, {"make", "Sea-Doo"}, {"model", "Spark"}, {"unit", "h"}, {"reading", 120.0}});
    addVehicle(Row{{"type", "Other"}, {"custom_type", "Golf cart"}, {"model", "Club Car"}});
    test::taskResult(VehicleRecords::saveService(service(), std::nullopt, id,
                                                 Row{{"service_date", "2025-06-01"},
                                                     {"description", "Oil and filters"},
                                                     {"reading", 45000.0},
                                                     {"cost", 180.0},
                                                     {"next_date", "2026-06-01"},
                                                     {"next_reading", 60000.0},
                                                     {"notes", "Castrol 5W-30"},
                                                     {"payment_status", "paid"}}));
    test::taskResult(
        VehicleRecords::saveObligation(service(), std::nullopt, id, {"insurance", "2026-02-20", 310.5, true}));
    test::taskResult(
        VehicleRecords::saveObligation(service(), std::nullopt, id, {"inspection", "2026-05-01", 60, false}));
    // Two themes by two languages make four rounds of six pictures each. Without a folder for the
    // pictures the test still opens each screen and dialog and checks the number of rows.
    for (const ThemeMode mode : {ThemeMode::Light, ThemeMode::Dark}) {
        styleFor(mode);
        const QString theme = mode == ThemeMode::Light ? QStringLiteral("light") : QStringLiteral("dark");
        for (const QString& language : {QStringLiteral("en"), QStringLiteral("el")}) {
            // Set before the list is built, so its texts are made in the language of this round.
            LanguageController::instance().setLanguage(language);
            MyVehiclesScreen* screen = openList();
            EXPECT_EQ(screen->vehicles().size(), 3u);
            shoot("vehicles-list-" + language + "-" + theme);
            screen->editVehicle(vehicle(id));
            settle();
            shoot("vehicles-dialog-" + language + "-" + theme);
            // Each dialog is closed before the next screen opens, so it does not cover the next
            // picture.
            ModalOverlay::close(dialog<VehicleDialog>("vehicleDialog"));
            settle();
            VehicleServicePage* page = openPage(vehicle(id), language);
            EXPECT_EQ(page->obligations().size(), 2u);
            shoot("vehicles-page-" + language + "-" + theme);
            page->edit(page->services().front());
            settle();
            shoot("vehicles-service-" + language + "-" + theme);
            auto* form = dialog<VehicleServiceDialog>("vehicleServiceDialog");
            ASSERT_TRUE(form);
            choose(find<QComboBox>(form, "serviceCategoryField"), "fuel");
            shoot("vehicles-fuel-" + language + "-" + theme);
            ModalOverlay::close(form);
            settle();
            page->editObligation(page->obligations().front());
            settle();
            shoot("vehicles-obligation-" + language + "-" + theme);
            ModalOverlay::close(dialog<VehicleObligationDialog>("vehicleObligationDialog"));
            settle();
            // Each round ends with a new navigator, so no screen made for the last language or
            // theme stays behind. It needs a root and has to be shown again, as in SetUp.
            freshNavigator();
            RootNavigator::instance().setRoot(new QWidget);
            RootNavigator::instance().show();
            settle();
        }
    }
}

TEST(VehicleSignsTest, ElevenTypesEachHaveTheirSignAndEveryOtherTextTheGenericOne)
{
    // Two sets, because different signs could still be drawn alike: both the sign values and the
    // pixels have to give 11 different members.
    QSet<int> signs;
    QSet<QByteArray> drawings;
    for (const VehicleChoice& type : vehicleTypes()) {
        const VehicleSign sign = iconForVehicle(QString::fromLatin1(type.key));
        signs.insert(int(sign));
        const QImage image = vehicleSignPixmap(sign, 48, Qt::black, 1).toImage();
        // This QByteArray constructor copies the bytes, so the set stays valid after the image is
        // gone.
        drawings.insert(QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()));
    }
    EXPECT_EQ(signs.size(), 11);
    EXPECT_EQ(drawings.size(), 11);
    // A text without a sign of its own, be it "Other" or a type that no choice offers, gets
    // Commute; for obligations Receipt has that role.
    EXPECT_EQ(iconForVehicle("Other"), VehicleSign::Commute);
    EXPECT_EQ(iconForVehicle("Hovercraft"), VehicleSign::Commute);
    EXPECT_EQ(iconForObligation("insurance"), VehicleSign::Shield);
    EXPECT_EQ(iconForObligation("inspection"), VehicleSign::Checklist);
    EXPECT_EQ(iconForObligation("ferry"), VehicleSign::Receipt);
}

TEST(VehicleSignsTest, TheCardWaveFillsTheStripBelowItsCurve)
{
    QImage strip(200, VehicleCardWavePainter::kHeight, QImage::Format_ARGB32);
    // Starts fully transparent, so an alpha of 0 later means that the wave did not touch the
    // pixel.
    strip.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixels are read; the image must not be in
        // use by a painter then.
        QPainter painter(&strip);
        VehicleCardWavePainter::paint(painter, QSizeF(strip.size()));
    }
    // The number is read as alpha, red, green, blue: the alpha 0x33 is 51 of 255, a fifth.
    const QColor wave = QColor::fromRgba(0x334ED3DE);
    const QColor below = strip.pixelColor(100, 16);
    EXPECT_EQ(below.alpha(), wave.alpha());
    // At an alpha of 51 a premultiplied channel has only 51 steps for 255 values, about 5 apart,
    // so the colour read back can be off by a few.
    EXPECT_NEAR(below.red(), wave.red(), 3);
    EXPECT_NEAR(below.green(), wave.green(), 3);
    EXPECT_NEAR(below.blue(), wave.blue(), 3);
    // Above the curve: at the middle it dips to 0.48 of the height, at the right edge to 0.25.
    EXPECT_EQ(strip.pixelColor(100, 3).alpha(), 0);
    EXPECT_EQ(strip.pixelColor(198, 1).alpha(), 0);
    EXPECT_EQ(strip.pixelColor(198, 10).alpha(), wave.alpha());
    // The left edge is checked in the same way: clear at row 3, filled at row 12.
    EXPECT_EQ(strip.pixelColor(1, 3).alpha(), 0);
    EXPECT_EQ(strip.pixelColor(1, 12).alpha(), wave.alpha());
}

TEST_F(MyVehiclesScreenTest, TheWheelOverTheVehicleAndEntryChoicesScrollsTheFormInstead)
{
    MyVehiclesScreen* screen = openList();
    find<QPushButton>(screen, "addVehicleButton")->click();
    settle();
    auto* vehicleForm = dialog<VehicleDialog>("vehicleDialog");
    ASSERT_TRUE(vehicleForm);
    // More than 0, because a form in which no control was found would otherwise pass without a
    // single turn of the wheel.
    EXPECT_GT(test::expectWheelPassesOverValues(vehicleForm), 0);
    ModalOverlay::close(vehicleForm);
    settle();

    // Added only now, after the list was opened; the page is opened directly with the row, so the
    // list need not know of it.
    const qint64 id = addVehicle(Row{{"type", "Car"}, {"model", "Yaris"}});
    VehicleServicePage* page = openPage(vehicle(id));
    find<QPushButton>(page, "addServiceButton")->click();
    settle();
    auto* entryForm = dialog<VehicleServiceDialog>("vehicleServiceDialog");
    ASSERT_TRUE(entryForm);
    EXPECT_GT(test::expectWheelPassesOverValues(entryForm), 0);
}
