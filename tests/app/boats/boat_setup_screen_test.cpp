/*
 * Drives the boat set-up screen through its widgets, then reads the database to see what was or
 * was not written. A case seeds the tables, opens the screen as a background task, fills it in and
 * clicks save; the task's result arrives in m_result once the screen closes. Loading and saving
 * may finish later than the call that starts them, so cases wait for a visible sign, such as the
 * save button coming on, before they read anything. Besides adding and editing, they cover refused
 * entries, failed loads with a retry, and a save that fails halfway.
 */
#include "app/boats/boat_records.h"
#include "app/boats/boat_setup_screen.h"
#include "app/boats/documents_setup_screen.h"
#include "app/core/timer_source.h"
#include "app/store/column_repair.h"
#include "app/store/account_database_cache.h"
#include "app/store/database.h"
#include "app/store/database_opener.h"
#include "app/store/account_database.h"
#include "app/ui/dialogs.h"
#include "app/ui/root_navigator.h"
#include "app/ui/transient_bar.h"
#include "tests/app/store/record_test.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/support/debug_capture.h"
#include "tests/support/screen_test.h"
#include "tests/support/task_result.h"

#include "app/ui/nautical_app_bar.h"
#include "tests/support/widget_lookup.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <algorithm>

using namespace pelorin;

namespace {

// A signed-in account over an in-memory database, and a navigator to open the screen on.
class BoatSetupScreenTest : public test::ScreenTest<test::RecordTest> {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // Expected times are written as local times, so the zone is settled before the first
        // QDateTime is built.
        pinTimeZone();
        time().setNow(QDateTime(QDate(2026, 5, 2), QTime(10, 15, 30, 250)));
        // This opener never suspends, so opening needs no wait. SaveWaitsForTheLoadsToFinish
        // replaces it with one that does.
        AccountDatabaseCache::instance().setOpenerForTesting(
            [](DatabaseAccount) -> QCoro::Task<std::unique_ptr<Database>> {
                co_return DatabaseOpener::openInMemory();
            });
        auto& navigator = RootNavigator::instance();
        // A fixed size gives the list a limited viewport, which the scrolling check in the last
        // case depends on.
        navigator.resize(480, 900);
        // An empty page lies at the bottom, so the screen under test has something to return to
        // when it closes.
        navigator.setRoot(new QWidget);
        navigator.show();
    }

    // Opens the screen as a caller does; the result arrives in m_result.
    BoatSetupScreen* open(BoatSetupRequest request)
    {
        // Not awaited to its end here, because the task finishes when the screen closes and the
        // case still has to work with it. Opening another screen replaces the earlier result.
        m_result = test::awaitInBackground(BoatSetupScreen::open(std::move(request)));
        // Runs the events already waiting, so that a case can look at a new screen at once. Loads
        // that take longer still need waitUntil.
        QCoreApplication::processEvents();
        return qobject_cast<BoatSetupScreen*>(RootNavigator::instance().currentPage());
    }
    // With returnBoatId true, the saves below close the screen with the new boat's id. The one
    // case that saves with false goes on to the documents instead.
    BoatSetupScreen* openNew(bool returnBoatId = true)
    {
        return open({.language = QStringLiteral("en"),
                     .isEditing = false,
                     .boatId = std::nullopt,
                     .returnBoatId = returnBoatId});
    }
    // A saved edit closes with the boat's name, not its id, even though returnBoatId is true.
    BoatSetupScreen* openEdit(qint64 id)
    {
        return open({.language = QStringLiteral("en"), .isEditing = true, .boatId = id, .returnBoatId = true});
    }

    template <typename T> static T* child(QWidget* screen, const char* name)
    {
        return test::requiredChild<T>(screen, QString::fromLatin1(name));
    }
    static void type(QWidget* screen, const char* field, const QString& text)
    {
        // setText does not send textEdited, the signal for typing by the user. A case that needs
        // real typing uses QTest::keyClicks instead.
        child<QLineEdit>(screen, field)->setText(text);
    }
    static QString entry(QWidget* screen, const char* field) { return child<QLineEdit>(screen, field)->text(); }
    // Picks the item carrying value, as the user would.
    static void choose(QWidget* screen, const char* name, const QVariant& value)
    {
        auto* box = child<QComboBox>(screen, name);
        const int index = box->findData(value);
        // A failed ASSERT leaves just this helper, and the case itself goes on.
        ASSERT_GE(index, 0) << name;
        box->setCurrentIndex(index);
        // setCurrentIndex does not send activated, which Qt keeps for picks made by the user, so
        // it is sent by hand.
        emit box->activated(index);
    }
    static QPushButton* saveButton(QWidget* screen) { return child<QPushButton>(screen, "saveButton"); }
    static bool saveEnabled(QWidget* screen) { return saveButton(screen)->isEnabled(); }
    // click() does nothing on a disabled button. The cases on loading rely on this to show that an
    // early save is lost.
    static void save(QWidget* screen) { saveButton(screen)->click(); }
    // Asks whether the widget would be seen if the screen were shown, so the answer does not
    // depend on the state of the window.
    static bool shows(QWidget* screen, const char* name) { return child<QWidget>(screen, name)->isVisibleTo(screen); }

