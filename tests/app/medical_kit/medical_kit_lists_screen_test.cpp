/*
 * Drives the medical kit pages as a user would: rows are put in the database, a page is pushed on
 * the navigator, widgets are clicked, and the result is read back from the cards, the stored rows,
 * the recorded upload requests and the calendar. Loading and saving are asynchronous, so checks on
 * their results wait with waitFollowing, while settle gives work that must not happen its chance
 * to show. The clock is fixed at noon on 10 January 2027, which the expected day counts rely on.
 * Tests that open several pages return the navigator to its root in between.
 */
#include "app/boats/boat_database_scope.h"
#include "app/boats/calendar_api.h"
#include "app/core/asset_bundle.h"
#include "app/core/language_controller.h"
#include "app/medical_kit/medical_expiry_box.h"
#include "app/medical_kit/medical_kit_records.h"
#include "app/medical_kit/medical_nautical_category_tile.h"
#include "app/medical_kit/medical_supplies_categories_screen.h"
#include "app/medical_kit/medical_supplies_screen.h"
#include "app/medical_kit/medicine_details_screen.h"
#include "app/medical_kit/medicine_info_screen.h"
#include "app/medical_kit/medicines_categories_screen.h"
#include "app/medical_kit/medicines_screen.h"
#include "app/store/records_notifier.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/transient_bar.h"
#include "tests/app/boats/boat_scope_fixture.h"
#include "tests/app/medical_kit/medicine_screens_fixture.h"
#include "tests/app/ui/theme_switch_check.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/support/debug_capture.h"
#include "tests/support/qt_printers.h"
#include "tests/support/task_result.h"

#include <QLabel>
#include <QPointer>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

using namespace pelorin;

namespace {

// Adds list helpers to the inherited screen fixture, which supplies the boat, the database and the
// row helpers. The helpers find widgets by object name, so renaming one in a screen breaks the
// tests here.
class MedicalKitListsScreenTest : public test::MedicineScreensFixture {
public:
    void SetUp() override
    {
        // Must come first: the fake clock and the asset root set below are changes on top of the
        // base environment.
        MedicineScreensFixture::SetUp();
        AssetBundle::instance().setRoot(qEnvironmentVariable("PELORIN_BIN_DIR") + QStringLiteral("/data/assets"));
        // Noon of 10 January 2027 in Athens.
        fakeTime().setNow(QDateTime(QDate(2027, 1, 10), QTime(12, 0)));
    }
    void TearDown() override
    {
        AssetBundle::resetForTesting();
        MedicineScreensFixture::TearDown();
    }
    // Opens a list page and returns it once its load has ended. A boat of 0 stands for the
    // fixture's own boat. With a host, the host is the page that gets pushed and the list is its
    // child, which lets a test place a boat scope above the list before it loads.
    template <typename Screen> Screen* openList(int categoryIndex, QWidget* host = nullptr, qint64 boat = 0)
    {
        auto* screen = new Screen(QStringLiteral("en"), boat ? boat : boatId, categoryIndex, host);
        RootNavigator::instance().push(host ? host : screen);
        // A fatal assertion cannot be used in a function that returns a value, so a load that
        // never ends is reported and the screen is still returned.
        EXPECT_TRUE(test::waitFollowing([&] { return !screen->isLoading(); }));
        settle();
        return screen;
    }
    // Looks the card up afresh on each call, after pending events have run, so a test need not
    // keep a pointer across a reload. Medicines are tried first and supplies second, which lets
    // one helper serve both lists; the result is null if neither has the code.
    static QWidget* card(QWidget* screen, const QString& code)
    {
        settle();
        QWidget* found = screen->findChild<QWidget*>(QStringLiteral("medicineCard_") + code);
        return found ? found : screen->findChild<QWidget*>(QStringLiteral("supplyCard_") + code);
    }
    // Null means that the card is missing, or that it has no child of that name and type. Tests
    // use this to assert that a control was left out.
    template <typename T = QWidget> static T* inCard(QWidget* screen, const QString& code, const char* name)
    {
        QWidget* found = card(screen, code);
        return found ? found->findChild<T*>(QLatin1String(name)) : nullptr;
    }
    // The placeholder for a missing label keeps an absent card from passing as a count of 0.
    static QString count(QWidget* screen, const QString& code)
    {
        auto* label = inCard<QLabel>(screen, code, "medicalItemCount");
        return label ? label->text() : QStringLiteral("<none>");
    }
    static MedicalExpiryBox* expiryBox(QWidget* screen, const QString& code)
    {
        return inCard<MedicalExpiryBox>(screen, code, "medicalExpiryBox");
    }
    // The assertion ends this helper alone, not the calling test, so later checks in the test
    // still run after a missing button.
    static void tap(QWidget* screen, const QString& code, const char* button)
    {
        auto* found = inCard<QToolButton>(screen, code, button);
        ASSERT_TRUE(found) << qPrintable(code) << button;
        QTest::mouseClick(found, Qt::LeftButton);
    }
    // The answer has to be queued before the click, because the click is what asks for the date.
    // This returns once events have settled, not once the row is written, so callers wait for the
    // stored value themselves. The card must have an expiry box.
    void pickExpiry(QWidget* screen, const QString& code, const QDate& day)
    {
        Dialogs::answerNextDateForTesting(day);
        QTest::mouseClick(expiryBox(screen, code), Qt::LeftButton);
        settle();
    }
    // A running total since the test began; callers note it before an action and compare
    // afterwards.
    qsizetype uploads() const { return requestsTo("/upload/drive/v3/files").size(); }
    // Reads the events back through the calendar API, so a test sees what was really sent rather
    // than what the screen believes.
    std::vector<JsonValue> calendarEvents()
    {
        CalendarApi api = CalendarApi::forSession();
        return test::taskResult(api.listAll({}));
    }
};

} // namespace

