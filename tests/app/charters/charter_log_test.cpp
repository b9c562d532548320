/*
 * Tests the charter log from text and date rules through storage to the real page and entry
 * dialog, with a scripted channel standing in for the device's location service. The fixture pins
 * the zone and clock, attaches the channel and shows a root window; a test then opens the boat's
 * finance screen, the log and an entry dialog, and reads the saved rows straight from the
 * database. Widgets are found by object name, so those names are part of what is tested. Answers
 * to questions and pickers are queued before the press that raises them, because the dialogs take
 * them while the press is being handled.
 */
#include "app/boat_finances/boat_finances_screen.h"
#include "app/charters/charter_log_entry_dialog.h"
#include "app/charters/charter_log_page.h"
#include "app/charters/charter_log_rules.h"
#include "app/charters/charter_log_store.h"
#include "app/core/language_controller.h"
#include "app/core/platform_channels.h"
#include "app/store/database.h"
#include "app/ui/dialogs.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/root_navigator.h"
#include "app/ui/theme_controller.h"
#include "app/ui/transient_bar.h"
#include "platform/engine/channel_names.h"
#include "platform/engine/method_channel_registry.h"
#include "tests/app/finance/finance_test.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/support/screen_test.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// The geolocation channel as a test sets it: the permission, the answer to a request, and
// whether a position comes back, fails or never comes.
struct ScriptedGeolocation {
    // Answer replies with the coordinates below, Fail replies with a channel failure, and Silent
    // keeps the reply open so that the request neither succeeds nor fails until a test calls it.
    enum class Fix { Answer, Fail, Silent };
    QString permission = QStringLiteral("whileInUse");
    // Given back for a permission request only. It does not change the permission field, so a
    // later check would still report the old state.
    QString permissionAnswer = QStringLiteral("whileInUse");
    Fix fix = Fix::Answer;
    // More than five decimals, so the tests see the rounding: 37.9428571 is expected on the dialog
    // as 37.94286.
    double latitude = 37.9428571;
    double longitude = 23.6466667;
    // Method names in the order they arrive. The handler only appends, so a test that runs several
    // cases clears the list between them.
    QStringList calls;
    // Set by position requests alone; after a run that stops at the permission it still holds the
    // value of an earlier one.
    int lastTimeoutMs = 0;
    // Filled by a position request in Silent mode. A test calls it later to play an answer that
    // comes too late.
    engine::ChannelReply held;

    void install(engine::ChannelRegistry& registry)
    {
        // The handler captures this, so the object must stay at its address for as long as the
        // registry can be called.
        registry.setHandler(channels::kGeolocation,
                            [this](const QString& method, const QVariant& arguments, engine::ChannelReply reply) {
            namespace names = channels::geolocation;
            calls << method;
            if (method == names::kCheckPermission)
                return reply(QVariant(permission));
            if (method == names::kRequestPermission)
                return reply(QVariant(permissionAnswer));
            // Whatever is not one of the two permission methods lands here and is treated as a
            // position request.
            lastTimeoutMs = arguments.toMap().value(QStringLiteral("timeoutMs")).toInt();
            if (fix == Fix::Fail)
                return reply(engine::ChannelFailure{QStringLiteral("location-disabled"),
                                                    QStringLiteral("No location service.")});
            if (fix == Fix::Silent) {
                held = std::move(reply);
                return;
            }
            reply(QVariantMap{{QStringLiteral("latitude"), latitude},
                              {QStringLiteral("longitude"), longitude},
                              {QStringLiteral("accuracy"), 5.0},
                              {QStringLiteral("timestamp"), 0.0}});
        });
    }
};

