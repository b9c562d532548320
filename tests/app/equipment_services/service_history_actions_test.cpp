#include "app/backup/auto_backup_scheduler.h"
#include "app/boats/boat_database_scope.h"
#include "app/boats/boat_records.h"
#include "app/boats/calendar_api.h"
#include "app/boats/calendar_service.h"
#include "app/boats/expiry_notification_service.h"
#include "app/core/texts.h"
#include "app/equipment_services/service_history_actions.h"
#include "app/equipment_services/service_history_dialog.h"
#include "app/equipment_services/service_history_entry_dialog.h"
#include "app/equipment_services/service_records.h"
#include "app/store/account_database.h"
#include "app/store/database.h"
#include "app/store/drive_backup_port.h"
#include "app/store/records_notifier.h"
#include "app/ui/app_theme.h"
#include "app/ui/dialogs.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/root_navigator.h"
#include "app/ui/theme_controller.h"
#include "app/ui/transient_bar.h"
#include "tests/app/account/cloud_fixture.h"
#include "tests/app/boats/boat_scope_fixture.h"
#include "tests/app/store/record_test.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/support/qt_printers.h"
#include "tests/support/screen_test.h"
#include "tests/support/task_result.h"
#include "tests/support/widget_lookup.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace pelorin;
using test::taskResult;

namespace {

// The history of a signed-in account's oil service, against the calendar stand-in, with the
// calendar switch on unless a test turns it off.
class ServiceHistoryActionsTest : public test::ScreenTest<test::CloudFixture> {
protected:
    // The clock and time zone are fixed, so event dates don't depend on where or when the tests
    // run.
    void SetUp() override
    {
        ScreenTest::SetUp();
        pinTimeZone();
        time().setNow(QDateTime(QDate(2025, 2, 10), QTime(10, 0)));
        CalendarService::resetForTesting();
        ExpiryNotificationService::resetForTesting();
        // A backup that reaches this port gets a fixed answer at once.
        DriveBackupPort::instance().connect(
            [](std::optional<QString>) -> QCoro::Task<QString> { co_return QStringLiteral("file"); });
        auto& navigator = RootNavigator::instance();
        navigator.resize(QSize(700, 900));
        page = new QWidget;
        navigator.setRoot(page);
        navigator.show();
        signIn(QStringLiteral("ann@example.com"));
        // Set after the notification service was reset above, so that the reset can't undo it.
        ExpiryNotificationService::instance().setCalendarEnabled(true);
        boat = taskResult(BoatRecords::insertBoat(records(), test::sampleBoat("Αύρα")));
        // The six-month interval is what the expected event dates rest on: a last service on
        // 2024-06-01 is next due on 2024-12-01. The last-service columns are left out and get
        // their values from visit().
        db().execute(
            "INSERT INTO service_records (boat_id, service_key, category, engine_key, name_el, name_en, "
            "interval_months, is_custom, updated_at) VALUES (?, 'oil', 'engine', 'port', 'Λάδια', 'Oil change', 6, 0, 't')",
            {boat});
    }
    void TearDown() override
    {
        // Screens close first, while the database and services they use are still there. The
        // account database and the backup scheduler are reset last, after the base fixture has
        // finished.
        closeScreens();
        DriveBackupPort::instance().disconnect();
        CalendarService::resetForTesting();
        ExpiryNotificationService::resetForTesting();
        ScreenTest::TearDown();
        AccountDatabase::resetForTesting();
        AutoBackupScheduler::resetForTesting();
    }

    static AccountDatabase& records() { return AccountDatabase::instance(); }
    // Direct access for SQL that sets up or checks a state without going through the record
    // functions under test.
    static Database& db() { return *taskResult(records().databaseForTesting()); }