// The supplies case is the telling one: the tile at index 5 reads "General Medical Equipment"
// while the list it opens is titled "General Medical Supplies". A list titled from the tile's
// label would fail there.
TEST_F(MedicalKitListsScreenTest, ATilePageOpensItsCategorysListTitledFromTheComposition)
{
    struct Page {
        // A factory rather than a ready widget, so each page is created only when its turn comes
        // and the previous one has been popped.
        std::function<QWidget*()> make;
        int tiles;
        int tapped;
        const char* tileLabel;
        const char* listTitle;
        const char* firstCard;
    };
    for (const Page& page : {Page{[&] { return new MedicinesCategoriesScreen("en", boatId); }, 9, 7,
                                  "Hydration - Nutrition - Volume Replacement",
                                  "Hydration - Nutrition - Volume Replacement", "medicineCard_M41"},
                             Page{[&] { return new MedicalSuppliesCategoriesScreen("en", boatId); }, 8, 5,
                                  "General Medical Equipment", "General Medical Supplies", "supplyCard_Y48"}}) {
        SCOPED_TRACE(page.tileLabel);
        QWidget* screen = page.make();
        RootNavigator::instance().push(screen);
        settle();
        EXPECT_EQ(screen->findChildren<MedicalNauticalCategoryTile*>().size(), page.tiles);
        auto* tile = screen->findChild<MedicalNauticalCategoryTile*>(QStringLiteral("medicalCategoryTile_")
                                                                     + QString::number(page.tapped));
        ASSERT_TRUE(tile);
        EXPECT_EQ(tile->accessibleName(), page.tileLabel);
        EXPECT_GT(tile->width(), 200);
        QTest::mouseClick(tile, Qt::LeftButton);
        settle();
        QWidget* list = RootNavigator::instance().currentPage();
        // Still being on the tile page means that the tap opened nothing; stop before searching
        // the wrong page for cards.
        ASSERT_NE(list, screen);
        // The list fills in after it is pushed. The first card's code also proves that the tapped
        // index reached the list.
        ASSERT_TRUE(test::waitFollowing([&] { return list->findChild<QWidget*>(QLatin1String(page.firstCard)); }));
        EXPECT_EQ(list->findChild<NauticalAppBar*>()->title(), page.listTitle);
        EXPECT_EQ(list->findChild<QLabel*>("medicalListKitLine")->text(), "Ship medical kit - Category BIV");
        RootNavigator::instance().popUntilRoot();
        settle();
    }
}