// Runs the log inside the real finance screen. The helpers share the page pointer and the scripted
// channel, and each one lets the interface settle before it returns.
class CharterLogTest : public test::ScreenTest<test::FinanceTest> {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The expectations pair local times with UTC ones, such as 18:00 against 15:00Z, so they
        // hold only in a fixed zone.
        pinTimeZone();
        // A now that lies inside the default span of addCharter, 1 to 20 June 2025.
        time().setNow(QDateTime(QDate(2025, 6, 14), QTime(10, 0)));
        geolocation.install(registry);
        // The singleton outlives this fixture while the registry is a member of it, which is why
        // TearDown must detach it again.
        PlatformChannels::instance().attach(&registry);
        RootNavigator::instance().setRoot(new QWidget);
        RootNavigator::instance().show();
        boatId = db().insert("boats",
                             Row{{"uuid", "b-1"},
                                 {"name", "Aura"},
                                 {"created_at", "2024-01-01T10:00:00.000Z"},
                                 {"updated_at", "2024-01-01T10:00:00.000Z"}});
    }
    void TearDown() override
    {
        // Screens close first, while the channel is still attached; then the singleton lets go of
        // the registry before the fixture destroys it.
        closeScreens();
        PlatformChannels::instance().attach(nullptr);
        ScreenTest::TearDown();
    }

    // The dates go in as plain text without a check, which lets a test store an unreadable one.
    // The seven charter days stay the same whatever dates are given.
    void addCharter(const QString& start = "2025-06-01", const QString& end = "2025-06-20")
    {
        test::addRow(db(), "boat_charters",
                     Row{{"uuid", "c-1"},
                         {"boat_id", boatId},
                         {"start_date", start},
                         {"end_date", end},
                         {"booking_date", "2025-05-01"},
                         {"customer_name", "Maria"},
                         {"charter_days", 7},
                         {"gross_cents", 100000}});
    }
    void openPage()
    {
        page = new BoatFinancesScreen(boatId, false, true, std::nullopt);
        RootNavigator::instance().push(page);
        ASSERT_TRUE(test::waitUntil([&] { return !page->loading(); }));
        settle();
    }
    // Only the topmost overlay counts, so shown<CharterLogPage>() is null while an entry dialog is
    // on top. It is also null without a page, without an overlay, or when the content has another
    // type.
    template <typename T> T* shown() const
    {
        ModalOverlay* overlay = page ? ModalOverlay::topmost(page) : nullptr;
        return overlay ? qobject_cast<T*>(overlay->content()) : nullptr;
    }
    template <typename T> T* waitFor()
    {
        // The result of the wait is dropped on purpose of the return value below: after two
        // seconds without a T the caller gets nullptr and has to assert on it.
        test::waitUntil([&] { return shown<T>() != nullptr; }, 2000);
        settle();
        return shown<T>();
    }
    void press(QWidget* within, const char* name)
    {
        ASSERT_TRUE(within);
        // Searching for the common base class finds push buttons and tool buttons alike. A click
        // on a disabled button does nothing in Qt, so a press can pass here and still have no
        // effect.
        auto* button = within->findChild<QAbstractButton*>(QLatin1String(name));
        ASSERT_TRUE(button) << name;
        button->click();
        settle();
    }
    CharterLogPage* openLog()
    {
        press(page, "charterLogButton");
        return waitFor<CharterLogPage>();
    }
    // From the log page: a new entry of the button's kind at the given local time and place.
    void enterNew(const char* kindButton, const QDateTime& local, const QString& place)
    {
        press(shown<CharterLogPage>(), kindButton);
        CharterLogEntryDialog* entry = waitFor<CharterLogEntryDialog>();
        ASSERT_TRUE(entry);
        // Takes local wall time; the stored text is UTC, three hours earlier on the summer dates
        // used here.
        entry->setTime(local);
        entry->findChild<QLineEdit*>("charterLogEntryPlace")->setText(place);
        press(entry, "charterLogEntrySave");
        // Both a save and a cancelled question end with the dialog gone and the log on top again,
        // so this wait suits either outcome. Whether a row was written is for the caller to check.
        test::waitUntil([&] { return shown<CharterLogEntryDialog>() == nullptr && shown<CharterLogPage>() != nullptr; },
                        2000);
        settle();
    }
    // Reads the rows of all charters in the order they were inserted, which differs from the order
    // by time that the log itself uses.
    Rows entries() { return db().query("SELECT * FROM charter_log_entries ORDER BY id"); }
    QStringList pageLabels() const
    {
        QStringList labels;
        // The log page must be on top here, because the pointer is used without a check.
        for (QLabel* label : shown<CharterLogPage>()->findChildren<QLabel*>("charterLogEntryLabel"))
            labels << label->text();
        return labels;
    }

    engine::MethodChannelRegistry registry;
    ScriptedGeolocation geolocation;
    qint64 boatId = 0;
    // Becomes null by itself when the screen is destroyed, and shown() then reports nothing
    // instead of following a dead pointer.
    QPointer<BoatFinancesScreen> page;
};