    // A recorded visit: the entry, and the record's last service as a recording leaves it.
    qint64 visit(const char* date, qint64 hours, const char* company, const char* notes = "")
    {
        ServiceVisit v;
        v.serviceDate = QString::fromLatin1(date);
        v.serviceHours = hours;
        v.cost = 120.0;
        v.companyName = QString::fromUtf8(company);
        // The phone carries the hours, so 900 gives "210 555 900" and a check can tell which visit
        // a record's contact came from.
        v.phone = QStringLiteral("210 555 ") + QString::number(hours);
        v.notes = QString::fromUtf8(notes);
        // The entry and the record's last service are two separate writes. Tests record their
        // visits oldest first, so the record ends with the newest one; the returned id is that of
        // the history entry.
        const qint64 id = taskResult(ServiceRecords::addServiceHistory(records(), boat, v, "oil"));
        taskResult(ServiceRecords::updateServiceRecordLast(records(), boat, v, "oil"));
        return id;
    }
    Row oil()
    {
        // front() relies on the row that SetUp inserted.
        return db().query("SELECT * FROM service_records WHERE boat_id = ? AND service_key = 'oil'", {boat}).front();
    }
    // A boat whose uuid is null gives an empty text.
    QString boatUuid() { return taskResult(BoatRecords::getBoat(records(), boat))->uuid().value_or(QString()); }
    // Books an event and stores its id on the record, the state in which a later correction or
    // deletion has an event to move or remove. The due date is free, so tests choose one that
    // differs from the date they expect afterwards.
    void scheduleStored(QDate due)
    {
        const std::optional<QString> id = taskResult(CalendarService::instance().scheduleService(
            "Αύρα", boatUuid(), due, QStringLiteral("port"), std::nullopt, QStringLiteral("en"), "oil", "Oil change"));
        // A failed ASSERT leaves just this helper, not the test that called it.
        ASSERT_TRUE(id.has_value());
        taskResult(ServiceRecords::saveCalendarEventId(records(), boat, *id, "oil"));
    }
    std::vector<JsonValue> events()
    {
        CalendarApi api = CalendarApi::forSession();
        return taskResult(api.listAll({}));
    }
    static QString start(const JsonValue& event) { return event.value("start").value("dateTime").toString(); }

    // Gives the topmost dialog if it is a T, and null when nothing is open or another kind of
    // dialog is on top. An open edit form therefore hides the list from this lookup, even though
    // the list is still there beneath it.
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

    // Opens the history of the screen (the page unless given) and waits for its list.
    ServiceHistoryDialog* open(const char* language = "en", QWidget* screen = nullptr)
    {
        if (!screen)
            screen = page;
        // The history's writes as every page hears of them.
        if (!m_listening) {
            // Connected once per test, because open() may run several times and a second
            // connection would count each write twice. Visits recorded before the first open() are
            // not counted.
            m_listening = true;
            QObject::connect(&RecordsNotifier::instance(), &RecordsNotifier::recordsChanged, &m_listener,
                             [this](const RecordsChanged& change) {
                // An announcement counts once if it names service_history, however many other
                // tables it names.
                changes += change.tables.contains("service_history") ? 1 : 0;
            });
        }
        // pickText takes the Greek text before the English one.
        ServiceHistoryActions::showServiceHistory(
            screen, ServiceCardContext::forScreen(screen, boat, QStringLiteral("Αύρα"), QString::fromLatin1(language)),
            QStringLiteral("oil"), pickText(QLatin1String(language), "Λάδια", "Oil change"));
        // The dialog appears before its entries are loaded, so the wait is for both. If it runs
        // out, the test goes on and the return value may be null.
        EXPECT_TRUE(test::waitUntil(
            [] { return overlay<ServiceHistoryDialog>() && overlay<ServiceHistoryDialog>()->entries(); }));
        return overlay<ServiceHistoryDialog>();
    }
    // Returns an empty list when there is no such button, which is how the rights test sees that
    // editing is not offered.
    static QList<QPushButton*> buttons(ServiceHistoryDialog* dialog, const char* name)
    {
        return dialog->findChildren<QPushButton*>(QLatin1String(name));
    }
    static QStringList titles(ServiceHistoryDialog* dialog)
    {
        QStringList out;
        for (QLabel* label : dialog->findChildren<QLabel*>("serviceHistoryEntryTitle"))
            out << label->text();
        return out;
    }
    // Edits the row-th entry: fill changes the form, then SAVE.
    void correct(ServiceHistoryDialog* dialog, int row, const std::function<void(ServiceHistoryEntryDialog*)>& fill)
    {
        // Returns right after the click on SAVE, while the writes may still be running; the caller
        // waits for the result it expects.
        buttons(dialog, "serviceHistoryEdit").at(row)->click();
        ASSERT_TRUE(test::waitUntil([] { return overlay<ServiceHistoryEntryDialog>() != nullptr; }));
        fill(overlay<ServiceHistoryEntryDialog>());
        child<QPushButton>(overlay<ServiceHistoryEntryDialog>(), "historyEntrySave")->click();
    }
    // Deletes the row-th entry, confirmed, and waits for the message.
    void remove(ServiceHistoryDialog* dialog, int row)
    {
        // The answer is queued first, because the click on delete asks for it. The wait ends as
        // soon as the bar shows any text, so a message left from an earlier step must be dismissed
        // before calling this.
        Dialogs::answerNextConfirmForTesting(true);
        buttons(dialog, "serviceHistoryDelete").at(row)->click();
        EXPECT_TRUE(test::waitUntil([] { return !bar().isEmpty(); }));
    }