// Covers the badge states on real cards. M4 has a date that cannot be parsed and M6 has no row,
// and both show the prompt. M3 counts 365 days to 10 January 2028, 21 to the end of that month, 29
// for the leap February and 1 more: 416.
TEST_F(MedicalKitListsScreenTest, AMedicineListShowsWhatTheBoatHoldsAndNothingForTheRest)
{
    storeItem("M1",
              Row{{"quantity", 4}, {"product_name", "Adrenaline Mylan"}, {"expiry_date", "2027-01-09T00:00:00.000"}});
    storeItem("M2", Row{{"quantity", 1}, {"expiry_date", "2027-01-25T00:00:00.000"}});
    storeItem("M3", Row{{"quantity", 2}, {"expiry_date", "2028-03-01T00:00:00.000"}});
    storeItem("M4", Row{{"quantity", 1}, {"expiry_date", "soon"}});
    MedicinesScreen* screen = openList<MedicinesScreen>(0);
    ASSERT_TRUE(screen);
    struct Case {
        const char* code;
        const char* count;
        const char* product;
        const char* label;
        const char* date;
        bool decrease;
    };
    for (const Case& c : {Case{"M1", "4", "Adrenaline Mylan", "🔴 Expired 1 days ago", "09/01/2027", true},
                          Case{"M2", "1", "", "🟡 Expires in 15 days", "25/01/2027", true},
                          Case{"M3", "2", "", "🟢 Expires in 416 days", "01/03/2028", true},
                          Case{"M4", "1", "", "Tap to set expiry date", "", true},
                          Case{"M6", "0", "", "Tap to set expiry date", "", false}}) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(count(screen, c.code), c.count);
        EXPECT_EQ(inCard<QLineEdit>(screen, c.code, "medicineProductName")->text(), QString::fromUtf8(c.product));
        EXPECT_EQ(expiryBox(screen, c.code)->labelText(), QString::fromUtf8(c.label));
        EXPECT_EQ(expiryBox(screen, c.code)->dateText(), c.date);
        // Decreasing is off at 0, so the count cannot be stepped below zero from the card.
        EXPECT_EQ(inCard<QToolButton>(screen, c.code, "decreaseMedicalItem")->isEnabled(), c.decrease);
    }
    // The required count comes from the kit and stays 5 although the boat holds 4.
    EXPECT_EQ(inCard<QLabel>(screen, "M1", "medicalItemRequired")->text(), "Required: 5");
    EXPECT_EQ(inCard<QLabel>(screen, "M1", "medicalItemName")->text(), "Cardiocirculatory - Sympathomimetics");

    // The information button opens the catalogue's page and leaves the list as it is.
    tap(screen, "M2", "medicalItemInfo");
    settle();
    auto* info = qobject_cast<MedicineInfoScreen*>(RootNavigator::instance().currentPage());
    ASSERT_TRUE(info);
    RootNavigator::instance().goBack();
    settle();

    // The editor opens from the card, and what it stores shows on the list when it closes.
    QTest::mouseClick(inCard<QPushButton>(screen, "M6", "medicineDetailsButton"), Qt::LeftButton);
    settle();
    auto* editor = qobject_cast<MedicineDetailsScreen*>(RootNavigator::instance().currentPage());
    ASSERT_TRUE(editor);
    // The row is written and announced while the editor still covers the list, so the list has to
    // pick up a change made when it was not the current page.
    storeItem("M6", Row{{"quantity", 7}});
    RecordsNotifier::instance().announce({{QStringLiteral("medical_items")}, boatId, &AccountDatabase::instance()});
    RootNavigator::instance().goBack();
    // The reread runs asynchronously after the announcement, so the new count is awaited rather
    // than read at once.
    ASSERT_TRUE(test::waitFollowing([&] { return count(screen, "M6") == "7"; }));
}

