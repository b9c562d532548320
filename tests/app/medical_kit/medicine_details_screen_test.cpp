#include "app/boats/boat_database_scope.h"
#include "app/boats/calendar_api.h"
#include "app/medical_kit/medicine_details_screen.h"
#include "app/store/schema.h"
#include "app/ui/transient_bar.h"
#include "tests/app/boats/boat_scope_fixture.h"
#include "tests/app/medical_kit/medicine_screens_fixture.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/support/debug_capture.h"
#include "tests/support/qt_printers.h"
#include "tests/support/widget_lookup.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <functional>

using namespace pelorin;

namespace {

// The helpers keep two waits apart: the fake clock moves the page's auto-save timer, while
// settle() runs posted events and deferred deletions. A test that needs both has to call both.
class MedicineDetailsScreenTest : public test::MedicineScreensFixture {
public:
    // The 4 is the required quantity that the M7 case reads back in its heading. The two empty
    // values are the antidote quantities, which a case fills in before opening the page.
    MedicineDetailsArguments arguments(const QString& code, const QString& name = QStringLiteral("Paracetamol 500 mg"))
    {
        return {boatId, QStringLiteral("en"), code, name, 4, std::nullopt, std::nullopt};
    }
    // Opens the editor by its route and waits for its load.
    MedicineDetailsScreen* open(const MedicineDetailsArguments& item)
    {
        RootNavigator::instance().pushNamed(QLatin1String(routes::kMedicineDetails), item.toMap());
        auto* screen = qobject_cast<MedicineDetailsScreen*>(RootNavigator::instance().currentPage());
        // Either outcome ends the wait, so the same helper serves the failed-load tests. The
        // expectation does not stop the test and the result can be null, so callers assert on the
        // returned pointer before using it.
        EXPECT_TRUE(screen && test::waitUntil([screen] { return screen->isLoaded() || screen->loadFailed(); }));
        QCoreApplication::processEvents();
        return screen;
    }
    template <typename T = QWidget> static T* child(QWidget* screen, const char* name)
    {
        // The plain QWidget default is enough for clicks and for checks of visibility or enabled
        // state; name the type only where its own methods are needed.
        return test::requiredChild<T>(screen, QLatin1String(name));
    }
    static QString label(QWidget* screen, const char* name)
    {
        auto* found = screen->findChild<QLabel*>(QLatin1String(name));
        return found ? found->text() : QStringLiteral("<none>");
    }
    // The back arrow's way: the page goes, and deletes itself later.
    static void leave()
    {
        // The page pointer a test holds is dangling once this returns, because settle() delivers
        // the deferred deletion. Read only stored data afterwards.
        RootNavigator::instance().goBack();
        settle();
    }
    std::vector<JsonValue> calendarEvents()
    {
        CalendarApi api = CalendarApi::forSession();
        return test::taskResult(api.listAll({}));
    }
    void pickExpiry(MedicineDetailsScreen* screen, const QDate& day)
    {
        // The answer has to be queued before the click, since the click is what opens the date
        // dialog that consumes it.
        Dialogs::answerNextDateForTesting(day);
        QTest::mouseClick(child(screen, "expiryField"), Qt::LeftButton);
        settle();
    }
    bool saveAndClose(MedicineDetailsScreen* screen)
    {
        // The guard turns null when the page is destroyed, so true means that the save ended, the
        // page closed and its deletion ran. The deletion is a posted event, hence the settle() in
        // each round of the wait. The raw pointer must not be used after a true result.
        QPointer<MedicineDetailsScreen> guard(screen);
        QTest::mouseClick(child<QPushButton>(screen, "saveButton"), Qt::LeftButton);
        return test::waitUntil([&] {
            settle();
            return guard.isNull();
        });
    }
};

// One row of the table test. An empty stored means that no record exists before the page opens,
// and a null arrange leaves the default arguments alone; check has no such guard and must be set.
struct EditorCase {
    const char* name;
    const char* code;
    std::optional<Row> stored;
    std::function<void(MedicineDetailsScreenTest&, MedicineDetailsArguments&)> arrange;
    std::function<void(MedicineDetailsScreenTest&, MedicineDetailsScreen*)> check;
};

} // namespace