    QWidget* page = nullptr;
    qint64 boat = 0;
    // Counts the announced writes to the history, not the rows changed.
    int changes = 0;
    // The context object of the connection made in open(): when it is destroyed with the fixture,
    // Qt drops the connection, so the lambda can't run on a fixture that is gone.
    QObject m_listener;
    bool m_listening = false;
};

} // namespace

TEST_F(ServiceHistoryActionsTest, MovingTheNewestBeforeTheOlderMakesTheOlderTheLastServiceAndMovesTheEvent)
{
    visit("2024-06-01", 900, "Older Co", "Filters");
    const qint64 newest = visit("2024-08-31", 1000, "Newer Co");
    scheduleStored(QDate(2025, 3, 3));
    ServiceHistoryDialog* dialog = open();
    // The list shows the newest visit first, so row 0 is the one from 31 August.
    EXPECT_EQ(titles(dialog), (QStringList{"📅 31/08/2024 — 1000 h", "📅 01/06/2024 — 900 h"}));
    EXPECT_EQ(dialog->findChildren<QLabel*>("serviceHistoryEntryDetail").first()->text(), QStringLiteral("👤 Newer Co"));

    correct(dialog, 0, [](ServiceHistoryEntryDialog* form) {
        EXPECT_EQ(child<QLabel>(form, "historyEntryTitle")->text(), QStringLiteral("EDIT: Oil change"));
        EXPECT_EQ(child<QLineEdit>(form, "historyEntryCost")->text(), QStringLiteral("120.0"));
        EXPECT_EQ(child<QPushButton>(form, "historyEntryDate")->text(), QStringLiteral("📅  31/08/2024"));
        // Moves the visit from August to 15 January, before the one of 1 June, so the older entry
        // becomes the last service.
        Dialogs::answerNextDateForTesting(QDate(2024, 1, 15));
        child<QPushButton>(form, "historyEntryDate")->click();
        // A decimal comma is accepted: "85,50" is stored as 85.5. Empty hours are stored as null
        // and listed as a dash, not as 0.
        child<QLineEdit>(form, "historyEntryCost")->setText(QStringLiteral("85,50"));
        child<QLineEdit>(form, "historyEntryHours")->setText(QString());
    });
    // The list closes and opens again with the corrected order.
    ASSERT_TRUE(test::waitUntil([&] {
        // The reopened list is a new dialog, so the old pointer serves just for comparison and
        // isn't followed again.
        ServiceHistoryDialog* top = overlay<ServiceHistoryDialog>();
        return top && top != dialog && top->entries();
    }));
    EXPECT_EQ(titles(overlay<ServiceHistoryDialog>()), (QStringList{"📅 01/06/2024 — 900 h", "📅 15/01/2024 — — h"}));
    // One correction is announced once, although it changes both the entry and the record.
    EXPECT_EQ(changes, 1);

    const Row corrected = db().query("SELECT * FROM service_history WHERE id = ?", {newest}).front();
    EXPECT_EQ(corrected.value("cost"), SqlValue(85.5));
    EXPECT_TRUE(corrected.value("service_hours").isNull());
    const Row record = oil();
    // The record takes date, hours, contact and notes together from the entry that is now the
    // newest, not a mix of two visits.
    EXPECT_EQ(record.value("last_service_date"), SqlValue("2024-06-01"));
    EXPECT_EQ(record.value("last_service_hours"), SqlValue(900));
    EXPECT_EQ(record.value("company_name"), SqlValue("Older Co"));
    EXPECT_EQ(record.value("phone"), SqlValue("210 555 900"));
    EXPECT_EQ(record.value("notes"), SqlValue("Filters"));
    const auto listed = events();
    // Still one event: the old one gave way to 2024-12-01, six months after 2024-06-01, and the
    // record holds the id of the event that is in the calendar.
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_TRUE(start(listed[0]).startsWith(QStringLiteral("2024-12-01"))) << qPrintable(start(listed[0]));
    EXPECT_EQ(record.value("calendar_event_id").toText(), listed[0].value("id").toString());
}