    static qint64 count(const QString& table)
    {
        // A table name cannot be bound as a value, so it is joined into the statement. Callers
        // pass fixed names.
        return database().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
    }
    static Row only(const QString& sql, const std::vector<SqlValue>& values = {})
    {
        const Rows rows = database().query(sql, values);
        EXPECT_EQ(rows.size(), 1u) << sql.toStdString();
        // The row count check above does not stop the case, so an empty result gives an empty Row
        // here; calling front() on it would be undefined.
        return rows.empty() ? Row() : rows.front();
    }
    static qint64 addCompany(const QString& name)
    {
        return database().insert(QStringLiteral("owner_companies"), Row{{"name", name}});
    }
    static qint64 storeBoat(const QString& name)
    {
        // Goes through BoatRecords with the sample boat, which is where entries such as the length
        // 11.4 in the edit case come from.
        return test::taskResult(BoatRecords::insertBoat(service(), test::sampleBoat(name)));
    }

    // Must succeed before m_result->value is read, since the value arrives with the end of the
    // task.
    bool closed()
    {
        return test::waitUntil([this] { return m_result->done; });
    }

    std::shared_ptr<test::Awaited<QVariant>> m_result;
};

TEST_F(BoatSetupScreenTest, AddsASecondBoatWithItsUsageAndCompany)
{
    // An earlier boat makes the one added below a further boat.
    storeBoat(QStringLiteral("Πρώτο"));
    const qint64 company = addCompany(QStringLiteral("Ναυτική ΑΕ"));
    BoatSetupScreen* screen = openNew(false);
    ASSERT_TRUE(screen);
    EXPECT_TRUE(saveEnabled(screen));
    EXPECT_FALSE(shows(screen, "companiesProgress"));
    EXPECT_FALSE(shows(screen, "noCompanyNote"));
    EXPECT_FALSE(shows(screen, "crewedCharterBox"));

    // These four entries show the clean-up on the way to the database: blanks trimmed from the
    // name, "12,5" read as 12.5, and letters in the berths and a blank e-mail both stored as no
    // value.
    type(screen, "nameField", QStringLiteral("  Αύρα "));
    type(screen, "lengthOverallField", QStringLiteral("12,5"));
    type(screen, "passengerBerthsField", QStringLiteral("abc"));
    type(screen, "ownerEmailField", QStringLiteral("   "));
    choose(screen, "flagChoice", QStringLiteral("Greece"));
    choose(screen, "hullMaterialChoice", QStringLiteral("wood"));
    choose(screen, "traditionalCertifiedChoice", QStringLiteral("yes"));
    choose(screen, "registryActiveChoice", QStringLiteral("no"));
    // The charter boxes stay hidden until the status is commercial, so this choice has to come
    // before the bareboat box is used.
    choose(screen, "legalStatusChoice", QStringLiteral("commercial"));
    ASSERT_TRUE(shows(screen, "bareboatCharterBox"));
    EXPECT_FALSE(shows(screen, "bareboatNote"));
    child<QCheckBox>(screen, "bareboatCharterBox")->click();
    EXPECT_TRUE(shows(screen, "bareboatNote"));
    choose(screen, "companyChoice", qlonglong(company));

    // Set up before the save, because the line it has to catch is written while saving.
    test::DebugCapture debug;
    save(screen);
    // A further boat goes on to its documents, with the set-up screen left below them.
    DocumentsSetupScreen* documents = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        documents = qobject_cast<DocumentsSetupScreen*>(RootNavigator::instance().currentPage());
        return documents != nullptr;
    }));
    // The set-up screen is still open under the documents, so its caller has no result yet.
    EXPECT_FALSE(m_result->done);
    // A second wait, because the documents page can appear before it has loaded its boat. Taking
    // the id from that page also proves that the new boat was handed on to it.
    ASSERT_TRUE(test::waitUntil([&] { return documents->loadedBoatId().has_value(); }));
    const qint64 id = *documents->loadedBoatId();
    EXPECT_TRUE(debug.contains(QStringLiteral("Boat saved successfully with ID: %1").arg(id)));

    const std::vector<Boat> boats = test::taskResult(BoatRecords::getBoats(service()));
    ASSERT_EQ(boats.size(), 2u);
    const Boat boat = *test::taskResult(BoatRecords::getBoat(service(), id));
    EXPECT_EQ(boat.name(), QStringLiteral("Αύρα"));
    EXPECT_EQ(boat.lengthOverallMeters(), 12.5);
    EXPECT_EQ(boat.passengerBerths(), std::nullopt);
    EXPECT_EQ(boat.ownerEmail(), std::nullopt);
    EXPECT_EQ(boat.flag(), QStringLiteral("Greece"));
    EXPECT_EQ(boat.hullMaterial(), QStringLiteral("wood"));
    EXPECT_EQ(boat.traditionalCertified(), true);
    // The crew question was left alone and is stored as unset, while the registry question
    // answered "no" is stored as false.
    EXPECT_EQ(boat.crewRequired(), std::nullopt);
    EXPECT_EQ(boat.registryActive(), false);
    EXPECT_EQ(boat.createdAt(), boat.updatedAt());
    EXPECT_TRUE(boat.uuid().has_value());

    const Row usage = only(QStringLiteral("SELECT * FROM boat_usage_settings WHERE boat_id = ?"), {id});
    EXPECT_EQ(usage.value("legal_status"), SqlValue("commercial"));
    // The box left unticked is written as 0 and the ticked one as 1.
    EXPECT_EQ(usage.value("crewed_enabled"), SqlValue(0));
    EXPECT_EQ(usage.value("bareboat_enabled"), SqlValue(1));
    // The fixed clock, written as ISO text with its milliseconds.
    EXPECT_EQ(usage.value("updated_at"), SqlValue("2026-05-02T10:15:30.250"));
    EXPECT_EQ(
        only(QStringLiteral("SELECT company_id FROM owner_company_boats WHERE boat_id = ?"), {id}).value("company_id"),
        SqlValue(company));
}