TEST_F(MedicineDetailsScreenTest, EditorCases)
{
    // With the calendar on, the M11 case's unchanged request count comes from the missing expiry
    // and not from a disabled calendar.
    ExpiryNotificationService::instance().setCalendarEnabled(true);
    const std::vector<EditorCase> cases{
        {"a new item starts empty and + creates it with quantity 1, the derived category and the name", "y5",
         std::nullopt, nullptr,
         [](MedicineDetailsScreenTest& t, MedicineDetailsScreen* screen) {
        EXPECT_EQ(label(screen, "quantityValue"), "0");
        EXPECT_FALSE(child<QCheckBox>(screen, "noExpiryCheck")->isChecked());
        EXPECT_TRUE(child<QLineEdit>(screen, "productNameField")->text().isEmpty());
        // Zero is the lower bound, so only the increase is offered here; the M3 case is the mirror
        // image at the upper bound.
        EXPECT_FALSE(child<QToolButton>(screen, "decreaseQuantity")->isEnabled());
        QTest::mouseClick(child<QToolButton>(screen, "increaseQuantity"), Qt::LeftButton);
        // The tap is stored asynchronously, so the label is awaited before the row is read.
        ASSERT_TRUE(test::waitUntil([&] { return label(screen, "quantityValue") == "1"; }));
        const std::optional<Row> row = t.item("y5");
        ASSERT_TRUE(row);
        EXPECT_EQ(row->value("quantity").toInt(), 1);
        // Neither the arguments nor a stored row supplies a category here, so this value can only
        // have been worked out from the code "y5".
        EXPECT_EQ(row->value("category").toText(), "medical_supplies");
        EXPECT_EQ(row->value("name").toText(), "Paracetamol 500 mg");
         }},
        {"at the upper bound only the decrease is offered", "M3", Row{{"quantity", 2147483647}}, nullptr,
         [](MedicineDetailsScreenTest&, MedicineDetailsScreen* screen) {
        // This is the largest signed 32-bit value, so one more tap would overflow the count.
        EXPECT_EQ(label(screen, "quantityValue"), "2147483647");
        EXPECT_FALSE(child<QToolButton>(screen, "increaseQuantity")->isEnabled());
        EXPECT_TRUE(child<QToolButton>(screen, "decreaseQuantity")->isEnabled());
         }},
        {"an antidote with only the 2-24 h quantity shows both lines and no note", "A5", std::nullopt,
         [](MedicineDetailsScreenTest&, MedicineDetailsArguments& item) {
        // The under-2-hours quantity stays empty on purpose: the check expects its line to be
        // present with a dash in place of a number.
        item.requiredQuantity2to24h = QStringLiteral("100");
         },
         [](MedicineDetailsScreenTest&, MedicineDetailsScreen* screen) {
        EXPECT_EQ(label(screen, "requiredHeading"), "Required quantity on board");
        EXPECT_EQ(label(screen, "requiredVariant2to24h"), "If hospital care ashore is in 2–24 hours: 100");
        EXPECT_EQ(label(screen, "requiredVariantUnder2h"), "If hospital care ashore is in less than 2 hours: -");
        EXPECT_EQ(label(screen, "requiredNote"), "<none>");
        }},
        {"a medicine never shows the antidote variants", "M7", std::nullopt,
         [](MedicineDetailsScreenTest&, MedicineDetailsArguments& item) {
        // Both antidote quantities are filled in, as an antidote's could be, so the code "M7" and
        // not a lack of data must be what keeps the variants away.
        item.requiredQuantity2to24h = QStringLiteral("100");
        item.requiredQuantityUnder2h = QStringLiteral("20");
         },
         [](MedicineDetailsScreenTest&, MedicineDetailsScreen* screen) {
        EXPECT_EQ(label(screen, "requiredHeading"), "Required quantity on board: 4");
        EXPECT_EQ(label(screen, "requiredVariant2to24h"), "<none>");
        }},
        {"ticking does not expire and leaving keeps the stored expiry", "M8",
         Row{{"quantity", 2}, {"expiry_date", "2027-05-01T00:00:00.000"}}, nullptr,
         [](MedicineDetailsScreenTest& t, MedicineDetailsScreen* screen) {
        EXPECT_EQ(child<QLineEdit>(screen, "expiryField")->text(), "01/05/2027");
        // Ticking empties and disables the field on the page only. Unlike the text fields, this
        // change is not flushed on leaving, so the row keeps its date until Save is pressed.
        child<QCheckBox>(screen, "noExpiryCheck")->click();
        EXPECT_TRUE(child<QLineEdit>(screen, "expiryField")->text().isEmpty());
        EXPECT_FALSE(child<QLineEdit>(screen, "expiryField")->isEnabled());
        leave();
        EXPECT_EQ(t.item("M8")->value("expiry_date").toText(), "2027-05-01T00:00:00.000");
         }},
        {"typing and leaving within half a second stores the typing", "M9", Row{{"quantity", 2}}, nullptr,
         [](MedicineDetailsScreenTest& t, MedicineDetailsScreen* screen) {
        QTest::keyClicks(child<QPlainTextEdit>(screen, "notesField"), "Top shelf ");
        QTest::keyClicks(child<QLineEdit>(screen, "locationField"), "Galley");
        // At 300 ms the 500 ms pause has not run out, so nothing may be stored yet and the later
        // write can be credited to leaving the page.
        t.fakeTime().advance(std::chrono::milliseconds(300));
        EXPECT_TRUE(t.item("M9")->value("notes").isNull());
        leave();
        // The write started by leaving can finish after the page has gone, so it is awaited. The
        // typed trailing space is expected to be trimmed.
        ASSERT_TRUE(test::waitUntil([&] { return t.item("M9")->value("notes").toText() == "Top shelf"; }));
        EXPECT_EQ(t.item("M9")->value("location").toText(), "Galley");
        // The flush of the text fields must not disturb the stored count.
        EXPECT_EQ(t.item("M9")->value("quantity").toInt(), 2);
         }},
        {"typing stops for half a second: one auto-save of the trimmed fields", "M10", Row{{"quantity", 3}}, nullptr,
         [](MedicineDetailsScreenTest& t, MedicineDetailsScreen* screen) {
        // Capturing starts with the page already open, so the count of auto-save lines below
        // covers this edit alone.
        test::DebugCapture debug;
        QTest::keyClicks(child<QLineEdit>(screen, "productNameField"), " Depon ");
        // 499 ms and then 1 ms put the check on either side of the half-second limit. The settle()
        // gives a save that fired too early the chance to reach the table and be noticed.
        t.fakeTime().advance(std::chrono::milliseconds(499));
        settle();
        EXPECT_TRUE(t.item("M10")->value("product_name").isNull());
        t.fakeTime().advance(std::chrono::milliseconds(1));
        ASSERT_TRUE(test::waitUntil([&] { return t.item("M10")->value("product_name").toText() == "Depon"; }));
        // Seven typed characters must lead to one save, not one for each key.
        EXPECT_EQ(debug.lines().filter("✅ Auto-saved: M10").size(), 1);
         }},
        {"Save without an expiry when none was stored makes no calendar call", "M11", Row{{"quantity", 1}}, nullptr,
         [](MedicineDetailsScreenTest& t, MedicineDetailsScreen* screen) {
        // The request log also holds what earlier cases sent, so the count is compared with a
        // baseline and not with zero.
        const qsizetype before = t.requestsTo("/calendar/v3/").size();
        ASSERT_TRUE(t.saveAndClose(screen));
        EXPECT_EQ(t.requestsTo("/calendar/v3/").size(), before);
        EXPECT_EQ(t.item("M11")->value("category").toText(), "medicines");
         }},
        {"a stored expiry that does not parse shows an empty field and a clear check box", "M12",
         Row{{"quantity", 1}, {"expiry_date", "next spring"}}, nullptr,
         [](MedicineDetailsScreenTest&, MedicineDetailsScreen* screen) {
        // Text that is no date counts as an unknown expiry, not as "does not expire", so the box
        // stays clear and the user still has to choose.
        EXPECT_TRUE(child<QLineEdit>(screen, "expiryField")->text().isEmpty());
        EXPECT_FALSE(child<QCheckBox>(screen, "noExpiryCheck")->isChecked());
         }},
        };
    // The cases share one boat and one database, and nothing is removed between them. Give a new
    // case a code that no other case uses, or it will find that case's row.
    for (const EditorCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stored)
            storeItem(QString::fromLatin1(c.code), *c.stored);
        MedicineDetailsArguments item = arguments(QString::fromLatin1(c.code));
        if (c.arrange)
            c.arrange(*this, item);
        MedicineDetailsScreen* screen = open(item);
        ASSERT_TRUE(screen);
        // A failed ASSERT inside a check returns from that lambda only, so the remaining cases
        // still run; the trace names the case at fault.
        c.check(*this, screen);
        // Some checks have already closed their page and others leave it open. Returning to the
        // root and settling gives the next case the same starting point.
        RootNavigator::instance().popUntilRoot();
        settle();
    }
}