TEST_F(ServiceHistoryActionsTest, DeletingTheOnlyEntryClearsTheLastServiceKeepsTheContactAndRemovesTheEvent)
{
    visit("2024-08-31", 1000, "Marine Co");
    scheduleStored(QDate(2025, 3, 3));
    // Switched off after the event was stored: deleting the last entry must remove the event even
    // so.
    ExpiryNotificationService::instance().setCalendarEnabled(false);
    ServiceHistoryDialog* dialog = open();
    remove(dialog, 0);
    EXPECT_EQ(bar(), QStringLiteral("History entry deleted and Google Calendar synchronized."));
    // After a deletion the same dialog stays open and reloads, whereas a correction opens a new
    // one.
    EXPECT_EQ(overlay<ServiceHistoryDialog>(), dialog);
    ASSERT_TRUE(test::waitUntil([&] { return dialog->findChild<QLabel*>("serviceHistoryEmpty") != nullptr; }));
    EXPECT_EQ(dialog->findChild<QLabel*>("serviceHistoryEmpty")->text(), QStringLiteral("No history yet."));
    const DialogRequest asked = Dialogs::requestsForTesting().back();
    EXPECT_EQ(asked.title, QStringLiteral("Delete entry?"));
    EXPECT_EQ(asked.message, QStringLiteral("This entry will be permanently removed from the history."));
    const Row record = oil();
    // With no visit left there is no last service and nothing to be due, so these become null,
    // while company and phone stay as the contact for the next time.
    for (const char* cleared : {"last_service_date", "last_service_hours", "cost", "notes", "calendar_event_id"})
        EXPECT_TRUE(record.value(cleared).isNull()) << cleared;
    EXPECT_EQ(record.value("company_name"), SqlValue("Marine Co"));
    EXPECT_EQ(record.value("phone"), SqlValue("210 555 1000"));
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(changes, 1);
}

TEST_F(ServiceHistoryActionsTest, AfterADeleteEqualDatesPickTheHigherIdAndTheEventFollows)
{
    visit("2024-05-01", 800, "A", "first");
    visit("2024-05-01", 850, "B", "second");
    visit("2024-07-01", 900, "C", "third");
    scheduleStored(QDate(2025, 1, 1));
    ServiceHistoryDialog* dialog = open();
    // Removes the July visit. The two left share 2024-05-01, so the id decides and the one
    // recorded second wins. Six months on gives 2024-11-01, which replaces the stored date of
    // 2025-01-01.
    remove(dialog, 0);
    EXPECT_EQ(oil().value("notes"), SqlValue("second"));
    EXPECT_EQ(oil().value("last_service_hours"), SqlValue(850));
    ASSERT_EQ(events().size(), 1u);
    EXPECT_TRUE(start(events()[0]).startsWith(QStringLiteral("2024-11-01")));
    EXPECT_EQ(dialog->entries()->size(), 2u);
}