TEST_F(BoatSetupScreenTest, FirstBoatWithNothingChosenGetsPrivateUsageAndNoLink)
{
    BoatSetupScreen* screen = openNew(true);
    // No company has been added, so the note takes the place of a choice. Saving must work all the
    // same.
    EXPECT_TRUE(shows(screen, "noCompanyNote"));
    type(screen, "nameField", QStringLiteral("Αύρα"));
    save(screen);
    ASSERT_TRUE(closed());
    const qint64 id = m_result->value.toLongLong();
    // A usage row is written even though nothing was chosen, with private status and both charters
    // off.
    const Row usage = only(QStringLiteral("SELECT * FROM boat_usage_settings WHERE boat_id = ?"), {id});
    EXPECT_EQ(usage.value("legal_status"), SqlValue("private"));
    EXPECT_EQ(usage.value("crewed_enabled"), SqlValue(0));
    EXPECT_EQ(usage.value("bareboat_enabled"), SqlValue(0));
    EXPECT_EQ(count(QStringLiteral("owner_company_boats")), 0);
    // The new boat reaches the drive copy without waiting for another change.
    EXPECT_EQ(backupsAfterDebounce(), 1);
}

TEST_F(BoatSetupScreenTest, EditsAStoredBoatAndItsSideTables)
{
    const qint64 id = storeBoat(QStringLiteral("Αύρα"));
    // Kept to prove afterwards that the edit changed neither the uuid nor the creation time.
    const Boat before = *test::taskResult(BoatRecords::getBoat(service(), id));
    const qint64 first = addCompany(QStringLiteral("Alpha"));
    addCompany(QStringLiteral("beta"));
    // The values go by column order: boat, status, crewed, bareboat, update time. The odd time 't'
    // does not keep the row from loading.
    database().execute(QStringLiteral("INSERT INTO boat_usage_settings VALUES (?, 'commercial', 1, 1, 't')"), {id});
    database().execute(QStringLiteral("INSERT INTO owner_company_boats VALUES (?, ?)"), {id, first});

    BoatSetupScreen* screen = openEdit(id);
    // The button comes on once the loads are done. Until then the entries do not yet show the
    // stored boat.
    ASSERT_TRUE(test::waitUntil([&] { return saveEnabled(screen); }));
    EXPECT_EQ(entry(screen, "nameField"), QStringLiteral("Αύρα"));
    EXPECT_EQ(entry(screen, "lengthOverallField"), QStringLiteral("11.4"));
    EXPECT_EQ(entry(screen, "maximumPersonsField"), QStringLiteral("8"));
    EXPECT_EQ(entry(screen, "registrationNumberField"), QStringLiteral("Ν.Π. 7"));
    EXPECT_EQ(child<QComboBox>(screen, "vesselTypeChoice")->currentData(), QVariant(QStringLiteral("Motor Yacht")));
    EXPECT_EQ(child<QComboBox>(screen, "crewRequiredChoice")->currentData(), QVariant(QStringLiteral("no")));
    // Unset answers come in two forms: this choice has an "unknown" item, while the monthly permit
    // below has nothing selected, index -1.
    EXPECT_EQ(child<QComboBox>(screen, "qualifyingWoodenChoice")->currentData(), QVariant(QStringLiteral("unknown")));
    EXPECT_EQ(child<QComboBox>(screen, "registryActiveChoice")->currentData(), QVariant(QStringLiteral("yes")));
    EXPECT_EQ(child<QComboBox>(screen, "monthlyDeparturePermitChoice")->currentIndex(), -1);
    EXPECT_TRUE(child<QCheckBox>(screen, "crewedCharterBox")->isChecked());
    EXPECT_EQ(child<QComboBox>(screen, "companyChoice")->currentText(), QStringLiteral("Alpha"));
    // Two companies plus the item for no company, whose value is -1.
    EXPECT_EQ(child<QComboBox>(screen, "companyChoice")->count(), 3);

    type(screen, "nameField", QStringLiteral(" Αύρα II "));
    type(screen, "constructionYearField", QStringLiteral(" 1995 "));
    choose(screen, "legalStatusChoice", QStringLiteral("private"));
    EXPECT_FALSE(shows(screen, "crewedCharterBox"));
    // Choosing no company has to remove the stored link, which the last check of this case
    // confirms.
    choose(screen, "companyChoice", qlonglong(-1));
    // Moves the clock on before saving, so that the update time can be told apart from the
    // creation time.
    time().setNow(QDateTime(QDate(2026, 5, 3), QTime(9, 0)));
    save(screen);
    ASSERT_TRUE(closed());
    // The result is the name as stored, with its blanks trimmed.
    EXPECT_EQ(m_result->value, QVariant(QStringLiteral("Αύρα II")));

    const Boat after = *test::taskResult(BoatRecords::getBoat(service(), id));
    EXPECT_EQ(count(QStringLiteral("boats")), 1);
    EXPECT_EQ(after.name(), QStringLiteral("Αύρα II"));
    EXPECT_EQ(after.constructionYear(), 1995);
    EXPECT_EQ(after.uuid(), before.uuid());
    EXPECT_EQ(after.createdAt(), before.createdAt());
    EXPECT_EQ(after.updatedAt().dateTime(), QDateTime(QDate(2026, 5, 3), QTime(9, 0)));
    // Hidden charter boxes keep what they held.
    const Row usage = only(QStringLiteral("SELECT * FROM boat_usage_settings WHERE boat_id = ?"), {id});
    EXPECT_EQ(usage.value("legal_status"), SqlValue("private"));
    EXPECT_EQ(usage.value("crewed_enabled"), SqlValue(1));
    EXPECT_EQ(usage.value("bareboat_enabled"), SqlValue(1));
    EXPECT_EQ(count(QStringLiteral("owner_company_boats")), 0);
}