TEST_F(MedicineDetailsScreenTest, AfterAFailedLoadEditsWriteNothingUntilTryAgainWorks)
{
    storeItem("M20", Row{{"quantity", 5}, {"location", "Cabin"}});
    // Renaming the table makes the page's query fail while the row itself survives, ready to be
    // renamed back.
    db().execute("ALTER TABLE medical_items RENAME TO medical_items_away");
    test::DebugCapture debug;
    MedicineDetailsScreen* screen = open(arguments("M20"));
    ASSERT_TRUE(screen && screen->loadFailed());
    EXPECT_TRUE(debug.lines().join("\n").contains("Medical item load failed: "));
    // A dash stands for an unknown count; showing 0 would look like a real stock level.
    EXPECT_EQ(label(screen, "quantityValue"), QString::fromUtf8("—"));
    EXPECT_TRUE(child(screen, "retryLoad")->isVisibleTo(screen));
    EXPECT_FALSE(child(screen, "saveButton")->isEnabled());
    // The table returns before the edits below. Were it still away, a wrongly attempted write
    // would fail by itself and the test would prove nothing.
    db().execute("ALTER TABLE medical_items_away RENAME TO medical_items");

    // The empty fields of the failed load never replace the stored values.
    QTest::keyClicks(child<QLineEdit>(screen, "locationField"), "Galley");
    // 600 ms is past the half-second pause, so an armed auto-save would have run by now.
    time().advance(std::chrono::milliseconds(600));
    pickExpiry(screen, QDate(2027, 6, 1));
    leave();
    Row stored = *item("M20");
    EXPECT_EQ(stored.value("location").toText(), "Cabin");
    EXPECT_TRUE(stored.value("expiry_date").isNull());

    // A fresh page over the restored table loads normally, which shows that the block on writing
    // belonged to the failed page and not to the item.
    screen = open(arguments("M20"));
    ASSERT_TRUE(screen);
    EXPECT_EQ(child<QLineEdit>(screen, "locationField")->text(), "Cabin");
    // The cursor stands at the end of the loaded text, so typing " aft" gives "Cabin aft".
    QTest::keyClicks(child<QLineEdit>(screen, "locationField"), " aft");
    time().advance(std::chrono::milliseconds(500));
    ASSERT_TRUE(test::waitUntil([&] { return item("M20")->value("location").toText() == "Cabin aft"; }));
}