TEST_F(CharterLogTest, EntryTextsJoinTheirPartsAndTheGreekQuestionWritesDatesDayFirst)
{
    CharterLogValues values;
    // 06:05 UTC is 09:05 in Athens in June, three hours ahead.
    values.recordedAt = QDateTime(QDate(2025, 6, 2), QTime(6, 5), Qt::UTC);
    EXPECT_EQ(CharterLogRules::timeText(values.recordedAt), "02/06/2025 09:05") << "local Athens summer time";
    // With no place, position or wind there are no parts to join, so the text is empty and has no
    // stray separators.
    EXPECT_EQ(CharterLogRules::detail(values, "en"), "");
    values.place = "Poros";
    // Five decimals are shown: 37.4999949 gives 37.49999, since the rest lies below half a step,
    // and 23.45 is padded to 23.45000.
    values.latitude = 37.4999949;
    values.longitude = 23.45;
    values.beaufort = 6;
    EXPECT_EQ(CharterLogRules::detail(values, "en"), "Poros · 37.49999, 23.45000 · 6 Bft");
    EXPECT_EQ(CharterLogRules::detail(values, "el"), "Poros · 37.49999, 23.45000 · 6 μποφόρ");
    // The longitude stays set, yet neither number is shown: the position is written only when both
    // halves exist.
    values.latitude.reset();
    values.beaufort = 0;
    EXPECT_EQ(CharterLogRules::detail(values, "en"), "Poros · 0 Bft")
        << "a force of 0 is recorded; half a position is none";
    EXPECT_EQ(CharterLogRules::label("arrival", "el"), "Φτάσαμε");
    // An unknown kind gets the waypoint label and is not an error.
    EXPECT_EQ(CharterLogRules::label("anything", "en"), "Waypoint");

    const CharterLogSpan span{"2025-06-01", "2025-06-08"};
    EXPECT_EQ(CharterLogRules::outsideMessage("2025-05-31", span, "en"),
              "Entry date: 2025-05-31. Charter dates: 2025-06-01 to 2025-06-08.");
    EXPECT_EQ(CharterLogRules::outsideMessage("2025-05-31", span, "el"),
              "Η εγγραφή είναι για 31/05/2025. Ο ναύλος διαρκεί από 01/06/2025 έως 08/06/2025.");
    // Both messages and the check work on ISO dates. The day before the start is outside, while
    // the end date itself still belongs to the charter.
    EXPECT_TRUE(CharterLogRules::outside("2025-05-31", span));
    EXPECT_FALSE(CharterLogRules::outside("2025-06-08", span));
    // A start that cannot be read and an end that is missing both give no span, and so nothing to
    // compare an entry with.
    EXPECT_FALSE(CharterLogRules::span(Row{{"start_date", "soon"}, {"end_date", "2025-06-08"}}).has_value());
    EXPECT_FALSE(CharterLogRules::span(Row{{"start_date", "2025-06-01"}}).has_value());
}

// The list is ordered by recorded time and then by creation. The waypoint goes in third but is an
// hour earlier and comes first; arrival and departure share 08:00 and keep the order in which they
// were inserted.
TEST_F(CharterLogTest, SameTimeEntriesKeepTheirCreationOrderAndAnEditKeepsTheKind)
{
    CharterLogValues at;
    at.recordedAt = QDateTime(QDate(2025, 6, 3), QTime(8, 0), Qt::UTC);
    CharterLogValues earlier = at;
    earlier.recordedAt = at.recordedAt.addSecs(-3600);
    CharterLogStore::insert(db(), "c-1", "arrival", at);
    const qint64 departure = CharterLogStore::insert(db(), "c-1", "departure", at);
    CharterLogStore::insert(db(), "c-1", "waypoint", earlier);
    // Belongs to another charter and must not show up in the list for c-1.
    CharterLogStore::insert(db(), "c-2", "departure", earlier);
    QStringList kinds;
    for (const Row& row : CharterLogStore::rows(db(), "c-1"))
        kinds << row.value("kind").toText();
    EXPECT_EQ(kinds, QStringList({"waypoint", "arrival", "departure"}));

    CharterLogValues moved = at;
    moved.place = "Hydra";
    // The update returns the number of rows changed and matches on both the id and the charter, so
    // the right id under c-2 changes nothing.
    EXPECT_EQ(CharterLogStore::update(db(), departure, "c-2", moved), 0) << "another charter's entry is not reached";
    EXPECT_EQ(CharterLogStore::update(db(), departure, "c-1", moved), 1);
    const Row stored = db().query("SELECT * FROM charter_log_entries WHERE id = ?", {departure}).front();
    // The update is given no kind, so the row keeps the one it was created with.
    EXPECT_EQ(stored.value("kind").toText(), "departure");
    EXPECT_EQ(stored.value("place").toText(), "Hydra");
    EXPECT_EQ(stored.value("recorded_at").toText(), "2025-06-03T08:00:00.000Z");
    // Unset optional values are stored as NULL, which keeps an unrecorded wind apart from a
    // recorded force of 0.
    EXPECT_TRUE(stored.value("latitude").isNull());
    EXPECT_TRUE(stored.value("beaufort").isNull());
}

