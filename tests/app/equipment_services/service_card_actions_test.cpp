/*
 * Drives the service card's actions (recording a visit, changing an interval, deleting a custom
 * service) through their dialogs, then checks the database, the calendar, the message bar and the
 * backup count. The fixture's helpers start an action in the background, wait for its dialog, fill
 * in fields by object name and press the button. A few tests call ServiceCalendar directly, for
 * the calendar work that follows an edit, a recording or a deleted history entry. Several services
 * involved are singletons, so the fixture resets them around each test.
 */
#include "app/backup/auto_backup_scheduler.h"
#include "app/boats/boat_records.h"
#include "app/boats/calendar_api.h"
#include "app/boats/calendar_service.h"
#include "app/boats/expiry_notification_service.h"
#include "app/core/texts.h"
#include "app/equipment_services/engine_meter_records.h"
#include "app/equipment_services/service_calendar.h"
#include "app/equipment_services/service_card_actions.h"
#include "app/equipment_services/service_interval_dialog.h"
#include "app/equipment_services/service_record_dialog.h"
#include "app/equipment_services/service_records.h"
#include "app/store/account_database.h"
#include "app/store/database.h"
#include "app/store/drive_backup_port.h"
#include "app/ui/app_theme.h"
#include "app/ui/dialogs.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/root_navigator.h"
#include "app/ui/theme_controller.h"
#include "app/ui/transient_bar.h"
#include "tests/app/account/cloud_fixture.h"
#include "tests/app/store/record_test.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/support/qt_printers.h"
#include "tests/support/screen_test.h"
#include "tests/support/task_result.h"
#include "tests/support/widget_lookup.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace pelorin;
using test::taskResult;

namespace {

// The card actions of a signed-in account's boat, against the calendar stand-in, with the
// calendar switch on unless a test turns it off.
class ServiceCardActionsTest : public test::ScreenTest<test::CloudFixture> {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // Zone and clock are pinned so that local dates and event times do not depend on the
        // machine or the day of the run.
        pinTimeZone();
        time().setNow(QDateTime(QDate(2025, 2, 10), QTime(10, 0)));
        CalendarService::resetForTesting();
        ExpiryNotificationService::resetForTesting();
        // Takes the place of the Drive backup and counts its runs. The lambda captures this, so
        // TearDown has to disconnect it before the fixture is destroyed.
        DriveBackupPort::instance().connect([this](std::optional<QString>) -> QCoro::Task<QString> {
            ++backups;
            co_return QStringLiteral("file");
        });
        auto& navigator = RootNavigator::instance();
        navigator.resize(QSize(600, 900));
        // page is both the navigator's root and the widget handed to the actions; the dialogs and
        // the bar are later looked up on the navigator.
        page = new QWidget;
        navigator.setRoot(page);
        navigator.show();
        signIn(QStringLiteral("ann@example.com"));
        ExpiryNotificationService::instance().setCalendarEnabled(true);
        boat = taskResult(BoatRecords::insertBoat(records(), test::sampleBoat("Αύρα")));
    }
    void TearDown() override
    {
        // Open screens are closed first, while the services behind them are still in place.
        closeScreens();
        DriveBackupPort::instance().disconnect();
        CalendarService::resetForTesting();
        ExpiryNotificationService::resetForTesting();
        ScreenTest::TearDown();
        AccountDatabase::resetForTesting();
        AutoBackupScheduler::resetForTesting();
    }

    static AccountDatabase& records() { return AccountDatabase::instance(); }
    // Direct access to the database for what goes around the record classes: seeding rows,
    // installing triggers and reading columns back.
    static Database& db() { return *taskResult(records().databaseForTesting()); }
    ServiceCardContext context(const char* language = "en") const
    {
        return ServiceCardContext{&records(), boat, QStringLiteral("Αύρα"), QString::fromLatin1(language), false};
    }