TEST_F(ServiceHistoryActionsTest, ABoatWithoutUuidSaysTheCalendarWasNotUpdated)
{
    visit("2024-06-01", 900, "Older Co");
    visit("2024-08-31", 1000, "Newer Co");
    // The record points to an event while the boat has no uuid, so the calendar step has work to
    // do and fails. The correction and the deletion must be kept all the same.
    db().execute("UPDATE service_records SET calendar_event_id = 'evt' WHERE service_key = 'oil'");
    db().execute("UPDATE boats SET uuid = NULL WHERE id = ?", {boat});
    ServiceHistoryDialog* dialog = open();
    correct(dialog, 0, [](ServiceHistoryEntryDialog* form) {
        child<QLineEdit>(form, "historyEntryHours")->setText("1001");
        child<QLineEdit>(form, "historyEntryCost")->setText("");
    });
    // While the form is on top the lookup gives null, which also differs from dialog, so the
    // second half of the condition is needed.
    ASSERT_TRUE(
        test::waitUntil([&] { return overlay<ServiceHistoryDialog>() != dialog && overlay<ServiceHistoryDialog>(); }));
    EXPECT_EQ(bar(), QStringLiteral("Service saved, but Google Calendar was not updated."));
    EXPECT_EQ(oil().value("last_service_hours"), SqlValue(1001));
    EXPECT_TRUE(oil().value("cost").isNull()) << "an empty cost is no cost";

    dialog = overlay<ServiceHistoryDialog>();
    ASSERT_TRUE(test::waitUntil([&] { return dialog->entries().has_value(); }));
    // remove() waits for any text in the bar; without this it would return on the message of the
    // correction above.
    TransientBar::find(&RootNavigator::instance())->dismiss();
    remove(dialog, 0);
    EXPECT_EQ(bar(),
              QStringLiteral("Entry deleted, but Google Calendar was not updated: Bad state: Boat UUID is missing"));
    EXPECT_EQ(oil().value("last_service_date"), SqlValue("2024-06-01"));
}

TEST_F(ServiceHistoryActionsTest, InsideASharedBoatTheCalendarIsLeftAloneAndRightsDecideTheButtons)
{
    visit("2024-08-31", 1000, "Marine Co");
    scheduleStored(QDate(2025, 3, 3));
    // Placed before open(), which builds the card context from this screen. The rights include
    // reading and deleting but no editing, hence a delete button without an edit button.
    BoatDatabaseScope::place(
        page,
        test::scopeFields(
            test::boatRecord(R"({"owner":false,"permissions":{"maintenance.read":true,"maintenance.delete":true}})")));
    ServiceHistoryDialog* dialog = open("el");
    EXPECT_EQ(child<QLabel>(dialog, "serviceHistoryTitle")->text(), QStringLiteral("ΙΣΤΟΡΙΚΟ: Λάδια"));
    EXPECT_TRUE(buttons(dialog, "serviceHistoryEdit").isEmpty());
    ASSERT_EQ(buttons(dialog, "serviceHistoryDelete").size(), 1);
    remove(dialog, 0);
    EXPECT_EQ(bar(), QStringLiteral("Η εγγραφή διαγράφηκε και το Google Calendar συγχρονίστηκε."));
    // The event and its id on the record both stay, although the visit it was based on is gone.
    EXPECT_EQ(events().size(), 1u);
    EXPECT_FALSE(oil().value("calendar_event_id").isNull());
}

TEST_F(ServiceHistoryActionsTest, ACorrectionWhoseScreenClosesMidwayStillWritesEntryAndRecord)
{
    visit("2024-06-01", 900, "Older Co");
    const qint64 newest = visit("2024-08-31", 1000, "Newer Co");
    scheduleStored(QDate(2025, 3, 3));
    // The screen sits on the page, so that the dialogs outlive it.
    auto* screen = new QWidget(page);
    ServiceHistoryDialog* dialog = open("en", screen);
    // The screen is destroyed after the form is filled and before SAVE is clicked, so the save
    // starts with its screen already gone.
    correct(dialog, 0, [screen](ServiceHistoryEntryDialog* form) {
        Dialogs::answerNextDateForTesting(QDate(2024, 1, 15));
        child<QPushButton>(form, "historyEntryDate")->click();
        delete screen;
    });
    // With no message and no reopened list to wait for, the record itself shows that the writes
    // are done.
    ASSERT_TRUE(test::waitUntil([&] { return oil().value("last_service_date") == SqlValue("2024-06-01"); }));
    EXPECT_EQ(
        db().query("SELECT service_date FROM service_history WHERE id = ?", {newest}).front().value("service_date"),
        SqlValue("2024-01-15"));
    EXPECT_EQ(oil().value("company_name"), SqlValue("Older Co"));
    // Nothing runs for the screen that is gone: no calendar, no reopened list. The write is
    // announced like any other, for the pages still open.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(overlay<ServiceHistoryDialog>(), dialog);
    ASSERT_EQ(events().size(), 1u);
    EXPECT_TRUE(start(events()[0]).startsWith(QStringLiteral("2025-03-03")));
}