TEST_F(CharterLogTest, AnEntryOutsideTheCharterIsSavedOnlyWhenConfirmed)
{
    addCharter("2025-06-01", "2025-06-08");
    openPage();
    CharterLogPage* log = openLog();
    ASSERT_TRUE(log);
    EXPECT_EQ(log->findChild<QLabel*>("charterLogEmpty")->text(), "No entries yet.");
    ASSERT_TRUE(log->findChild<QPushButton*>("charterLogArrived"));

    // Queued before the save, because the question comes up while the Save button's press is
    // handled.
    Dialogs::answerNextConfirmForTesting(false);
    // One day before the start on 1 June, the nearest date that raises the question.
    enterNew("charterLogDeparted", QDateTime(QDate(2025, 5, 31), QTime(18, 0)), "Piraeus");
    ASSERT_EQ(Dialogs::requestsForTesting().size(), 1);
    EXPECT_EQ(Dialogs::requestsForTesting().front().title, "Date outside charter");
    EXPECT_EQ(Dialogs::requestsForTesting().front().message,
              "Entry date: 2025-05-31. Charter dates: 2025-06-01 to 2025-06-08.");
    EXPECT_EQ(Dialogs::requestsForTesting().front().options, QStringList({"Save outside charter", "Cancel"}));
    EXPECT_TRUE(entries().empty());
    ASSERT_TRUE(shown<CharterLogPage>()) << "Cancel returns to the log";

    Dialogs::answerNextConfirmForTesting(true);
    // The spaces around the place are trimmed before it is stored, as the check on the row shows.
    enterNew("charterLogDeparted", QDateTime(QDate(2025, 5, 31), QTime(18, 0)), "  Piraeus ");
    ASSERT_EQ(entries().size(), 1u);
    EXPECT_EQ(entries().front().value("place").toText(), "Piraeus");
    // 18:00 local summer time less three hours.
    EXPECT_EQ(entries().front().value("recorded_at").toText(), "2025-05-31T15:00:00.000Z");
    EXPECT_EQ(TransientBar::visibleText(page), "Log entry saved.");
    EXPECT_EQ(pageLabels(), QStringList({"Departed"}));
    EXPECT_EQ(shown<CharterLogPage>()->findChild<QLabel*>("charterLogEntryTime")->text(), "31/05/2025 18:00");

    // Inside the charter no question is asked.
    enterNew("charterLogWaypoint", QDateTime(QDate(2025, 6, 3), QTime(12, 0)), "Hydra");
    // The list of requests grows over the whole test, so it still holds just the two questions
    // from 31 May; the third entry added none.
    EXPECT_EQ(Dialogs::requestsForTesting().size(), 2);
    EXPECT_EQ(entries().size(), 2u);
    press(shown<CharterLogPage>(), "charterLogClose");
    EXPECT_FALSE(shown<CharterLogPage>());
}