    // A planned service of the boat; returns its row.
    Row addService(const char* key, const char* engineKey, std::optional<qint64> hours, std::optional<qint64> months,
                   bool custom = false)
    {
        // Plain SQL gives the test control over the row. A null engineKey and absent hours or
        // months become SQL NULL. The last service date and the calendar event id are not set
        // here; tests that need them add them afterwards.
        db().execute("INSERT INTO service_records (boat_id, service_key, category, engine_key, name_el, name_en, "
                     "interval_hours, interval_months, is_custom, updated_at) VALUES (?, ?, 'engine', ?, 'Λάδια', "
                     "'Oil change', ?, ?, ?, 't')",
                     {boat, key, engineKey ? SqlValue(QString::fromLatin1(engineKey)) : SqlValue(),
                      hours ? SqlValue(*hours) : SqlValue(), months ? SqlValue(*months) : SqlValue(), custom ? 1 : 0});
        return service(key);
    }
    Row service(const char* key)
    {
        // An empty Row means there is no such service, which the delete tests check with
        // isEmpty().
        const Rows rows = db().query("SELECT * FROM service_records WHERE boat_id = ? AND service_key = ?",
                                     {boat, key});
        return rows.empty() ? Row() : rows.front();
    }
    Rows history(const char* key)
    {
        // Ordered by id, so back() is the entry added last.
        return db().query("SELECT * FROM service_history WHERE boat_id = ? AND service_key = ? ORDER BY id",
                          {boat, key});
    }
    // A boat without a uuid gives an empty string here, but the boat itself must exist because the
    // result is dereferenced.
    QString boatUuid() { return taskResult(BoatRecords::getBoat(records(), boat))->uuid().value_or(QString()); }
    // An event for the service, as a recording on lastDate would have left it, its id stored.
    QString scheduleStored(const char* key, const char* engineKey, QDate due)
    {
        // The event is made first because its id is only known afterwards; the id is then saved on
        // the service, so that a later change finds an event to move or remove.
        const std::optional<QString> id = taskResult(CalendarService::instance().scheduleService(
            "Αύρα", boatUuid(), due, engineKey ? std::optional<QString>(engineKey) : std::nullopt, std::nullopt,
            QStringLiteral("en"), key, "Oil change"));
        EXPECT_TRUE(id.has_value());
        taskResult(ServiceRecords::saveCalendarEventId(records(), boat, id.value_or(QString()), key));
        return id.value_or(QString());
    }
    // Asks the calendar itself, not the ids stored on the services, so a doubled or left-over
    // event shows in the count.
    std::vector<JsonValue> events()
    {
        CalendarApi api = CalendarApi::forSession();
        return taskResult(api.listAll({}));
    }
    // The start as text, beginning with the date. Tests compare just that beginning, which leaves
    // the event's time of day and offset out of the check.
    static QString start(const JsonValue& event) { return event.value("start").value("dateTime").toString(); }

    template <typename T> static T* overlay()
    {
        // Gives null both when no overlay is open and when the topmost one holds another kind of
        // dialog, so it can be polled until the wanted dialog appears.
        ModalOverlay* top = ModalOverlay::topmost(&RootNavigator::instance());
        return top ? qobject_cast<T*>(top->content()) : nullptr;
    }
    template <typename T> static T* field(QWidget* dialog, const char* name)
    {
        // Object names are the link between these tests and the dialogs; renaming a widget there
        // means renaming it here.
        return test::requiredChild<T>(dialog, QLatin1String(name));
    }
    static QString bar() { return TransientBar::visibleText(&RootNavigator::instance()); }

    // Records the service through the dialog, filled in by fill; gives what the action gave.
    bool record(const Row& row, const std::function<void(ServiceRecordDialog*)>& fill)
    {
        // The action finishes only once its dialog is answered. Waiting for it right here would
        // never reach the click below, so it runs in the background and is waited for after OK.
        auto result = test::awaitInBackground(
            ServiceCardActions::recordService(page, context(), PlannedService::fromRow(row)));
        EXPECT_TRUE(test::waitUntil([] { return overlay<ServiceRecordDialog>() != nullptr; }));
        ServiceRecordDialog* dialog = overlay<ServiceRecordDialog>();
        fill(dialog);
        field<QPushButton>(dialog, "serviceRecordOk")->click();
        EXPECT_TRUE(test::waitUntil([&] { return result->done; }));
        // A refused write must also end without an error escaping: the action then gives false and
        // explains itself in the bar.
        EXPECT_EQ(result->error, QString());
        return result->value;
    }
    static void typeHours(ServiceRecordDialog* dialog, const char* hours)
    {
        field<QLineEdit>(dialog, "serviceHoursField")->setText(QString::fromLatin1(hours));
    }
    // Opens the interval dialog, types both fields and saves; the dialog stays for a look.
    std::shared_ptr<test::Awaited<bool>> editInterval(const Row& row, const char* hours, const char* months)
    {
        // Returns straight after the click, before a save has necessarily finished, so callers
        // wait for done themselves. For a refused entry done stays false, which a test can check.
        auto result = test::awaitInBackground(
            ServiceCardActions::editServiceInterval(page, context(), PlannedService::fromRow(row)));
        EXPECT_TRUE(test::waitUntil([] { return overlay<ServiceIntervalDialog>() != nullptr; }));
        ServiceIntervalDialog* dialog = overlay<ServiceIntervalDialog>();
        field<QLineEdit>(dialog, "intervalHoursField")->setText(QString::fromLatin1(hours));
        field<QLineEdit>(dialog, "intervalMonthsField")->setText(QString::fromLatin1(months));
        field<QPushButton>(dialog, "intervalSave")->click();
        return result;
    }