TEST_F(BoatSetupScreenTest, RefusedEntriesWriteNothing)
{
    BoatSetupScreen* screen = openNew();
    // Both the name and the year are wrong. The name is checked first, and its message appears
    // beside the field, so the bar must stay empty.
    type(screen, "nameField", QStringLiteral("   "));
    type(screen, "constructionYearField", QStringLiteral("1799"));
    save(screen);
    EXPECT_TRUE(shows(screen, "nameError"));
    EXPECT_EQ(child<QLabel>(screen, "nameError")->text(), QStringLiteral("Please enter the boat name"));
    EXPECT_EQ(TransientBar::visibleText(screen), QString());

    type(screen, "nameField", QStringLiteral("Αύρα"));
    // An empty year passes, which lets the check of the numbers be reached.
    type(screen, "constructionYearField", QString());
    type(screen, "lengthOverallField", QStringLiteral("0"));
    type(screen, "grossTonnageField", QStringLiteral("1e999"));
    save(screen);
    EXPECT_FALSE(shows(screen, "nameError"));
    // Zero and an overflowing number are gathered into one message, in the order of the form.
    EXPECT_EQ(TransientBar::visibleText(screen),
              QStringLiteral("Check these fields: Length overall (LOA), Gross tonnage (GT). Enter positive numbers."));

    // Length and tonnage are still wrong, but the date is checked before the numbers and so hides
    // them.
    child<QLineEdit>(screen, "eRegistryDateField")->setText(QStringLiteral("2023-02-29"));
    save(screen);
    EXPECT_EQ(TransientBar::visibleText(screen), QStringLiteral("Use YYYY-MM-DD"));
    EXPECT_FALSE(m_result->done);
    // A refused save stops before the first write, so neither table has gained a row.
    EXPECT_EQ(count(QStringLiteral("boats")), 0);
    EXPECT_EQ(count(QStringLiteral("boat_usage_settings")), 0);
}