// Setting a date from the list touches one field of a row that has others. A save that rebuilt the
// row from what the card shows would lose location and notes, which the card does not display.
TEST_F(MedicalKitListsScreenTest, AnExpirySetFromTheListKeepsLocationAndNotesAndWritesTheCalendarEvent)
{
    ExpiryNotificationService::instance().setCalendarEnabled(true);
    storeItem(
        "M2",
        Row{{"quantity", 3}, {"product_name", "Nitrolingual"}, {"location", "Galley locker"}, {"notes", "Spray"}});
    // Capturing starts before the list opens, so the calendar messages of both boats below are in
    // it.
    test::DebugCapture debug;
    MedicinesScreen* screen = openList<MedicinesScreen>(0);
    ASSERT_TRUE(screen);
    const qsizetype before = uploads();
    pickExpiry(screen, "M2", QDate(2027, 7, 15));
    // The box is checked before the wait for the row: the picked date shows without waiting for
    // the database.
    EXPECT_EQ(expiryBox(screen, "M2")->dateText(), "15/07/2027");
    ASSERT_TRUE(
        test::waitFollowing([&] { return item("M2")->value("expiry_date").toText() == "2027-07-15T00:00:00.000"; }));
    const Row stored = *item("M2");
    EXPECT_EQ(stored.value("location").toText(), "Galley locker");
    EXPECT_EQ(stored.value("notes").toText(), "Spray");
    EXPECT_EQ(stored.value("product_name").toText(), "Nitrolingual");
    EXPECT_EQ(stored.value("quantity").toInt(), 3);
    EXPECT_EQ(stored.value("name").toText(), "Antianginal medicines");
    // The backup upload follows the save, so it is awaited separately and with its own time limit.
    ASSERT_TRUE(test::waitFollowing([&] { return uploads() > before; }, 15000));
    const std::vector<JsonValue> events = calendarEvents();
    ASSERT_EQ(events.size(), 1u);
    // 06:00 UTC is 09:00 in Athens on that day, when summer time is three hours ahead of UTC.
    EXPECT_EQ(events[0].value("start").value("dateTime").toString(), "2027-07-15T06:00:00.000Z");
    // The message must carry the id of the very event read back, which ties the log line to the
    // calendar entry.
    EXPECT_TRUE(debug.contains("Medicine Calendar event synced for M2: " + events[0].value("id").toString()))
        << debug.lines().join("\n").toStdString();
    EXPECT_FALSE(debug.lines().join("\n").contains("reschedule failed"));

    // A boat without a uuid still keeps the expiry and backs up; the calendar line names the uuid.
    const qint64 noUuid = db().insert("boats",
                                      Row{{"uuid", ""},
                                          {"name", "Ilios"},
                                          {"created_at", "2025-03-14T09:26:53.589"},
                                          {"updated_at", "2025-03-14T09:26:53.589"}});
    RootNavigator::instance().popUntilRoot();
    settle();
    MedicinesScreen* other = openList<MedicinesScreen>(0, nullptr, noUuid);
    ASSERT_TRUE(other);
    const qsizetype uploadsBefore = uploads();
    // M3 has no row on this boat, so this pick creates one instead of updating it.
    pickExpiry(other, "M3", QDate(2027, 9, 1));
    ASSERT_TRUE(test::waitFollowing([&] { return uploads() > uploadsBefore; }, 15000));
    // Read with the second boat's id, which proves that the row was filed under that boat and not
    // under the fixture's.
    const std::optional<Row> written = test::taskResult(
        MedicalKitRecords::getMedicalItem(AccountDatabase::instance(), noUuid, "M3"));
    ASSERT_TRUE(written);
    EXPECT_EQ(written->value("expiry_date").toText(), "2027-09-01T00:00:00.000");
    EXPECT_TRUE(debug.contains("Medicine Calendar sync failed for M3: Boat UUID is required for Calendar sync."))
        << debug.lines().join("\n").toStdString();
    // Still the single event from M2: the failed sync left nothing behind in the calendar.
    EXPECT_EQ(calendarEvents().size(), 1u);
}

// The date picker accepts a limited span, so its starting date is clamped: a stored 2019 date
// opens at 1 January 2022 and a 2040 date at 1 January 2037. A date inside the span opens as it
// is, and with none stored the picker opens on today's date, 10 January 2027.
TEST_F(MedicalKitListsScreenTest, TheExpiryDialogOpensInsideItsSpan)
{
    struct Case {
        const char* stored;
        QDate initial;
    };
    MedicinesScreen* screen = nullptr;
    for (const Case& c :
         {Case{"2019-06-01T00:00:00.000", QDate(2022, 1, 1)}, Case{"2040-06-01T00:00:00.000", QDate(2037, 1, 1)},
          Case{nullptr, QDate(2027, 1, 10)}, Case{"2027-05-02T00:00:00.000", QDate(2027, 5, 2)}}) {
        SCOPED_TRACE(c.stored ? c.stored : "none");
        // Clears the previous case's row, since a null stored value stands for an item with no
        // row.
        db().execute("DELETE FROM medical_items");
        if (c.stored)
            storeItem("M7", Row{{"expiry_date", c.stored}});
        RootNavigator::instance().popUntilRoot();
        settle();
        // A new list for each case, because the row is replaced directly in the database and the
        // box must start from what is stored now.
        screen = openList<MedicinesScreen>(0);
        // Reset first, then queue: the requests counted below must be this case's alone, and the
        // queued answer must come after the reset.
        Dialogs::resetForTesting();
        // An empty answer plays a user who cancels the picker.
        Dialogs::answerNextDateForTesting(std::nullopt);
        QTest::mouseClick(expiryBox(screen, "M7"), Qt::LeftButton);
        settle();
        const QList<DialogRequest> asked = Dialogs::requestsForTesting();
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked[0].title, "Expiry date");
        EXPECT_EQ(asked[0].initialDate, c.initial);
        // Cancelling writes nothing.
        EXPECT_EQ(item("M7").has_value(), c.stored != nullptr);
    }
}