TEST_F(MedicineDetailsScreenTest, TryAgainLoadsTheItemAndTheNextEditIsStored)
{
    storeItem("M21", Row{{"quantity", 5}});
    db().execute("ALTER TABLE medical_items RENAME TO medical_items_away");
    MedicineDetailsScreen* screen = open(arguments("M21"));
    ASSERT_TRUE(screen && screen->loadFailed());
    // The table must be back before the click, because the retry runs the same load again.
    db().execute("ALTER TABLE medical_items_away RENAME TO medical_items");
    QTest::mouseClick(child<QPushButton>(screen, "retryLoad"), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return screen->isLoaded(); }));
    settle();
    EXPECT_EQ(label(screen, "quantityValue"), "5");
    EXPECT_FALSE(child(screen, "retryLoad")->isVisibleTo(screen));
    // Going from 5 to 4 shows both that the loaded count is the base of the change and that
    // writing is allowed again.
    QTest::mouseClick(child<QToolButton>(screen, "decreaseQuantity"), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return item("M21")->value("quantity").toInt() == 4; }));
}

TEST_F(MedicineDetailsScreenTest, AFailedQuantityWriteIsShownAndTheCountStays)
{
    storeItem("M22", Row{{"quantity", 5}});
    MedicineDetailsScreen* screen = open(arguments("M22"));
    ASSERT_TRUE(screen);
    // The trigger refuses updates but leaves reads and the existing row alone, so just the
    // quantity write fails and the row can still be checked afterwards.
    db().execute(
        "CREATE TRIGGER medical_items_refuse BEFORE UPDATE ON medical_items BEGIN SELECT RAISE(ABORT, 'refused'); END");
    test::DebugCapture debug;
    QTest::mouseClick(child<QToolButton>(screen, "increaseQuantity"), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] {
        return TransientBar::visibleText(screen) == QStringLiteral("Quantity could not be saved. Please try again.");
    }));
    // The count follows the stored value: a refused write must leave 5 on the page, not 6.
    EXPECT_EQ(label(screen, "quantityValue"), "5");
    EXPECT_TRUE(debug.lines().join("\n").contains("Quantity save failed: "));
    // The button has to be usable again after the failure, as the message asks the user to try
    // again.
    EXPECT_TRUE(child(screen, "increaseQuantity")->isEnabled());
    EXPECT_EQ(item("M22")->value("quantity").toInt(), 5);
}