TEST_F(ServiceHistoryActionsTest, AFailedCorrectionIsToldAndChangesNothing)
{
    visit("2024-08-31", 1000, "Marine Co");
    // Makes SQLite refuse each update of a history entry, while inserting and reading still work.
    // The abort text has to reach the user in the message.
    db().execute(
        "CREATE TRIGGER refuse BEFORE UPDATE ON service_history BEGIN SELECT RAISE(ABORT, 'disk is full'); END");
    const Row before = oil();
    ServiceHistoryDialog* dialog = open();
    correct(dialog, 0,
            [](ServiceHistoryEntryDialog* form) { child<QLineEdit>(form, "historyEntryHours")->setText("5"); });
    ASSERT_TRUE(test::waitUntil([] { return !bar().isEmpty(); }));
    EXPECT_TRUE(bar().contains(QStringLiteral("disk is full"))) << qPrintable(bar());
    // Compares the whole row: a correction whose entry can't be written must not touch the last
    // service either.
    EXPECT_EQ(oil(), before);
    EXPECT_EQ(overlay<ServiceHistoryDialog>(), dialog);
}

TEST_F(ServiceHistoryActionsTest, TheDialogsSpeakTheScreensLanguageInEitherTheme)
{
    // PELORIN_TEST_ARTIFACTS names a folder to look at the dialogs in.
    const QString shots = qEnvironmentVariable("PELORIN_TEST_ARTIFACTS");
    RootNavigator::instance().resize(1280, 720);
    visit("2024-03-05", 1250, "Marine Co", "Φίλτρα λαδιού και καυσίμου");
    visit("2024-09-12", 1480, "Γιάννης Παπαδόπουλος");
    for (bool dark : {false, true}) {
        ThemeController::instance().setMode(dark ? ThemeMode::Dark : ThemeMode::Light);
        const AppTheme theme = AppTheme::current();
        // The palette and style sheet are applied by hand for each theme, before the dialogs are
        // opened.
        QApplication::setPalette(theme.palette());
        qApp->setStyleSheet(theme.styleSheet());
        for (const char* language : {"en", "el"}) {
            const QString name = QLatin1String(language) + (dark ? QStringLiteral("_dark") : QStringLiteral("_light"));
            ServiceHistoryDialog* dialog = open(language);
            // New rows show once their show events have run.
            for (int i = 0; i < 3; ++i)
                QCoreApplication::processEvents();
            if (!shots.isEmpty())
                RootNavigator::instance().grab().save(QDir(shots).filePath(QStringLiteral("history_") + name + ".png"));
            // Row 1 is the older visit, from March, the one with Greek notes.
            buttons(dialog, "serviceHistoryEdit").at(1)->click();
            ASSERT_TRUE(test::waitUntil([] { return overlay<ServiceHistoryEntryDialog>() != nullptr; }));
            EXPECT_EQ(child<QLabel>(overlay<ServiceHistoryEntryDialog>(), "historyEntryTitle")->text(),
                      pickText(QLatin1String(language), "ΕΠΕΞΕΡΓΑΣΙΑ: Λάδια", "EDIT: Oil change"));
            QCoreApplication::processEvents();
            if (!shots.isEmpty())
                RootNavigator::instance().grab().save(
                    QDir(shots).filePath(QStringLiteral("history_entry_") + name + ".png"));
            // Cancelling leads back to the list, and closing the list leaves none open. Both are
            // waited for because the next open() accepts whatever loaded list is on top, and one
            // left over would be taken for the new one.
            child<QPushButton>(overlay<ServiceHistoryEntryDialog>(), "historyEntryCancel")->click();
            ASSERT_TRUE(test::waitUntil([] { return overlay<ServiceHistoryDialog>() != nullptr; }));
            child<QPushButton>(overlay<ServiceHistoryDialog>(), "serviceHistoryClose")->click();
            ASSERT_TRUE(test::waitUntil([] { return overlay<ServiceHistoryDialog>() == nullptr; }));
        }
    }
}