TEST_F(CharterLogTest, UnreadableCharterDatesSkipTheCheckAndAnUnreadableEntryEndsTheLog)
{
    // Still in the year's ledger, whose year is read from the text's start.
    addCharter("2025-06-1x", "2025-06-08");
    openPage();
    ASSERT_TRUE(openLog());
    enterNew("charterLogArrived", QDateTime(QDate(2024, 1, 1), QTime(9, 0)), "Aegina");
    EXPECT_TRUE(Dialogs::requestsForTesting().isEmpty());
    EXPECT_EQ(entries().size(), 1u);
    // The log is closed so that the next press has to read the rows again and meets the damaged
    // one.
    press(shown<CharterLogPage>(), "charterLogClose");

    // Written past the store, which takes a date and time value and would not produce such text.
    db().execute("UPDATE charter_log_entries SET recorded_at = 'garbled'");
    // Pressed directly instead of through openLog, which would wait its full two seconds for a
    // page that is not going to appear.
    press(page, "charterLogButton");
    settle();
    // One unreadable entry keeps the whole log from opening and is reported in the bar; it is not
    // skipped with the others still shown.
    EXPECT_FALSE(shown<CharterLogPage>());
    EXPECT_TRUE(TransientBar::visibleText(page).startsWith("Charter log error: "))
        << TransientBar::visibleText(page).toStdString();
}

TEST_F(CharterLogTest, EditingAnEntryKeepsItsKindAndANewTimeClearsThePosition)
{
    addCharter();
    CharterLogValues stored;
    stored.recordedAt = QDateTime(QDate(2025, 6, 3), QTime(8, 0), Qt::UTC);
    stored.place = "Hydra";
    stored.latitude = 37.35;
    // The log rounds this to 23.46667 while the dialog shows it in full, so opening an entry does
    // not hide the digits that are stored.
    stored.longitude = 23.466666666;
    stored.beaufort = 4;
    CharterLogStore::insert(db(), "c-1", "arrival", stored);
    openPage();
    ASSERT_TRUE(openLog());
    EXPECT_EQ(shown<CharterLogPage>()->findChild<QLabel*>("charterLogEntryDetail")->text(),
              "Hydra · 37.35000, 23.46667 · 4 Bft");
    press(shown<CharterLogPage>(), "charterLogEntryEdit");
    CharterLogEntryDialog* entry = waitFor<CharterLogEntryDialog>();
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->findChild<QLabel*>("charterLogEntryTitle")->text(), "Arrived");
    EXPECT_EQ(entry->findChild<QLabel*>("charterLogEntryPosition")->text(), "37.35, 23.466666666") << "in full";
    EXPECT_EQ(entry->findChild<QComboBox*>("charterLogEntryBeaufort")->currentText(), "4");

    // The time button asks for a date and then a time, so both answers have to be waiting before
    // the press.
    Dialogs::answerNextDateForTesting(QDate(2025, 6, 4));
    Dialogs::answerNextTimeForTesting(QTime(7, 30));
    press(entry, "charterLogEntryTime");
    // A new time drops the coordinates and hides their label, while the typed place stays.
    EXPECT_FALSE(entry->values().latitude.has_value());
    EXPECT_TRUE(entry->findChild<QLabel*>("charterLogEntryPosition")->isHidden());
    EXPECT_EQ(entry->values().place, "Hydra");
    auto* wind = entry->findChild<QComboBox*>("charterLogEntryBeaufort");
    // Emitted by hand because setting the index in code does not raise this signal in Qt. Index 0
    // stands for no wind, which is saved as NULL and not as force 0.
    wind->activated(0);
    EXPECT_EQ(wind->itemText(0), "Not recorded");
    press(entry, "charterLogEntrySave");
    test::waitUntil([&] { return shown<CharterLogEntryDialog>() == nullptr && shown<CharterLogPage>() != nullptr; },
                    2000);
    settle();

    // Still one row: saving an edit updates the entry instead of adding a second.
    ASSERT_EQ(entries().size(), 1u);
    const Row row = entries().front();
    EXPECT_EQ(row.value("kind").toText(), "arrival");
    // 07:30 local on 4 June is 04:30 UTC.
    EXPECT_EQ(row.value("recorded_at").toText(), "2025-06-04T04:30:00.000Z");
    EXPECT_TRUE(row.value("latitude").isNull());
    EXPECT_TRUE(row.value("longitude").isNull());
    EXPECT_TRUE(row.value("beaufort").isNull());
}