    QWidget* page = nullptr;
    // Row id of the boat inserted in SetUp, used by the queries and contexts here.
    qint64 boat = 0;
    // Backup runs in the current test. GoogleTest builds a new fixture object for each test, so
    // the count starts at 0.
    int backups = 0;
};

} // namespace

TEST_F(ServiceCardActionsTest, RecordingStoresTheVisitRaisesTheEngineAndMovesTheCalendarEvent)
{
    // A reading of 1000 gives the recording something to raise: the 1001 typed below is one hour
    // above it.
    taskResult(EngineMeterRecords::saveEngineHours(records(), boat, "port", "Port engine", 1000));
    const Row oil = addService("engine_oil_port", "port", 200, 1);
    // Queued in advance because the date is asked for inside the click on serviceDateButton, where
    // the test could no longer step in.
    Dialogs::answerNextDateForTesting(QDate(2025, 1, 31));
    ASSERT_TRUE(record(oil, [](ServiceRecordDialog* dialog) {
        field<QPushButton>(dialog, "serviceDateButton")->click();
        // The spaces here and around the company name, and the comma in "12,5" below, are
        // deliberate: they must be stored as 1001, Marine Co and 12.50.
        typeHours(dialog, " 1001 ");
        auto* performer = field<QComboBox>(dialog, "performerChoice");
        performer->setCurrentIndex(1);
        field<QLineEdit>(dialog, "contactField")->setText(" Marine Co ");
        field<QPlainTextEdit>(dialog, "partsField")->setPlainText("Oil filter");
        field<QLineEdit>(dialog, "partsCostField")->setText("7.5");
        field<QLineEdit>(dialog, "labourCostField")->setText("12,5");
        field<QPlainTextEdit>(dialog, "notesField")->setPlainText("Belts checked");
    }));

    const Rows entries = history("engine_oil_port");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].value("service_date").toText(), QStringLiteral("2025-01-31"));
    EXPECT_EQ(entries[0].value("service_hours"), SqlValue(1001));
    // One column holds parts and labour together: 7.5 + 12.5 = 20.0.
    EXPECT_EQ(entries[0].value("cost"), SqlValue(20.0));
    EXPECT_EQ(entries[0].value("company_name").toText(), QStringLiteral("Marine Co"));
    // The separate answers are folded into one text in a fixed order, costs with two decimals and
    // the free notes last.
    EXPECT_EQ(entries[0].value("notes").toText(),
              QStringLiteral("Performed by: External technician\nParts / Materials: Oil filter\n"
                             "Parts cost: 7.50 €\nLabor cost: 12.50 €\nBelts checked"));
    const Row stored = service("engine_oil_port");
    EXPECT_EQ(stored.value("last_service_date").toText(), QStringLiteral("2025-01-31"));
    EXPECT_EQ(stored.value("last_service_hours"), SqlValue(1001));
    EXPECT_EQ(stored.value("company_name").toText(), QStringLiteral("Marine Co"));
    // The hours typed for the visit also become the engine's current reading, since 1001 is above
    // 1000.
    EXPECT_EQ(taskResult(EngineMeterRecords::getCurrentEngineHours(records(), boat, "port"))->value("hours"),
              SqlValue(1001));

    // 31 January + 1 month is 3 March, at the event's time of day in Athens.
    const auto listed = events();
    ASSERT_EQ(listed.size(), 1u);
    // February 2025 has 28 days, so day 31 runs over by 31 - 28 = 3 days into March. Stopping at
    // the month's last day would give 28 February and fail here.
    EXPECT_TRUE(start(listed[0]).startsWith(QStringLiteral("2025-03-03"))) << start(listed[0]).toStdString();
    EXPECT_EQ(stored.value("calendar_event_id").toText(), listed[0].value("id").toString());
    EXPECT_EQ(bar(), QStringLiteral("✅ Recorded!"));
    EXPECT_EQ(backups, 1);

    // Hours equal to the reading leave the meter alone; the event moves, not doubles.
    const int readings = int(taskResult(EngineMeterRecords::getEngineMeterHistory(records(), boat)).size());
    Dialogs::answerNextDateForTesting(QDate(2025, 2, 1));
    // The row is read again because it now carries the event id stored by the first recording; the
    // oil row was taken before that and lacks it.
    ASSERT_TRUE(record(service("engine_oil_port"), [](ServiceRecordDialog* dialog) {
        field<QPushButton>(dialog, "serviceDateButton")->click();
        typeHours(dialog, "1001");
    }));
    EXPECT_EQ(int(taskResult(EngineMeterRecords::getEngineMeterHistory(records(), boat)).size()), readings);
    // With nothing chosen the performer is the crew. Empty costs are written as zero, while empty
    // parts and notes leave no line at all.
    EXPECT_EQ(history("engine_oil_port").back().value("notes").toText(),
              QStringLiteral("Performed by: Crew\nParts cost: 0.00 €\nLabor cost: 0.00 €"));
    ASSERT_EQ(events().size(), 1u);
    // 1 February + 1 month is 1 March, so the single event has moved back from the 3rd.
    EXPECT_TRUE(start(events()[0]).startsWith(QStringLiteral("2025-03-01")));
}