// The list shows a new value before the database has accepted it, so a refused write must bring
// the old value back, tell the user and start no backup. Quantity and expiry are tried in turn
// because they report failure with different messages.
TEST_F(MedicalKitListsScreenTest, FailedWritesPutTheShownValueBack)
{
    storeItem("M30", Row{{"quantity", 2}, {"expiry_date", "2027-03-01T00:00:00.000"}});
    MedicinesScreen* screen = openList<MedicinesScreen>(4);
    ASSERT_TRUE(screen);
    // The trigger refuses updates but leaves reads alone, and it is created after the list has
    // loaded, so the failure can come only from the saves. M30 has a row already, so its changes
    // are updates.
    db().execute(
        "CREATE TRIGGER medical_items_refuse BEFORE UPDATE ON medical_items BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const qsizetype before = uploads();

    tap(screen, "M30", "increaseMedicalItem");
    ASSERT_TRUE(test::waitFollowing([&] {
        return TransientBar::visibleText(screen) == QStringLiteral("Quantity could not be saved. Please try again.");
    }));
    // The tap asked for 3; the card is back at the stored 2.
    EXPECT_EQ(count(screen, "M30"), "2");

    // The second message differs from the first, so the wait below cannot be satisfied by the bar
    // still showing from the quantity.
    pickExpiry(screen, "M30", QDate(2027, 8, 1));
    ASSERT_TRUE(test::waitFollowing([&] {
        return TransientBar::visibleText(screen) == QStringLiteral("Saving could not be completed. Please try again.");
    }));
    EXPECT_EQ(expiryBox(screen, "M30")->dateText(), "01/03/2027");
    // Gives a backup wrongly started by a failed save time to reach the request list before the
    // totals are compared.
    settle();
    EXPECT_EQ(uploads(), before);
    EXPECT_EQ(item("M30")->value("quantity").toInt(), 2);
    EXPECT_EQ(item("M30")->value("expiry_date").toText(), "2027-03-01T00:00:00.000");
}

// Typing "Primperan" changes the text nine times while M15 has no row yet. Saves that each looked
// for a row and found none would insert several, so the test demands one row holding the final
// text.
TEST_F(MedicalKitListsScreenTest, QuickKeystrokesOnAnItemWithoutARowLeaveOneRowWithTheLastText)
{
    MedicinesScreen* screen = openList<MedicinesScreen>(1);
    ASSERT_TRUE(screen);
    QTest::keyClicks(inCard<QLineEdit>(screen, "M15", "medicineProductName"), "Primperan");
    // The row is tested for first, because there is nothing to read until the first save lands.
    ASSERT_TRUE(
        test::waitFollowing([&] { return item("M15") && item("M15")->value("product_name").toText() == "Primperan"; }));
    settle();
    EXPECT_EQ(db().scalar("SELECT count(*) FROM medical_items WHERE catalog_code = 'M15'").toInt(), 1);
    // Emptied, the stored name goes.
    inCard<QLineEdit>(screen, "M15", "medicineProductName")->setText("  ");
    // Blanks alone count as no name and are stored as null, not as two spaces. Qt's setText emits
    // textChanged but not textEdited, so this also needs the screen to listen to the former.
    ASSERT_TRUE(test::waitFollowing([&] { return item("M15")->value("product_name").isNull(); }));
}

// Supplies use the same count buttons as medicines, but their cards have neither a product name
// nor an expiry box. Y5 starts with a row and Y6 without, so both updating and creating are
// covered.
TEST_F(MedicalKitListsScreenTest, SuppliesStepTheirCountsAndBackUp)
{
    storeItem("Y5", Row{{"quantity", 1}});
    MedicalSuppliesScreen* screen = openList<MedicalSuppliesScreen>(1);
    ASSERT_TRUE(screen);
    EXPECT_EQ(inCard<QLabel>(screen, "Y5", "medicalItemRequired")->text(), "Required quantity: 1");
    EXPECT_FALSE(inCard<QLineEdit>(screen, "Y5", "medicineProductName"));
    EXPECT_FALSE(expiryBox(screen, "Y5"));
    const qsizetype before = uploads();
    tap(screen, "Y6", "increaseMedicalItem");
    // The second tap follows at once, without waiting for the first save, and has to build on the
    // first: two taps must give 2, not 1 twice.
    tap(screen, "Y6", "increaseMedicalItem");
    tap(screen, "Y5", "decreaseMedicalItem");
    EXPECT_EQ(count(screen, "Y6"), "2");
    EXPECT_EQ(count(screen, "Y5"), "0");
    EXPECT_FALSE(inCard<QToolButton>(screen, "Y5", "decreaseMedicalItem")->isEnabled());
    ASSERT_TRUE(test::waitFollowing([&] { return item("Y6") && item("Y6")->value("quantity").toInt() == 2; }));
    // The new row takes the category from the kind of list. Its name is the Greek one although the
    // page is in English.
    EXPECT_EQ(item("Y6")->value("category").toText(), "medical_supplies");
    EXPECT_EQ(item("Y6")->value("name").toText(), QString::fromUtf8("Συρραπτικό εργαλείο / υλικό συρραφής δέρματος"));
    ASSERT_TRUE(test::waitFollowing([&] { return item("Y5")->value("quantity").toInt() == 0; }));
    ASSERT_TRUE(test::waitFollowing([&] { return uploads() > before; }, 15000));
    // A tap on the card opens the editor.
    QTest::mouseClick(inCard<QLabel>(screen, "Y6", "medicalItemName"), Qt::LeftButton);
    // The click above lands on the name label and not on the card itself, so the label must let it
    // through to the card.
    settle();
    EXPECT_TRUE(qobject_cast<MedicineDetailsScreen*>(RootNavigator::instance().currentPage()));
}

// Runs the list against a shared boat's projection with three sets of rights. M30 has a row, so
// stepping it needs the update right; M31 has none, so it needs the create right. A member with
// update alone can therefore step M30 but not M31.
TEST_F(MedicalKitListsScreenTest, InsideASharedBoatAStepIsOneChangeSetAndRightsDecide)
{
    std::unique_ptr<Database> made = test::taskResult(AccountDatabase::createSharedProjection());
    Database& projection = *made;
    const qint64 sharedBoat = projection.insert("boats",
                                                Row{{"uuid", "shared-a"},
                                                    {"name", "Thalassa"},
                                                    {"created_at", "2025-03-14T09:26:53.589"},
                                                    {"updated_at", "2025-03-14T09:26:53.589"}});
    projection.insert("medical_items",
                      Row{{"boat_id", sharedBoat},
                          {"catalog_code", "M30"},
                          {"name", "x"},
                          {"category", "medicines"},
                          {"quantity", 0},
                          {"location", "Bridge"},
                          {"created_at", "2026-12-01T08:00:00.000"},
                          {"updated_at", "2026-12-01T08:00:00.000"}});
    // The hooks below hold references to this counter and to the projection. Both are declared
    // before the shared database and so outlive it; keep that order.
    int changeSets = 0;
    SharedBoatHooks hooks;
    // Writes inside a shared boat go through this hook. It runs the body on the projection and
    // counts the call, which makes one call stand for one change set. The lambda is a coroutine,
    // so its captures must stay alive until the task ends; the hooks, moved into the shared
    // database, keep them.
    hooks.transaction = [&](std::function<QCoro::Task<>(Database&)> body) -> QCoro::Task<> {
        ++changeSets;
        co_await body(projection);
    };
    std::unique_ptr<AccountDatabase> shared = AccountDatabase::forProjection(projection, std::move(hooks));
    // Reads the stored count past the screen. A null result means that there is no row for the
    // code, which the row check below relies on.
    const auto held = [&](const QString& code) {
        return projection.scalar("SELECT quantity FROM medical_items WHERE catalog_code = ?", {code});
    };
    struct Member {
        const char* permissions;
        bool writesM30;
        bool writesM31;
    };
    for (const Member& member : {Member{R"({"medical.update":true,"medical.create":true})", true, true},
                                 Member{R"({"medical.update":true})", true, false}, Member{R"({})", false, false}}) {
        SCOPED_TRACE(member.permissions);
        auto* host = new QWidget;
        BoatDatabaseScope::Fields fields = test::scopeFields(
            test::boatRecord(QByteArray(R"({"owner":false,"permissions":)") + member.permissions + "}"), shared.get());
        // Tells the scope whether the item already has a row, which is what separates the update
        // right from the create right. The table and column arguments are ignored because the only
        // question here is about a catalogue code.
        fields.rowExists = [&](const QString&, const QString&, const JsonValue& value) {
            return !held(value.toString()).isNull();
        };
        // The scope goes on the host before the list is created under it, so the list finds the
        // shared database and the rights from the start.
        BoatDatabaseScope::place(host, fields);
        MedicinesScreen* screen = openList<MedicinesScreen>(4, host, sharedBoat);
        ASSERT_TRUE(screen);
        // Without the right the step buttons are left out altogether, while the product name field
        // stays and is merely disabled.
        EXPECT_EQ(inCard<QToolButton>(screen, "M30", "increaseMedicalItem") != nullptr, member.writesM30);
        EXPECT_EQ(inCard<QToolButton>(screen, "M31", "increaseMedicalItem") != nullptr, member.writesM31);
        EXPECT_EQ(inCard<QLineEdit>(screen, "M30", "medicineProductName")->isEnabled(), member.writesM30);
        if (!member.writesM30) {
            // The box does not react and the editor still opens.
            Dialogs::resetForTesting();
            QTest::mouseClick(expiryBox(screen, "M30"), Qt::LeftButton);
            settle();
            EXPECT_TRUE(Dialogs::requestsForTesting().isEmpty());
            QTest::mouseClick(inCard<QPushButton>(screen, "M30", "medicineDetailsButton"), Qt::LeftButton);
            settle();
            EXPECT_TRUE(qobject_cast<MedicineDetailsScreen*>(RootNavigator::instance().currentPage()));
        } else {
            // The counter runs on across members, so the step is measured as a difference.
            const int setsBefore = changeSets;
            const qsizetype uploadsBefore = uploads();
            // Stored 0: a decrease writes nothing even though another member's step shows more.
            projection.execute("UPDATE medical_items SET quantity = 0 WHERE catalog_code = 'M30'");
            tap(screen, "M30", "increaseMedicalItem");
            ASSERT_TRUE(test::waitFollowing([&] { return count(screen, "M30") == "1"; }));
            // One tap, one change set: a step split over several transactions would count more
            // than 1 here.
            EXPECT_EQ(changeSets - setsBefore, 1);
            // Changed directly and not announced, so the card goes on showing 1 while 0 is stored.
            // The decrease must start from the stored value: stepping down from the shown 1 would
            // look valid.
            projection.execute("UPDATE medical_items SET quantity = 0 WHERE catalog_code = 'M30'");
            tap(screen, "M30", "decreaseMedicalItem");
            settle();
            EXPECT_EQ(held("M30").toInt(), 0);
            // Since nothing was written, the card keeps its 1; storing and showing are checked
            // separately.
            EXPECT_EQ(count(screen, "M30"), "1");
            // An expiry set inside the shared boat keeps the stored location and starts no backup.
            pickExpiry(screen, "M30", QDate(2027, 6, 1));
            ASSERT_TRUE(test::waitFollowing([&] {
                return projection.scalar("SELECT expiry_date FROM medical_items WHERE catalog_code = 'M30'").toText()
                    == "2027-06-01T00:00:00.000";
            }));
            EXPECT_EQ(projection.scalar("SELECT location FROM medical_items WHERE catalog_code = 'M30'").toText(),
                      "Bridge");
            // Lets a backup that should not start show up before the totals are compared.
            settle();
            EXPECT_EQ(uploads(), uploadsBefore);
        }
        RootNavigator::instance().popUntilRoot();
        settle();
    }
}

// Opens four pages in two languages, eight passes in all. Each page is built in the light theme
// and switched to dark while open, so a colour fixed when a widget was created and never refreshed
// is caught.
TEST_F(MedicalKitListsScreenTest, TheKitPagesFollowTheLanguageAndAThemeSwitchWhileOpen)
{
    storeItem("M1",
              Row{{"quantity", 4}, {"product_name", "Adrenaline Mylan"}, {"expiry_date", "2027-01-05T00:00:00.000"}});
    storeItem("M2", Row{{"quantity", 1}, {"expiry_date", "2027-01-25T00:00:00.000"}});
    storeItem("M3", Row{{"quantity", 2}, {"expiry_date", "2028-03-01T00:00:00.000"}});
    struct Page {
        const char* name;
        std::function<QWidget*(const QString& language)> make;
    };
    const std::vector<Page> pages{
        {"medicines_categories",
         [&](const QString& language) { return new MedicinesCategoriesScreen(language, boatId); }},
        {"supplies_categories",
         [&](const QString& language) { return new MedicalSuppliesCategoriesScreen(language, boatId); }},
        {"medicines_0", [&](const QString& language) { return new MedicinesScreen(language, boatId, 0); }},
        {"supplies_1", [&](const QString& language) { return new MedicalSuppliesScreen(language, boatId, 1); }},
    };
    for (const Page& page : pages) {
        for (const char* language : {"en", "el"}) {
            SCOPED_TRACE(std::string(page.name) + " " + language);
            // The language is set on the controller as well as passed to the page, so parts that
            // read either one agree.
            LanguageController::instance().setLanguage(QLatin1String(language));
            // The previous pass ended in the dark theme; without going back to light first, the
            // switch below would change nothing.
            test::switchTheme(ThemeMode::Light);
            QWidget* screen = page.make(QLatin1String(language));
            RootNavigator::instance().push(screen);
            settle();
            // A page has a few widgets before its content arrives; more than 8 serves as the sign
            // that the cards or tiles are there to be checked.
            ASSERT_TRUE(test::waitFollowing([&] { return screen->findChildren<QWidget*>().size() > 8; }));
            settle();
            test::saveThemeShot(&RootNavigator::instance(),
                                QStringLiteral("%1_%2_light").arg(QLatin1String(page.name), QLatin1String(language)));
            test::switchTheme(ThemeMode::Dark);
            settle();
            // Lists the light-theme colours still showing after the switch; the failure message
            // prints them one to a line.
            const QStringList left = test::lightColoursShown(screen);
            EXPECT_TRUE(left.isEmpty()) << qPrintable(left.join(QLatin1Char('\n')));
            test::saveThemeShot(&RootNavigator::instance(),
                                QStringLiteral("%1_%2_dark").arg(QLatin1String(page.name), QLatin1String(language)));
            // Only the medicines list has a card for M3, so the other pages skip the extra shot.
            if (QWidget* green = card(screen, "M3")) {
                // The green box sits below the first screenful.
                screen->findChild<QScrollArea*>()->ensureWidgetVisible(green);
                settle();
                test::saveThemeShot(
                    &RootNavigator::instance(),
                    QStringLiteral("%1_%2_dark_lower").arg(QLatin1String(page.name), QLatin1String(language)));
            }
            RootNavigator::instance().popUntilRoot();
            settle();
        }
    }
}

// A list that cannot read the boat's rows must not pretend that they are empty: showing 0 for M19
// would invite a tap that overwrites the stored 6.
TEST_F(MedicalKitListsScreenTest, AFirstLoadThatFailsShowsNoCountsUntilARetryReads)
{
    storeItem("M19", Row{{"quantity", 6}});
    // Renaming the table makes the read fail and keeps its rows, so naming it back restores the 6
    // that the retry must find.
    db().execute("ALTER TABLE medical_items RENAME TO medical_items_away");
    auto* screen = new MedicinesScreen(QStringLiteral("en"), boatId, 2);
    RootNavigator::instance().push(screen);
    // Loading also ends when the read fails, so this wait does not imply that the cards are there.
    ASSERT_TRUE(test::waitFollowing([&] { return !screen->isLoading(); }));
    settle();
    // No card a tap could write a count of 1 over the stored 6 from.
    EXPECT_FALSE(card(screen, "M19"));
    auto* retry = screen->findChild<QPushButton*>("retryButton");
    ASSERT_TRUE(retry);
    // The table is back before the retry is clicked, so the same button press that failed at first
    // now succeeds.
    db().execute("ALTER TABLE medical_items_away RENAME TO medical_items");
    QTest::mouseClick(retry, Qt::LeftButton);
    ASSERT_TRUE(test::waitFollowing([&] { return count(screen, "M19") == "6"; }));
}

// The list follows the kit's writes for its boat, whichever page made them, and reads nothing
// for another boat's kit.
TEST_F(MedicalKitListsScreenTest, AQuantityStoredElsewhereShowsAndAnotherBoatsReadsNothing)
{
    MedicinesScreen* screen = openList<MedicinesScreen>(0);
    ASSERT_TRUE(screen);
    ASSERT_EQ(count(screen, "M6"), "0");
    // The guarded pointer turns null when the card is destroyed. Since a reread replaces the
    // cards, it shows whether the list read again even when the count stays the same.
    const QPointer<QWidget> before = card(screen, "M6");
    ASSERT_TRUE(before);
    // The table and database match and the boat id alone differs, so the boat is what the list
    // must have judged by.
    RecordsNotifier::instance().announce({{QStringLiteral("medical_items")}, boatId + 1, &AccountDatabase::instance()});
    settle();
    EXPECT_TRUE(before) << "read again for another boat";
    EXPECT_EQ(count(screen, "M6"), "0");

    // Stored from a page opened over it.
    QCoro::Task<QVariant> covered = RootNavigator::instance().push(new QWidget);
    settle();
    // Saves through the records layer and makes no announcement of its own, unlike the editor test
    // above, so the news has to come from the save itself.
    test::taskResult(MedicalKitRecords::saveMedicalQuantity(AccountDatabase::instance(), boatId, QStringLiteral("M6"),
                                                            QStringLiteral("medicines"), QStringLiteral("M6"), 7));
    RootNavigator::instance().pop();
    // Waits on the count and not on the old card pointer, which the reread is free to invalidate.
    EXPECT_TRUE(test::waitFollowing([&] { return count(screen, "M6") == "7"; })) << "never showed the quantity";
}