TEST_F(BoatSetupScreenTest, FailedBoatLoadKeepsSaveOffUntilARetrySucceeds)
{
    // A stored boat the record cannot read: its creation time is not a date.
    const qint64 id = database().insert(
        QStringLiteral("boats"), Row{{"name", "Αύρα"}, {"created_at", "t"}, {"updated_at", "t"}, {"mmsi", "239"}});
    // A copy of the whole row, so that a change to any column would show in the comparison below.
    const Rows stored = database().query(QStringLiteral("SELECT * FROM boats"));

    BoatSetupScreen* screen = openEdit(id);
    ASSERT_TRUE(test::waitUntil([&] { return shows(screen, "loadWarning"); }));
    // Just the start is compared, because the reason for the failure follows it.
    EXPECT_TRUE(child<QLabel>(screen, "loadWarningText")
                    ->text()
                    .startsWith(QStringLiteral("Could not load the boat's details: ")));
    EXPECT_FALSE(saveEnabled(screen));
    // If this save got through, it would replace the stored boat with a nearly empty form. The
    // button is off, so the click does nothing.
    type(screen, "nameField", QStringLiteral("Empty form"));
    save(screen);
    // Gives a save that had wrongly started the chance to show itself before the table is
    // compared.
    QCoreApplication::processEvents();
    EXPECT_FALSE(m_result->done);
    EXPECT_EQ(database().query(QStringLiteral("SELECT * FROM boats")), stored);
    EXPECT_EQ(count(QStringLiteral("boat_usage_settings")), 0);

    // The row is mended under the open screen, so the retry succeeds only if it reads the database
    // again.
    database().execute(QStringLiteral("UPDATE boats SET created_at = '2025-01-01T08:00:00.000', "
                                      "updated_at = '2025-01-01T08:00:00.000'"));
    child<QPushButton>(screen, "retryLoadButton")->click();
    ASSERT_TRUE(test::waitUntil([&] { return saveEnabled(screen); }));
    EXPECT_FALSE(shows(screen, "loadWarning"));
    // The loaded name replaces what was typed while the load had failed.
    EXPECT_EQ(entry(screen, "nameField"), QStringLiteral("Αύρα"));
    EXPECT_EQ(entry(screen, "mmsiField"), QStringLiteral("239"));
}

TEST_F(BoatSetupScreenTest, FailedUsageLoadKeepsSaveOffUntilARetrySucceeds)
{
    const qint64 id = storeBoat(QStringLiteral("Αύρα"));
    database().execute(QStringLiteral("DROP TABLE boat_usage_settings"));
    // A table without the expected columns makes the usage query fail while the boat itself still
    // loads.
    database().execute(QStringLiteral("CREATE TABLE boat_usage_settings (x INTEGER)"));
    test::DebugCapture debug;

    BoatSetupScreen* screen = openEdit(id);
    ASSERT_TRUE(test::waitUntil([&] { return shows(screen, "loadWarning"); }));
    EXPECT_TRUE(child<QLabel>(screen, "loadWarningText")
                    ->text()
                    .startsWith(QStringLiteral("Could not load the usage settings: ")));
    EXPECT_TRUE(std::any_of(debug.lines().begin(), debug.lines().end(), [](const QString& line) {
        return line.startsWith(QStringLiteral("Could not load boat usage settings: "));
    }));
    // The boat's entries are filled in, yet save stays off: saving now would write usage settings
    // that the user never saw.
    EXPECT_EQ(entry(screen, "nameField"), QStringLiteral("Αύρα"));
    EXPECT_FALSE(saveEnabled(screen));

    database().execute(QStringLiteral("DROP TABLE boat_usage_settings"));
    database().execute(
        QStringLiteral("CREATE TABLE boat_usage_settings (boat_id INTEGER PRIMARY KEY, legal_status TEXT "
                       "NOT NULL DEFAULT 'private', crewed_enabled INTEGER NOT NULL DEFAULT 0, "
                       "bareboat_enabled INTEGER NOT NULL DEFAULT 0, updated_at TEXT NOT NULL)"));
    // Tests how the flags are read. The INTEGER column turns 1.0 into 1, which ticks the bareboat
    // box, while 2 leaves the crewed box unticked.
    database().execute(QStringLiteral("INSERT INTO boat_usage_settings VALUES (?, 'commercial', 2, 1.0, 't')"), {id});
    child<QPushButton>(screen, "retryLoadButton")->click();
    ASSERT_TRUE(test::waitUntil([&] { return saveEnabled(screen); }));
    EXPECT_EQ(child<QComboBox>(screen, "legalStatusChoice")->currentData(), QVariant(QStringLiteral("commercial")));
    EXPECT_FALSE(child<QCheckBox>(screen, "crewedCharterBox")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(screen, "bareboatCharterBox")->isChecked());
}