TEST_F(MedicineDetailsScreenTest, InsideASharedBoatWithOnlyTheCreateRightSaveCreatesTheRecordAndNothingElse)
{
    // The shared boat lives in its own in-memory database. It is declared before the service built
    // on it, so it is destroyed after that service.
    std::unique_ptr<Database> projection = std::make_unique<Database>(Database::openInMemory());
    Schema::createDatabase(*projection);
    const qint64 sharedBoat = projection->insert("boats",
                                                 Row{{"uuid", "shared-a"},
                                                     {"name", "Thalassa"},
                                                     {"created_at", "2025-03-14T09:26:53.589"},
                                                     {"updated_at", "2025-03-14T09:26:53.589"}});
    std::unique_ptr<AccountDatabase> shared = test::projectionService(*projection);
    // The scope is placed on the host before the page is created as its child; the page then works
    // on the shared database in place of the owner's account.
    auto* host = new QWidget;
    BoatDatabaseScope::place(
        host,
        test::scopeFields(test::boatRecord(R"({"owner":false,"permissions":{"medical.create":true}})"), shared.get()));
    MedicineDetailsArguments args = arguments("M30");
    args.boatId = sharedBoat;
    // The page is built by hand and its host pushed directly, without the route the other tests
    // use. The QPointer lets the test see when Save has closed it.
    QPointer<MedicineDetailsScreen> screen = new MedicineDetailsScreen(args, host);
    RootNavigator::instance().push(host);
    ASSERT_TRUE(test::waitUntil([&] { return screen->isLoaded(); }));
    settle();
    // This looks in the shared database, whereas item() looks in the owner's account.
    const auto stored = [&] { return test::taskResult(MedicalKitRecords::getMedicalItem(*shared, sharedBoat, "M30")); };
    const qsizetype uploads = requestsTo("/upload/drive/v3/").size();
    const qsizetype calendar = requestsTo("/calendar/v3/").size();

    // Two up and one down from 0 give 1. The label is checked without a wait, because these taps
    // change the page only and write nothing.
    for (const char* button : {"increaseQuantity", "increaseQuantity", "decreaseQuantity"})
        QTest::mouseClick(child<QToolButton>(screen, button), Qt::LeftButton);
    EXPECT_EQ(label(screen, "quantityValue"), "1");
    QTest::keyClicks(child<QPlainTextEdit>(screen, "notesField"), "Locker 2");
    // The auto-save pause passes and there is still no record: with the create right alone, Save
    // is what writes the item, with the count and notes gathered so far.
    time().advance(std::chrono::milliseconds(600));
    settle();
    EXPECT_FALSE(stored());

    QTest::mouseClick(child<QPushButton>(screen, "saveButton"), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] {
        settle();
        return screen.isNull();
    }));
    const std::optional<Row> row = stored();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->value("quantity").toInt(), 1);
    EXPECT_EQ(row->value("notes").toText(), "Locker 2");
    // The owner's own account must not receive a copy of the shared boat's item.
    EXPECT_FALSE(item("M30"));
    EXPECT_EQ(requestsTo("/upload/drive/v3/").size(), uploads);
    EXPECT_EQ(requestsTo("/calendar/v3/").size(), calendar);
    // The pages are removed while the local databases they use still exist.
    RootNavigator::instance().popUntilRoot();
    settle();
}