TEST_F(ServiceCardActionsTest, TheMessageTellsWhyTheCalendarWasLeftAlone)
{
    struct Case {
        const char* name;
        bool calendarOn;
        std::optional<qint64> months;
        const char* message;
    };
    // Only an interval in months gives a due date for the calendar. An hours-only service
    // therefore gets the plain message whether the switch is on or off, and just the six-month
    // case has to explain why no event was made.
    const Case cases[] = {
        {"months_sync_off", false, 6, "Service saved. Google Calendar is disabled in notification settings."},
        {"hours_only_sync_off", false, std::nullopt, "✅ Recorded!"},
        {"hours_only_sync_on", true, std::nullopt, "✅ Recorded!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpiryNotificationService::instance().setCalendarEnabled(c.calendarOn);
        // The case name doubles as the service key, so each case has its own record and history.
        const Row row = addService(c.name, nullptr, 100, c.months);
        ASSERT_TRUE(record(row, [](ServiceRecordDialog*) {}));
        EXPECT_EQ(bar(), QString::fromUtf8(c.message));
        EXPECT_EQ(history(c.name).size(), 1u);
        // Hours left blank are stored as NULL, not as 0, which would read as a real meter value.
        EXPECT_EQ(history(c.name)[0].value("service_hours"), SqlValue());
    }
    EXPECT_TRUE(events().empty());
}

TEST_F(ServiceCardActionsTest, ACalendarThatRefusesOnlyChangesTheMessage)
{
    const Row row = addService("watermaker_filter", nullptr, std::nullopt, 3);
    // Set up before the recording, so the request that creates the event is the one answered with
    // 503. The visit must be stored all the same.
    server().service().faults().failNext({"www.googleapis.com", "/calendar/v3/", "POST"}, 503);
    ASSERT_TRUE(record(row, [](ServiceRecordDialog*) {}));
    EXPECT_EQ(bar(),
              QStringLiteral("Service saved. Google Calendar was not updated. Check connection and permissions."));
    EXPECT_EQ(history("watermaker_filter").size(), 1u);
    // No id may stay behind for an event that was never made, or a later change would try to move
    // it.
    EXPECT_EQ(service("watermaker_filter").value("calendar_event_id"), SqlValue());
}

TEST_F(ServiceCardActionsTest, AFailedWriteLeavesHistoryRecordAndHoursAsTheyWereAndSaysWhy)
{
    taskResult(EngineMeterRecords::saveEngineHours(records(), boat, "port", "Port engine", 1000));
    const Row oil = addService("engine_oil_port", "port", 200, 1);
    // Makes SQLite refuse the new meter reading. The recording has to write one, because 1500 is
    // above 1000, so the history entry and the service record can only stay unchanged if all these
    // writes succeed or fail together.
    db().execute("CREATE TRIGGER refuse_reading BEFORE INSERT ON engine_meter_history "
                 "BEGIN SELECT RAISE(ABORT, 'disk is full'); END");
    // The whole row is kept for comparison, so a change in any column is noticed.
    const Row before = service("engine_oil_port");
    EXPECT_FALSE(record(oil, [](ServiceRecordDialog* dialog) { typeHours(dialog, "1500"); }));
    EXPECT_TRUE(history("engine_oil_port").empty());
    EXPECT_EQ(service("engine_oil_port"), before);
    EXPECT_EQ(taskResult(EngineMeterRecords::getCurrentEngineHours(records(), boat, "port"))->value("hours"),
              SqlValue(1000));
    EXPECT_TRUE(bar().contains(QStringLiteral("disk is full"))) << bar().toStdString();
    // The calendar and the backup must wait for the stored visit: after a failed write neither has
    // been touched.
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(backups, 0);
}

TEST_F(ServiceCardActionsTest, ChoosingTheCrewClearsTheLabourCostAndRenamesTheContact)
{
    auto result = test::awaitInBackground(ServiceCardActions::recordService(
        page, context("el"), PlannedService::fromRow(addService("x", nullptr, 1, 1))));
    ASSERT_TRUE(test::waitUntil([] { return overlay<ServiceRecordDialog>() != nullptr; }));
    ServiceRecordDialog* dialog = overlay<ServiceRecordDialog>();
    EXPECT_EQ(field<QLabel>(dialog, "serviceRecordTitle")->text(), QStringLiteral("ΚΑΤΑΓΡΑΦΗ: Λάδια"));
    auto* performer = field<QComboBox>(dialog, "performerChoice");
    auto* labour = field<QLineEdit>(dialog, "labourCostField");
    EXPECT_EQ(field<QLabel>(dialog, "contactLabel")->text(), QStringLiteral("Όνομα μέλους πληρώματος"));
    performer->setCurrentIndex(1);
    // In Qt, setCurrentIndex does not emit activated, which is sent for a choice made by the user.
    // Emitting it by hand lets the dialog react as it would to a real choice.
    emit performer->activated(1);
    // Typed after the switch to the technician, so there is a cost for the next switch to clear.
    labour->setText("40");
    EXPECT_EQ(field<QLabel>(dialog, "contactLabel")->text(), QStringLiteral("Τεχνικός / Συνεργείο"));
    performer->setCurrentIndex(0);
    emit performer->activated(0);
    EXPECT_EQ(labour->text(), QStringLiteral("0"));
    performer->setCurrentIndex(1);
    emit performer->activated(1);
    // The 40 typed earlier is gone for good: choosing the technician again does not bring it back.
    EXPECT_EQ(labour->text(), QStringLiteral("0"));
    field<QPushButton>(dialog, "serviceRecordCancel")->click();
    ASSERT_TRUE(test::waitUntil([&] { return result->done; }));
    EXPECT_FALSE(result->value);
    EXPECT_TRUE(history("x").empty());
}

TEST_F(ServiceCardActionsTest, AnIntervalThatIsNoWholeNumberKeepsTheDialogOpen)
{
    const Row row = addService("engine_oil_port", "port", 200, 12);
    for (const char* typed : {"12h", "1.5"}) {
        auto result = editInterval(row, typed, "12");
        ServiceIntervalDialog* dialog = overlay<ServiceIntervalDialog>();
        ASSERT_TRUE(dialog) << typed;
        EXPECT_FALSE(field<QLabel>(dialog, "intervalError")->text().isEmpty());
        // The action is still waiting because its dialog was not accepted; a refused entry neither
        // saves nor cancels.
        EXPECT_FALSE(result->done);
        // Ends the waiting action, so that the next round starts with a dialog of its own.
        field<QPushButton>(dialog, "intervalCancel")->click();
        ASSERT_TRUE(test::waitUntil([&] { return result->done; }));
        EXPECT_FALSE(result->value);
    }
    EXPECT_EQ(service("engine_oil_port").value("interval_hours"), SqlValue(200));

    // Spaces around the number are allowed, and an empty field is a valid answer that clears the
    // interval to NULL.
    auto saved = editInterval(row, " 250 ", "");
    ASSERT_TRUE(test::waitUntil([&] { return saved->done; }));
    EXPECT_TRUE(saved->value);
    EXPECT_EQ(service("engine_oil_port").value("interval_hours"), SqlValue(250));
    EXPECT_EQ(service("engine_oil_port").value("interval_months"), SqlValue());
    EXPECT_EQ(bar(), QStringLiteral("✅ Updated!"));
}

TEST_F(ServiceCardActionsTest, IntervalChangesMoveOrRemoveTheCalendarEvent)
{
    addService("engine_oil_port", "port", std::nullopt, 12);
    // Set by SQL instead of by a recording, so that no event is made yet.
    db().execute("UPDATE service_records SET last_service_date = '2024-08-31' WHERE service_key = 'engine_oil_port'");
    // The event starts where the old interval puts it: 31 August 2024 + 12 months is 31 August
    // 2025.
    scheduleStored("engine_oil_port", "port", QDate(2025, 8, 31));

    // Months only: last service 31 August 2024 + 6 months is 3 March 2025; the event moves.
    auto months = editInterval(service("engine_oil_port"), "", "6");
    ASSERT_TRUE(test::waitUntil([&] { return months->done; }));
    auto listed = events();
    ASSERT_EQ(listed.size(), 1u);
    // Six months on from August is February, and its day 31 runs over into 3 March, as it does
    // after a recording.
    EXPECT_TRUE(start(listed[0]).startsWith(QStringLiteral("2025-03-03"))) << start(listed[0]).toStdString();
    // The stored id must name the event that is listed now, or the next change could not find it.
    EXPECT_EQ(service("engine_oil_port").value("calendar_event_id").toText(), listed[0].value("id").toString());
    EXPECT_EQ(bar(), QStringLiteral("✅ Updated!"));

    // Both cleared: the event goes and so does its id.
    auto cleared = editInterval(service("engine_oil_port"), "", "");
    ASSERT_TRUE(test::waitUntil([&] { return cleared->done; }));
    // Without months there is no due date left, so an event that stayed would announce a service
    // nobody planned.
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(service("engine_oil_port").value("calendar_event_id"), SqlValue());
    EXPECT_EQ(service("engine_oil_port").value("interval_months"), SqlValue());
}

TEST_F(ServiceCardActionsTest, AnIntervalSavedOnABoatWithoutUuidSaysTheCalendarWasNotUpdated)
{
    addService("engine_oil_port", "port", std::nullopt, 12);
    db().execute("UPDATE service_records SET last_service_date = '2024-08-31' WHERE service_key = 'engine_oil_port'");
    // Takes away what the calendar needs to place the boat's event, while the date and interval
    // would still give a due date.
    db().execute("UPDATE boats SET uuid = NULL WHERE id = ?", {boat});
    auto result = editInterval(service("engine_oil_port"), "", "6");
    ASSERT_TRUE(test::waitUntil([&] { return result->done; }));
    // The interval counts as saved even though the calendar step could not be done; only the
    // message differs.
    EXPECT_TRUE(result->value);
    EXPECT_EQ(service("engine_oil_port").value("interval_months"), SqlValue(6));
    EXPECT_EQ(bar(), QStringLiteral("Service saved, but Google Calendar was not updated."));
}

TEST_F(ServiceCardActionsTest, DeletingACustomServiceRemovesRecordHistoryAndEvent)
{
    const Row pump = addService("custom_1", nullptr, std::nullopt, 6, true);
    // A second service that must come through untouched: its history is checked at the end.
    addService("engine_oil_port", "port", 200, 12);
    ServiceVisit visit;
    visit.serviceDate = QStringLiteral("2025-01-10");
    taskResult(ServiceRecords::addServiceHistory(records(), boat, visit, "custom_1"));
    taskResult(ServiceRecords::addServiceHistory(records(), boat, visit, "engine_oil_port"));
    // 10 January + 6 months is 10 July, the date a real recording of this visit would have given.
    scheduleStored("custom_1", nullptr, QDate(2025, 7, 10));

    // Queued before the action starts, because the question is asked while it runs.
    Dialogs::answerNextConfirmForTesting(true);
    auto result = test::awaitInBackground(
        ServiceCardActions::deleteCustomService(page, context(), PlannedService::fromRow(pump)));
    ASSERT_TRUE(test::waitUntil([&] { return result->done; }));
    EXPECT_TRUE(result->value);
    // The newest request is the one this delete made, so title, message and options can be checked
    // after the fact.
    const DialogRequest asked = Dialogs::requestsForTesting().back();
    EXPECT_EQ(asked.title, QStringLiteral("Delete?"));
    EXPECT_EQ(asked.message, QStringLiteral("Delete \"Oil change\" and its history?"));
    EXPECT_EQ(asked.options, (QStringList{"YES", "NO"}));
    EXPECT_TRUE(service("custom_1").isEmpty());
    EXPECT_TRUE(history("custom_1").empty());
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(history("engine_oil_port").size(), 1u);
}

TEST_F(ServiceCardActionsTest, AFailedDeleteKeepsRecordHistoryAndEventAndSaysWhy)
{
    const Row pump = addService("custom_1", nullptr, std::nullopt, 6, true);
    ServiceVisit visit;
    visit.serviceDate = QStringLiteral("2025-01-10");
    taskResult(ServiceRecords::addServiceHistory(records(), boat, visit, "custom_1"));
    scheduleStored("custom_1", nullptr, QDate(2025, 7, 10));
    // Only the delete from the history is refused, yet the service record must stay as well, so
    // both deletes have to stand or fall together.
    db().execute(
        "CREATE TRIGGER refuse_delete BEFORE DELETE ON service_history BEGIN SELECT RAISE(ABORT, 'disk is full'); END");

    Dialogs::answerNextConfirmForTesting(true);
    auto result = test::awaitInBackground(
        ServiceCardActions::deleteCustomService(page, context(), PlannedService::fromRow(pump)));
    ASSERT_TRUE(test::waitUntil([&] { return result->done; }));
    EXPECT_FALSE(result->value);
    EXPECT_FALSE(service("custom_1").isEmpty());
    EXPECT_EQ(history("custom_1").size(), 1u);
    // The event must outlive the failed delete; removing it before the database had agreed would
    // leave the kept record without its reminder.
    EXPECT_EQ(events().size(), 1u);
    EXPECT_TRUE(bar().contains(QStringLiteral("disk is full"))) << bar().toStdString();

    // Answering no deletes nothing either.
    Dialogs::answerNextConfirmForTesting(false);
    auto declined = test::awaitInBackground(
        ServiceCardActions::deleteCustomService(page, context(), PlannedService::fromRow(pump)));
    ASSERT_TRUE(test::waitUntil([&] { return declined->done; }));
    EXPECT_FALSE(declined->value);
    EXPECT_FALSE(service("custom_1").isEmpty());
}

TEST_F(ServiceCardActionsTest, TheAdjustmentAfterAHistoryDeleteFollowsTheEntriesLeft)
{
    const ServiceCalendarScope scope{boat, QStringLiteral("en"), false};
    addService("engine_oil_port", "port", std::nullopt, 6);
    // Stores an event with its id, since without one the adjustment has nothing to move.
    scheduleStored("engine_oil_port", "port", QDate(2025, 8, 31));
    // The switch is not asked.
    ExpiryNotificationService::instance().setCalendarEnabled(false);

    // One entry with nothing but a date is enough: the new due date comes from it and from the
    // service's interval.
    const Row newest{{QStringLiteral("service_date"), SqlValue(QStringLiteral("2024-08-31"))}};
    // nullopt means there is no failure to report; a failure comes back as text, as the last case
    // of this test shows.
    EXPECT_EQ(
        taskResult(ServiceCalendar::adjustAfterDelete(records(), scope, "engine_oil_port", "Oil change", {newest})),
        std::nullopt);
    ASSERT_EQ(events().size(), 1u);
    // 31 August 2024 + 6 months is 3 March 2025. The date can only come from the entry passed in,
    // as the record has no last service date.
    EXPECT_TRUE(start(events()[0]).startsWith(QStringLiteral("2025-03-03")));

    // An empty list means the last entry is gone: no date is left to count from, so the event is
    // removed and its id cleared.
    EXPECT_EQ(taskResult(ServiceCalendar::adjustAfterDelete(records(), scope, "engine_oil_port", "Oil change", {})),
              std::nullopt);
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(service("engine_oil_port").value("calendar_event_id"), SqlValue());

    // Without a stored event nothing is asked of the boat, so a missing uuid does not matter.
    db().execute("UPDATE boats SET uuid = NULL WHERE id = ?", {boat});
    EXPECT_EQ(taskResult(ServiceCalendar::adjustAfterDelete(records(), scope, "engine_oil_port", "Oil change", {})),
              std::nullopt);
    // A made-up id is enough to make the record look as if it had an event, and now the missing
    // uuid does matter.
    db().execute("UPDATE service_records SET calendar_event_id = 'evt' WHERE service_key = 'engine_oil_port'");
    EXPECT_EQ(taskResult(ServiceCalendar::adjustAfterDelete(records(), scope, "engine_oil_port", "Oil change", {})),
              QStringLiteral("Bad state: Boat UUID is missing"));
    // The id is kept when the removal fails, so the record does not lose track of its event.
    EXPECT_EQ(service("engine_oil_port").value("calendar_event_id").toText(), QStringLiteral("evt"));
}

TEST_F(ServiceCardActionsTest, InsideASharedBoatNeitherRoutineTouchesTheCalendar)
{
    // Differs from the scope of the previous test only in the last member, which marks the boat as
    // shared.
    const ServiceCalendarScope scope{boat, QStringLiteral("en"), true};
    addService("engine_oil_port", "port", std::nullopt, 6);
    // With a last visit and an interval the service has a due date, and SetUp left the calendar
    // switched on, so the shared boat is the one reason for doing nothing.
    db().execute("UPDATE service_records SET last_service_date = '2024-08-31' WHERE service_key = 'engine_oil_port'");
    taskResult(ServiceCalendar::resyncAfterEdit(records(), scope, "engine_oil_port"));
    EXPECT_EQ(taskResult(ServiceCalendar::adjustAfterDelete(records(), scope, "engine_oil_port", "Oil change", {})),
              std::nullopt);
    // The result is an empty text and not a warning: leaving the calendar alone is normal for a
    // shared boat.
    EXPECT_EQ(taskResult(ServiceCalendar::afterRecording(
                  records(), scope, PlannedService::fromRow(service("engine_oil_port")), QDate(2025, 1, 31))),
              QString());
    EXPECT_TRUE(events().empty());
}

TEST_F(ServiceCardActionsTest, TheDialogsSpeakTheScreensLanguageInEitherTheme)
{
    // PELORIN_SERVICE_SHOTS names a folder to look at the dialogs in.
    const QString shots = qEnvironmentVariable("PELORIN_SERVICE_SHOTS");
    RootNavigator::instance().resize(1280, 720);
    const Row row = addService("engine_oil_port", "port", 200, 12);
    for (bool dark : {false, true}) {
        ThemeController::instance().setMode(dark ? ThemeMode::Dark : ThemeMode::Light);
        // Read after the mode is set, so that palette and style sheet belong to the theme of this
        // round.
        const AppTheme theme = AppTheme::current();
        QApplication::setPalette(theme.palette());
        qApp->setStyleSheet(theme.styleSheet());
        for (const char* language : {"en", "el"}) {
            // Becomes part of the picture's name, for example record_el_dark.png, so the four
            // rounds do not overwrite each other.
            const QString name = QLatin1String(language) + (dark ? QStringLiteral("_dark") : QStringLiteral("_light"));
            auto recording = test::awaitInBackground(
                ServiceCardActions::recordService(page, context(language), PlannedService::fromRow(row)));
            ASSERT_TRUE(test::waitUntil([] { return overlay<ServiceRecordDialog>() != nullptr; }));
            EXPECT_EQ(field<QLabel>(overlay<ServiceRecordDialog>(), "serviceRecordTitle")->text(),
                      pickText(QLatin1String(language), "ΚΑΤΑΓΡΑΦΗ: Λάδια", "RECORD: Oil change"));
            // With the variable unset no pictures are written and the test checks texts only.
            if (!shots.isEmpty())
                RootNavigator::instance().grab().save(
                    QDir(shots).filePath(QStringLiteral("record_") + name + QStringLiteral(".png")));
            field<QPushButton>(overlay<ServiceRecordDialog>(), "serviceRecordCancel")->click();
            ASSERT_TRUE(test::waitUntil([&] { return recording->done; }));

            auto interval = test::awaitInBackground(
                ServiceCardActions::editServiceInterval(page, context(language), PlannedService::fromRow(row)));
            ASSERT_TRUE(test::waitUntil([] { return overlay<ServiceIntervalDialog>() != nullptr; }));
            ServiceIntervalDialog* dialog = overlay<ServiceIntervalDialog>();
            EXPECT_EQ(field<QLabel>(dialog, "serviceIntervalTitle")->text(),
                      pickText(QLatin1String(language), "ΔΙΑΣΤΗΜΑ: Λάδια", "INTERVAL: Oil change"));
            // The dialog opens with the service's stored intervals, not with blanks that a plain
            // save would turn into NULL.
            EXPECT_EQ(field<QLineEdit>(dialog, "intervalHoursField")->text(), QStringLiteral("200"));
            EXPECT_EQ(field<QLineEdit>(dialog, "intervalMonthsField")->text(), QStringLiteral("12"));
            // A refused entry, so the picture shows the dialog with its error. The cancel below
            // then ends the action without saving.
            field<QLineEdit>(dialog, "intervalHoursField")->setText("12h");
            field<QPushButton>(dialog, "intervalSave")->click();
            if (!shots.isEmpty())
                RootNavigator::instance().grab().save(
                    QDir(shots).filePath(QStringLiteral("interval_") + name + QStringLiteral(".png")));
            field<QPushButton>(dialog, "intervalCancel")->click();
            ASSERT_TRUE(test::waitUntil([&] { return interval->done; }));
        }
    }
}