TEST_F(BoatSetupScreenTest, SaveWaitsForTheLoadsToFinish)
{
    // The account database opens only when the test moves time on.
    AccountDatabaseCache::instance().setOpenerForTesting([](DatabaseAccount) -> QCoro::Task<std::unique_ptr<Database>> {
        // The delay runs on the test's clock, so the loads stay pending until advance() is called
        // below.
        co_await TimerSource::instance().delay(std::chrono::seconds(1));
        auto db = DatabaseOpener::openInMemory();
        // The boat goes in before the database is handed over, since the case cannot reach the
        // database until it has opened. Its id is fixed at 5 so that the screen can ask for it
        // beforehand.
        db->insert(QStringLiteral("boats"), test::sampleBoat(QStringLiteral("Αύρα"), 5).toMap());
        co_return db;
    });
    BoatSetupScreen* screen = openEdit(5);
    EXPECT_FALSE(saveEnabled(screen));
    EXPECT_TRUE(shows(screen, "companiesProgress"));
    // Typed while the load is pending. The click on save is lost, and the loaded name then
    // replaces this text.
    type(screen, "nameField", QStringLiteral("Typed too soon"));
    save(screen);

    time().advance(std::chrono::seconds(1));
    ASSERT_TRUE(test::waitUntil([&] { return saveEnabled(screen); }));
    EXPECT_EQ(entry(screen, "nameField"), QStringLiteral("Αύρα"));
    EXPECT_FALSE(shows(screen, "companiesProgress"));
    EXPECT_EQ(test::taskResult(BoatRecords::getBoat(service(), 5))->name(), QStringLiteral("Αύρα"));
    // No usage row exists, which shows that the early click did not start a save that was merely
    // held back.
    EXPECT_EQ(count(QStringLiteral("boat_usage_settings")), 0);
}

TEST_F(BoatSetupScreenTest, SaveAfterAFailedSideWriteUpdatesTheInsertedBoat)
{
    // The usage table cannot take the row: the boat is written, its side tables are not.
    database().execute(QStringLiteral("DROP TABLE boat_usage_settings"));
    // Without the status and charter columns, the write of the usage row fails after the boat row
    // has gone in.
    database().execute(
        QStringLiteral("CREATE TABLE boat_usage_settings (boat_id INTEGER PRIMARY KEY, updated_at TEXT)"));
    BoatSetupScreen* screen = openNew(true);
    type(screen, "nameField", QStringLiteral("Αύρα"));
    save(screen);
    // After the failure the button must be on, so the user can try again on the same screen.
    ASSERT_TRUE(test::waitUntil([&] { return saveEnabled(screen); }));
    EXPECT_TRUE(TransientBar::visibleText(screen).startsWith(QStringLiteral("Could not save the boat: ")));
    EXPECT_FALSE(m_result->done);
    ASSERT_EQ(count(QStringLiteral("boats")), 1);
    // The id of the boat that the failed save left behind. The next save has to reuse it.
    const qint64 inserted = database().scalar(QStringLiteral("SELECT id FROM boats")).toInt();

    database().execute(QStringLiteral("DROP TABLE boat_usage_settings"));
    ColumnRepair::ensureDatabaseColumns(database()); // as the next open does
    type(screen, "nameField", QStringLiteral("Αύρα II"));
    save(screen);
    ASSERT_TRUE(closed());
    // The screen remembers the boat it inserted, so the second save updates that row. Inserting
    // again would leave two boats.
    EXPECT_EQ(m_result->value.toLongLong(), inserted);
    EXPECT_EQ(count(QStringLiteral("boats")), 1);
    EXPECT_EQ(test::taskResult(BoatRecords::getBoat(service(), inserted))->name(), QStringLiteral("Αύρα II"));
    EXPECT_EQ(count(QStringLiteral("boat_usage_settings")), 1);
}