TEST_F(MedicineDetailsScreenTest, SaveWritesOneCalendarEventPatchesItAndClearingTheExpiryDeletesIt)
{
    ExpiryNotificationService::instance().setCalendarEnabled(true);
    test::DebugCapture debug;
    MedicineDetailsScreen* screen = open(arguments("M1"));
    ASSERT_TRUE(screen);
    QTest::keyClicks(child<QLineEdit>(screen, "productNameField"), "Depon");
    pickExpiry(screen, QDate(2027, 7, 15));
    ASSERT_TRUE(saveAndClose(screen));
    std::vector<JsonValue> events = calendarEvents();
    ASSERT_EQ(events.size(), 1u);
    // The id is kept so that the second save can be shown to change this event and not to replace
    // it.
    const QString eventId = events[0].value("id").toString();
    EXPECT_EQ(events[0].value("start").value("timeZone").toString(), "Europe/Athens");
    // 06:00 UTC is 09:00 in Athens on this date, when summer time is three hours ahead. The event
    // lasts one hour.
    EXPECT_EQ(events[0].value("start").value("dateTime").toString(), "2027-07-15T06:00:00.000Z");
    EXPECT_EQ(events[0].value("end").value("dateTime").toString(), "2027-07-15T07:00:00.000Z");
    QStringList popups;
    const JsonValue overrides = events[0].value("reminders").value("overrides");
    for (const JsonValue& reminder : overrides.items())
        popups << QString::number(reminder.value("minutes").toInt());
    // In minutes before the event these are 28 days, 7 days and 1 day (40320, 10080 and 1440), and
    // the order is checked too.
    EXPECT_EQ(popups, QStringList({"40320", "10080", "1440"}));
    EXPECT_EQ(item("M1")->value("expiry_date").toText(), "2027-07-15T00:00:00.000");
    EXPECT_TRUE(debug.lines().join("\n").contains("✅ Medicine Calendar event created/updated: " + eventId));

    // The first page has been deleted, so the link to the event has to come from stored data, not
    // from page state.
    screen = open(arguments("M1"));
    ASSERT_TRUE(screen);
    EXPECT_EQ(child<QLineEdit>(screen, "expiryField")->text(), "15/07/2027");
    pickExpiry(screen, QDate(2027, 8, 1));
    ASSERT_TRUE(saveAndClose(screen));
    events = calendarEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].value("id").toString(), eventId);
    EXPECT_EQ(events[0].value("start").value("dateTime").toString(), "2027-08-01T06:00:00.000Z");

    screen = open(arguments("M1"));
    ASSERT_TRUE(screen);
    // The same tick that is dropped on leaving takes effect through Save: the event is deleted and
    // the stored date becomes null.
    child<QCheckBox>(screen, "noExpiryCheck")->click();
    ASSERT_TRUE(saveAndClose(screen));
    EXPECT_TRUE(calendarEvents().empty());
    EXPECT_TRUE(item("M1")->value("expiry_date").isNull());
    EXPECT_TRUE(debug.lines().join("\n").contains("🗑️ Medicine Calendar event deleted"));
}