TEST_F(CharterLogTest, TheGpsButtonAsksInOrderAndEveryFailureLeavesThePlaceToType)
{
    const QString unavailable = "GPS unavailable. Enter the place.";
    // One path through the permission steps, with the exact channel calls it should make and the
    // position line it should leave.
    struct Case {
        const char* name;
        QString permission;
        QString answer;
        ScriptedGeolocation::Fix fix;
        QStringList calls;
        QString line;
    };
    const QStringList askFix{"checkPermission", "getCurrentPosition"};
    // Both "whileInUse" and "always" count as granted. "denied" leads to a single request, while
    // "deniedForever" ends the search at once without asking.
    const std::vector<Case> cases{
        {"granted", "whileInUse", "", ScriptedGeolocation::Fix::Answer, askFix, "37.94286, 23.64667"},
        {"denied then granted",
         "denied",
         "always",
         ScriptedGeolocation::Fix::Answer,
         {"checkPermission", "requestPermission", "getCurrentPosition"},
         "37.94286, 23.64667"},
        {"denied then refused",
         "denied",
         "deniedForever",
         ScriptedGeolocation::Fix::Answer,
         {"checkPermission", "requestPermission"},
         unavailable},
        {"denied for ever", "deniedForever", "", ScriptedGeolocation::Fix::Answer, {"checkPermission"}, unavailable},
        {"service error", "whileInUse", "", ScriptedGeolocation::Fix::Fail, askFix, unavailable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        geolocation.calls.clear();
        geolocation.permission = c.permission;
        geolocation.permissionAnswer = c.answer;
        geolocation.fix = c.fix;
        // A new dialog for each case, so no position from the case before can make a failing one
        // look successful.
        CharterLogEntryDialog entry("en", "waypoint", std::nullopt);
        entry.locate();
        // The replies are handled asynchronously, so the calls and the label are read once the
        // search has ended.
        test::waitUntil([&] { return !entry.locating(); }, 2000);
        EXPECT_EQ(geolocation.calls, c.calls);
        EXPECT_EQ(entry.findChild<QLabel*>("charterLogEntryPosition")->text(), c.line);
        // The expected line also decides whether coordinates are expected: a failure leaves the
        // values of this new dialog without a latitude.
        EXPECT_EQ(entry.values().latitude.has_value(), c.line != unavailable);
        // Checked only where a position was asked for, since the recorded timeout survives from
        // earlier cases.
        if (c.calls.contains("getCurrentPosition")) {
            EXPECT_EQ(geolocation.lastTimeoutMs, 10000);
        }
    }
}

TEST_F(CharterLogTest, NoFixWithinTenSecondsKeepsTheDialogUsableAndTheEarlierPosition)
{
    CharterLogEntry stored;
    stored.kind = "departure";
    stored.values.recordedAt = QDateTime(QDate(2025, 6, 3), QTime(8, 0), Qt::UTC);
    stored.values.latitude = 37.9;
    stored.values.longitude = 23.6;
    geolocation.fix = ScriptedGeolocation::Fix::Silent;
    CharterLogEntryDialog entry("el", "departure", stored);
    entry.locate();
    // Waits until the position request has reached the channel, so that the limit is running
    // before the clock moves.
    test::waitUntil([&] { return geolocation.calls.contains("getCurrentPosition"); }, 2000);
    EXPECT_TRUE(entry.locating());
    EXPECT_EQ(entry.findChild<QPushButton*>("charterLogEntryGps")->text().trimmed(), "Εντοπισμός…");
    EXPECT_FALSE(entry.findChild<QPushButton*>("charterLogEntrySave")->isEnabled());
    EXPECT_TRUE(entry.findChild<QLineEdit*>("charterLogEntryPlace")->isEnabled()) << "the place can be typed meanwhile";

    // The test clock moves in two steps around the limit: at 9999 ms the search still runs, and
    // one more millisecond ends it at 10000.
    time().advance(std::chrono::milliseconds(9999));
    EXPECT_TRUE(entry.locating());
    time().advance(std::chrono::milliseconds(1));
    EXPECT_FALSE(entry.locating());
    EXPECT_TRUE(entry.findChild<QPushButton*>("charterLogEntrySave")->isEnabled());
    EXPECT_EQ(entry.findChild<QLabel*>("charterLogEntryPosition")->text(),
              "Το GPS δεν είναι διαθέσιμο. Γράψε τον τόπο.");
    // The label now carries the failure message, but the values behind it are untouched, so saving
    // would keep the position the entry came with.
    EXPECT_EQ(entry.values().latitude, 37.9) << "the earlier coordinates stay";

    // A fix that arrives after the limit is dropped.
    geolocation.held(QVariantMap{{QStringLiteral("latitude"), 1.0}, {QStringLiteral("longitude"), 2.0}});
    settle();
    EXPECT_EQ(entry.values().latitude, 37.9);
}

} // namespace