TEST_F(BoatSetupScreenTest, CompaniesThatFailToLoadRefuseTheSave)
{
    database().execute(QStringLiteral("DROP TABLE owner_companies"));
    // A table with no name column makes the company query fail.
    database().execute(QStringLiteral("CREATE TABLE owner_companies (id INTEGER PRIMARY KEY)"));
    BoatSetupScreen* screen = openNew();
    // The list never arrived, so the progress sign stays and the choice remains hidden, with the
    // warning shown beside them.
    EXPECT_TRUE(shows(screen, "companiesProgress"));
    EXPECT_FALSE(shows(screen, "companyChoice"));
    EXPECT_TRUE(shows(screen, "loadWarning"));
    type(screen, "nameField", QStringLiteral("Αύρα"));
    // For a new boat the button is on even now. The refusal comes from the rules, which is how the
    // user gets a message.
    save(screen);
    EXPECT_EQ(TransientBar::visibleText(screen), QStringLiteral("Companies could not be loaded. Please retry."));
    EXPECT_EQ(count(QStringLiteral("boats")), 0);

    database().execute(QStringLiteral("DROP TABLE owner_companies"));
    ColumnRepair::ensureDatabaseColumns(database()); // as the next open does
    child<QPushButton>(screen, "retryLoadButton")->click();
    ASSERT_TRUE(test::waitUntil([&] { return shows(screen, "companyChoice"); }));
    // The name typed before the retry is still there, so reloading the companies does not clear
    // the form.
    save(screen);
    ASSERT_TRUE(closed());
    EXPECT_EQ(count(QStringLiteral("boats")), 1);
}

TEST_F(BoatSetupScreenTest, RouteArgumentsChooseTheMode)
{
    const qint64 id = storeBoat(QStringLiteral("Αύρα"));
    auto& navigator = RootNavigator::instance();
    // Registers the function that turns a map of arguments into a screen, so that the page can be
    // opened by its name.
    navigator.registerRoute(QStringLiteral("boatSetup"), &BoatSetupScreen::fromRouteArguments);

    m_result = test::awaitInBackground(navigator.pushNamed(
        QStringLiteral("boatSetup"),
        QVariantMap{{"language", "el"}, {"isEditing", true}, {"boatId", id}, {"returnBoatId", true}}));
    QWidget* screen = navigator.currentPage();
    EXPECT_EQ(screen->findChild<NauticalAppBar*>()->title(), QStringLiteral("Επεξεργασία σκάφους"));
    ASSERT_TRUE(test::waitUntil([&] { return saveEnabled(screen); }));
    EXPECT_EQ(entry(screen, "nameField"), QStringLiteral("Αύρα"));
    EXPECT_EQ(saveButton(screen)->text(), QStringLiteral("Αποθήκευση"));
    // Saved with nothing changed, the edit still closes with the boat's name.
    save(screen);
    ASSERT_TRUE(closed());
    EXPECT_EQ(m_result->value, QVariant(QStringLiteral("Αύρα")));

    // The result is not kept, because this part just looks at the page. No boatId is given, and
    // the empty name shows that nothing is left over from the edit above.
    navigator.pushNamed(QStringLiteral("boatSetup"),
                        QVariantMap{{"language", "en"}, {"isEditing", false}, {"returnBoatId", false}});
    screen = navigator.currentPage();
    EXPECT_EQ(screen->findChild<NauticalAppBar*>()->title(), QStringLiteral("Add Boat"));
    EXPECT_EQ(entry(screen, "nameField"), QString());
}

TEST_F(BoatSetupScreenTest, DatePickersFillTheirFields)
{
    BoatSetupScreen* screen = openNew();
    // The answer has to be in place before the action is triggered, since the dialog takes it as
    // it opens.
    Dialogs::answerNextDateForTesting(QDate(2024, 3, 7));
    child<QAction>(screen, "eRegistryDateFieldPick")->trigger();
    EXPECT_EQ(entry(screen, "eRegistryDateField"), QStringLiteral("2024-03-07"));

    // No date stands for a cancelled dialog, which must leave the field as it was.
    Dialogs::answerNextDateForTesting(std::nullopt);
    child<QAction>(screen, "certificateExpiryDateFieldPick")->trigger();
    EXPECT_EQ(entry(screen, "certificateExpiryDateField"), QString());

    child<QLineEdit>(screen, "certificateExpiryDateField")->setText(QStringLiteral("2099-06-30"));
    Dialogs::answerNextDateForTesting(QDate(2030, 1, 2));
    child<QAction>(screen, "certificateExpiryDateFieldPick")->trigger();
    EXPECT_EQ(entry(screen, "certificateExpiryDateField"), QStringLiteral("2030-01-02"));

    const QList<DialogRequest> asked = Dialogs::requestsForTesting();
    // The cancelled dialog is counted too, so the requests line up with the three triggers above.
    ASSERT_EQ(asked.size(), 3);
    EXPECT_EQ(asked[0].title, QStringLiteral("Initial e-Registry registration date"));
    EXPECT_EQ(asked[0].initialDate, QDate(2026, 5, 2)); // today when the field is empty
    EXPECT_EQ(asked[1].title, QStringLiteral("PGE expiry date"));
    // A field that already holds a date opens its calendar there, not on today.
    EXPECT_EQ(asked[2].initialDate, QDate(2099, 6, 30));
}