TEST_F(MedicineDetailsScreenTest, AFailedDriveBackupShowsItsBarForFiveSecondsAndTheItemStays)
{
    // The failure is set for many requests, so an upload that is tried again fails as well.
    server().service().faults().failNext({"www.googleapis.com", "/upload/drive/v3/files"}, 503, 100);
    test::DebugCapture debug;
    // Taken before the editor opens, since the bar has to appear on the page beneath once the
    // editor has gone.
    QWidget* below = RootNavigator::instance().currentPage();
    MedicineDetailsScreen* screen = open(arguments("M2"));
    ASSERT_TRUE(screen);
    pickExpiry(screen, QDate(2027, 7, 15));
    ASSERT_TRUE(saveAndClose(screen));
    const QString bar = QStringLiteral("Medicine saved locally, but Drive backup failed.");
    // The page closes without waiting for its backup, so the bar comes later and gets a longer
    // limit.
    ASSERT_TRUE(test::waitUntil([&] { return TransientBar::visibleText(below) == bar; }, 15000));
    EXPECT_TRUE(debug.lines().join("\n").contains("WARN: Medicine Drive backup failed: "));
    // 4900 ms and then 100 ms bracket the five seconds: still shown just before, gone at the end.
    time().advance(std::chrono::milliseconds(4900));
    EXPECT_EQ(TransientBar::visibleText(below), bar);
    time().advance(std::chrono::milliseconds(100));
    EXPECT_TRUE(TransientBar::visibleText(below).isEmpty());
    EXPECT_EQ(item("M2")->value("expiry_date").toText(), "2027-07-15T00:00:00.000");
}

TEST_F(MedicineDetailsScreenTest, ABoatWithoutAUuidKeepsTheItemAndSaysTheCalendarWasNotUpdated)
{
    ExpiryNotificationService::instance().setCalendarEnabled(true);
    const qint64 noUuid = db().insert("boats",
                                      Row{{"uuid", ""},
                                          {"name", "Ilios"},
                                          {"created_at", "2025-03-14T09:26:53.589"},
                                          {"updated_at", "2025-03-14T09:26:53.589"}});
    test::DebugCapture debug;
    QWidget* below = RootNavigator::instance().currentPage();
    MedicineDetailsArguments args = arguments("M4");
    args.boatId = noUuid;
    MedicineDetailsScreen* screen = open(args);
    ASSERT_TRUE(screen);
    pickExpiry(screen, QDate(2027, 7, 15));
    ASSERT_TRUE(saveAndClose(screen));
    // No wait is needed, unlike for the backup bar: the calendar result is known by the time the
    // page has closed.
    EXPECT_EQ(TransientBar::visibleText(below), QStringLiteral("Medicine saved, but Google Calendar was not updated."));
    EXPECT_TRUE(debug.contains("⚠️ Medicine Calendar sync failed: Boat UUID is required for Calendar sync."))
        << debug.lines().join("\n").toStdString();
    // The calendar failure must not stop the steps after it, so the reminders are still
    // rescheduled.
    EXPECT_TRUE(debug.contains("OK: Medicine notifications rescheduled"));
    EXPECT_TRUE(calendarEvents().empty());
    // item() searches the fixture's boat, so the record is fetched with this boat's id.
    const std::optional<Row> stored = test::taskResult(
        MedicalKitRecords::getMedicalItem(AccountDatabase::instance(), noUuid, "M4"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->value("expiry_date").toText(), "2027-07-15T00:00:00.000");
}