TEST_F(BoatSetupScreenTest, EveryDateFieldOpensItsCalendarWithReturnEnterAndSpace)
{
    BoatSetupScreen* screen = openNew();
    // Each row picks a different date, so a value left by the row before cannot pass for a new
    // one.
    const struct {
        const char* field;
        const char* title;
        Qt::Key key;
        QDate picked;
    } cases[] = {
        {"eRegistryDateField", "Initial e-Registry registration date", Qt::Key_Return, QDate(2025, 1, 2)},
        {"eRegistryDateField", "Initial e-Registry registration date", Qt::Key_Enter, QDate(2025, 1, 3)},
        {"eRegistryDateField", "Initial e-Registry registration date", Qt::Key_Space, QDate(2025, 1, 4)},
        {"certificateIssueDateField", "PGE issue date", Qt::Key_Return, QDate(2025, 2, 2)},
        {"certificateIssueDateField", "PGE issue date", Qt::Key_Enter, QDate(2025, 2, 3)},
        {"certificateIssueDateField", "PGE issue date", Qt::Key_Space, QDate(2025, 2, 4)},
        {"certificateExpiryDateField", "PGE expiry date", Qt::Key_Return, QDate(2030, 3, 2)},
        {"certificateExpiryDateField", "PGE expiry date", Qt::Key_Enter, QDate(2030, 3, 3)},
        {"certificateExpiryDateField", "PGE expiry date", Qt::Key_Space, QDate(2030, 3, 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.field << " key " << int(c.key));
        // The list of requests grows through the loop, so each row compares with the count just
        // before it. Exactly one more means that the key opened one dialog and not two.
        const qsizetype asked = Dialogs::requestsForTesting().size();
        Dialogs::answerNextDateForTesting(c.picked);
        QTest::keyClick(child<QLineEdit>(screen, c.field), c.key);
        EXPECT_EQ(entry(screen, c.field), c.picked.toString(QStringLiteral("yyyy-MM-dd")));
        ASSERT_EQ(Dialogs::requestsForTesting().size(), asked + 1);
        EXPECT_EQ(Dialogs::requestsForTesting().back().title, QString::fromLatin1(c.title));
    }
    // Another key types into the field as usual and opens nothing.
    const qsizetype asked = Dialogs::requestsForTesting().size();
    QTest::keyClick(child<QLineEdit>(screen, "eRegistryDateField"), Qt::Key_Backspace);
    EXPECT_EQ(Dialogs::requestsForTesting().size(), asked);
}

TEST_F(BoatSetupScreenTest, ASaveWithAnErrorTakesTheUserToTheFirstBadEntry)
{
    BoatSetupScreen* screen = openNew();
    // Keyboard focus needs an active window, and some platforms do not grant activation at once or
    // at all.
    RootNavigator::instance().window()->activateWindow();
    type(screen, "nameField", QStringLiteral("Αύρα"));
    // Tonnage and persons are both wrong. Tonnage comes first in the form, so the user must land
    // there.
    type(screen, "grossTonnageField", QStringLiteral("-1"));
    type(screen, "maximumPersonsField", QStringLiteral("0"));
    save(screen);
    auto* list = child<QScrollArea>(screen, "boatSetupList");
    auto* tonnage = child<QLineEdit>(screen, "grossTonnageField");
    // Where the window did not become active, hasFocus() is false, but the window still knows
    // which of its widgets would receive the focus. Either answer is accepted.
    EXPECT_TRUE(tonnage->hasFocus() || QApplication::focusWidget() == tonnage
                || tonnage->window()->focusWidget() == tonnage);
    // The field's rectangle in the viewport's coordinates. It must lie wholly inside, so a field
    // scrolled halfway out of view fails.
    const QRect shown(tonnage->mapTo(list->viewport(), QPoint(0, 0)), tonnage->size());
    EXPECT_TRUE(list->viewport()->rect().contains(shown));

    // The name's error line leaves as soon as the name is being mended.
    type(screen, "nameField", QString());
    save(screen);
    ASSERT_TRUE(shows(screen, "nameError"));
    // Sends real key events, as typing does. One letter must clear the error without another save.
    QTest::keyClicks(child<QLineEdit>(screen, "nameField"), QStringLiteral("A"));
    EXPECT_FALSE(shows(screen, "nameError"));
}

} // namespace
