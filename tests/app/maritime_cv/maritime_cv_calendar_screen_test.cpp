/*
 * Runs the CV's calendar through its pages against a local test server, from day taps to the
 * events that reach Google Calendar. Taps and brushes change the page's calendar, typed details go
 * to the days selected at that moment, and the save button stores the CV and then brings the
 * calendar into line if the switch asks for it. The helpers find widgets by object name, and the
 * booking fields' names contain the selection counter, so a field must be looked up again after a
 * tap. Messages are cleared before a save so that an old one is not taken for the new.
 */
#include "app/account/current_user.h"
#include "app/boats/calendar_api.h"
#include "app/boats/calendar_service.h"
#include "app/community/community_routes.h"
#include "app/core/language_controller.h"
#include "app/core/preference_keys.h"
#include "app/core/preferences.h"
#include "app/core/texts.h"
#include "app/maritime_cv/maritime_cv_day_cell.h"
#include "app/maritime_cv/maritime_cv_screen.h"
#include "app/maritime_cv/maritime_cv_storage.h"
#include "app/ui/dialogs.h"
#include "app/ui/field_message.h"
#include "app/ui/root_navigator.h"
#include "app/ui/route_names.h"
#include "app/ui/switch.h"
#include "app/ui/transient_bar.h"
#include "cloud/standins/drive_standin.h"
#include "cloud/standins/firestore_standin.h"
#include "tests/app/backup/drive_backup_fixture.h"
#include "tests/app/community/community_pages.h"
#include "tests/app/ui/theme_switch_check.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/support/debug_capture.h"
#include "tests/support/screen_test.h"
#include "tests/support/task_result.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace pelorin;

namespace {

// The CV's calendar on both pages of the editor, against pelorin-cloud's drive, document
// database and calendar, with the owner signed in through the OAuth stand-in (whose consent
// covers the calendar). The fake time stands in December 2026.
class MaritimeCvCalendarScreenTest : public test::ScreenTest<test::DriveBackupFixture> {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        pinTimeZone();
        // The service keeps state outside the fixture, so it is reset before and after a test;
        // otherwise that state would pass from one test to the next.
        CalendarService::resetForTesting();
        test::showCommunityRoot();
    }
    void TearDown() override
    {
        // Pages are popped and their deferred deletes run before the service is reset, so no page
        // is left that could still use it.
        RootNavigator::instance().popUntilRoot();
        test::runDeferredDeletes();
        closeScreens();
        CalendarService::resetForTesting();
        ScreenTest::TearDown();
    }

    // The uid returned is the one that keys the stored draft and marks the calendar events.
    QString signInOwner() { return signIn(kOwner).user->uid; }

    // Opens the availability page for true and the full editor for false, through the same named
    // route, and waits until the CV and its assignments have loaded.
    MaritimeCvScreen* open(bool availabilityOnly)
    {
        RootNavigator::instance().pushNamed(QLatin1String(routes::kMaritimeCv),
                                            MaritimeCvArguments{availabilityOnly}.toMap());
        auto* screen = qobject_cast<MaritimeCvScreen*>(RootNavigator::instance().currentPage());
        EXPECT_TRUE(screen);
        // A failed cast is recorded above but does not end the function, so the pointer is checked
        // before use; the wait then fails and null is returned.
        EXPECT_TRUE(test::waitUntil([&] { return screen && !screen->isLoading() && screen->assignments(); }));
        QCoreApplication::processEvents();
        return screen;
    }
    // Finds a widget by object name and records a failure with that name if it is missing. The
    // expectation does not stop the test: null is returned.
    template <typename T> static T* child(QWidget* screen, const QString& name)
    {
        T* widget = screen->findChild<T*>(name);
        EXPECT_TRUE(widget) << name.toStdString();
        return widget;
    }
    static void tap(MaritimeCvScreen* screen, const char* day)
    {
        child<MaritimeCvDayCell>(screen, QStringLiteral("cvDay_") + QLatin1String(day))->click();
        // Widgets dropped by the tap are deleted now, so the next lookup by name cannot find one
        // of them.
        test::runDeferredDeletes();
    }
    static void brush(MaritimeCvScreen* screen, const char* state)
    {
        child<QPushButton>(screen, QStringLiteral("cvBrush_") + QLatin1String(state))->click();
    }
    // Replaces the field's text of the current selection by typing.
    static void typeDetail(MaritimeCvScreen* screen, const char* key, const QString& text)
    {
        // With the counter at 3 the vessel field is called "booking-3-vessel". Reading the counter
        // at the moment of typing keeps the text with the current selection.
        const QString name
            = QStringLiteral("booking-%1-%2").arg(screen->calendar().selectionCounter).arg(QLatin1String(key));
        if (auto* line = screen->findChild<QLineEdit*>(name)) {
            // Selecting first makes the typed keys replace the old text. Key clicks make QLineEdit
            // emit textEdited, as real typing does, which setText would not.
            line->selectAll();
            QTest::keyClicks(line, text);
            return;
        }
        auto* box = child<QPlainTextEdit>(screen, name);
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    static void clearMessage()
    {
        if (TransientBar* bar = TransientBar::find(&RootNavigator::instance()))
            bar->dismiss();
    }
    static QString shownMessage() { return TransientBar::visibleText(&RootNavigator::instance()); }
    static bool messageShown(const QString& message)
    {
        return test::waitUntil([&] { return shownMessage() == message; });
    }
    static bool saveShows(MaritimeCvScreen* screen, const QString& message)
    {
        // Two saves in a row can show the same text, so the old message has to go before the
        // click.
        clearMessage();
        child<QPushButton>(screen, QStringLiteral("cvSaveButton"))->click();
        // The message may appear while the save is still running; the second wait keeps a
        // following step from starting too early.
        return messageShown(message) && test::waitUntil([&] { return !screen->isSaving(); });
    }
    // Every event of the primary calendar that is not deleted, by start day.
    std::vector<JsonValue> events()
    {
        CalendarApi api = CalendarApi::forSession();
        std::vector<JsonValue> listed = test::taskResult(api.listAll({}));
        // Days are yyyy-MM-dd texts, which sort as dates when compared as text.
        std::sort(listed.begin(), listed.end(),
                  [](const JsonValue& a, const JsonValue& b) { return startOf(a) < startOf(b); });
        return listed;
    }
    static QString startOf(const JsonValue& event)
    {
        return event.value(QStringLiteral("start")).value(QStringLiteral("date")).toString();
    }
    // The end day is exclusive, as usual for all-day events in Google Calendar: a job from the 7th
    // to the 9th ends on the 10th.
    static QString endOf(const JsonValue& event)
    {
        return event.value(QStringLiteral("end")).value(QStringLiteral("date")).toString();
    }
    // The log grows through the test, so a check on a later save compares with a number taken
    // before it.
    int calendarRequests() const { return int(server().requestLog().filter(QStringLiteral("/calendar/v3/")).size()); }
    // Reloads the preferences first, so that the check sees the draft as stored and not an earlier
    // copy.
    static JsonValue localCv(const QString& uid)
    {
        Preferences::instance().reload();
        return JsonValue::parse(
            Preferences::instance().get(PreferenceKeys::maritimeCvDraft(uid)).value_or(QString()).toUtf8());
    }
    // Drive and Calendar answer on the same host here. The path limits a fault to the calendar, so
    // the CV's own upload still goes through.
    cloud::FaultTarget calendarHost() const { return {cloud::DriveStandin::host, "/calendar/v3/"}; }
};

const QString kSaved = QStringLiteral("CV saved to Google Drive.");

} // namespace

// Follows one CV through four saves: switch not yet on, switched on, switched off, and off again.
// The number of calendar requests and the events left on the server show what each save did.
TEST_F(MaritimeCvCalendarScreenTest, TheAvailabilityPageSendsBookedRunsAndSwitchingOffRemovesEveryEvent)
{
    const QString uid = signInOwner();
    MaritimeCvScreen* screen = open(true);
    EXPECT_EQ(child<QLabel>(&RootNavigator::instance(), QStringLiteral("appBarTitle"))->text(),
              QStringLiteral("Availability"));
    EXPECT_EQ(child<QPushButton>(screen, QStringLiteral("cvSaveButton"))->text(), QStringLiteral("Save availability"));
    EXPECT_EQ(child<Switch>(screen, QStringLiteral("cvCalendarSync"))->title(),
              QStringLiteral("Sync with Google Calendar"));
    EXPECT_TRUE(child<QWidget>(screen, QStringLiteral("cvAvailabilitySection")));
    // Only the calendar: no other part of the CV, no restore.
    EXPECT_FALSE(screen->findChild<QWidget*>(QStringLiteral("cvField_summary")));
    EXPECT_FALSE(screen->findChild<QWidget*>(QStringLiteral("cvRestoreButton")));
    EXPECT_FALSE(screen->findChild<QWidget*>(QStringLiteral("cvCalendarHeading")));

    // Available and unavailable days, which never reach the calendar.
    tap(screen, "2026-12-01");
    tap(screen, "2026-12-02");
    brush(screen, "off");
    // A range of a single day takes two taps on it.
    tap(screen, "2026-12-03");
    tap(screen, "2026-12-03");
    // Three days of one job, then a neighbour on another vessel.
    brush(screen, "booked");
    // The 8th is not tapped itself, only enclosed; the details typed next go to all three days,
    // which makes them one run and so one event.
    tap(screen, "2026-12-07");
    tap(screen, "2026-12-09");
    typeDetail(screen, "vessel", QStringLiteral("Aura"));
    typeDetail(screen, "contact", QStringLiteral("Eve Marine"));
    typeDetail(screen, "phone", QStringLiteral("+30 694"));
    typeDetail(screen, "port", QStringLiteral("Paros"));
    typeDetail(screen, "amount", QStringLiteral("1500"));
    typeDetail(screen, "paid", QStringLiteral("700"));
    typeDetail(screen, "notes", QStringLiteral("Three guests"));
    auto* unit = child<QComboBox>(screen, QStringLiteral("booking-unit-%1").arg(screen->calendar().selectionCounter));
    unit->setCurrentIndex(unit->findData(QStringLiteral("week")));
    // setCurrentIndex does not emit activated, which QComboBox sends only for a choice by the
    // user, so the signal is sent by hand.
    emit unit->activated(unit->currentIndex());
    // The 10th touches the run before it but gets another vessel, so it must become an event of
    // its own.
    tap(screen, "2026-12-10");
    tap(screen, "2026-12-10");
    typeDetail(screen, "vessel", QStringLiteral("Blue"));

    // Off and never on since loading: the calendar is left alone.
    ASSERT_TRUE(saveShows(screen, kSaved));
    EXPECT_EQ(calendarRequests(), 0);
    EXPECT_FALSE(screen->calendarSynced());

    child<Switch>(screen, QStringLiteral("cvCalendarSync"))->click();
    ASSERT_TRUE(saveShows(screen, kSaved));
    EXPECT_TRUE(screen->calendarSynced());
    const std::vector<JsonValue> listed = events();
    // Four booked days give two events; the available days and the day off give none.
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(startOf(listed[0]), QStringLiteral("2026-12-07"));
    EXPECT_EQ(endOf(listed[0]), QStringLiteral("2026-12-10"));
    EXPECT_EQ(startOf(listed[1]), QStringLiteral("2026-12-10"));
    EXPECT_EQ(endOf(listed[1]), QStringLiteral("2026-12-11"));
    EXPECT_EQ(listed[0].value(QStringLiteral("summary")).toString(), QStringLiteral("Booked job · Aura"));
    EXPECT_EQ(listed[1].value(QStringLiteral("summary")).toString(), QStringLiteral("Booked job · Blue"));
    EXPECT_EQ(
        listed[0].value(QStringLiteral("description")).toString(),
        QStringLiteral(
            "Booked job from Pelorin.\nVessel: Aura\nContact / Company: Eve Marine\nPhone: +30 694\nPort / Boarding: Paros\n"
            "Notes: Three guests"));
    for (const JsonValue& event : listed) {
        // The reminders are set in minutes: 40320 is 28 days, 10080 is 7 days and 1440 is one day.
        EXPECT_EQ(
            event.value(QStringLiteral("reminders")).serialize(),
            QByteArray(
                R"({"useDefault":false,"overrides":[{"method":"popup","minutes":40320},{"method":"popup","minutes":10080},)"
                R"({"method":"popup","minutes":1440}]})"));
        const JsonValue properties = event.value(QStringLiteral("extendedProperties")).value(QStringLiteral("private"));
        EXPECT_EQ(properties.keys(), (QStringList{"pelorinMaritimeAvailability", "pelorinMaritimeRange"}));
        EXPECT_EQ(properties.value(QStringLiteral("pelorinMaritimeAvailability")).toString(), uid);
        // For the first event the range property reads "2026-12-07_2026-12-10", again with the
        // exclusive end day.
        EXPECT_EQ(properties.value(QStringLiteral("pelorinMaritimeRange")).toString(),
                  startOf(event) + QLatin1Char('_') + endOf(event));
        // The payment stays in the CV. Only what the program sent is searched: the server's own
        // members (the id, the tag made of the time, the times) may hold any digits.
        JsonValue sent = event;
        for (const char* server :
             {"id", "kind", "etag", "created", "updated", "htmlLink", "iCalUID", "creator", "organizer", "status"})
            sent.remove(QLatin1String(server));
        // Both the names of the payment fields and the values entered for the first job are
        // searched for: 1500, 700 and "week".
        const QByteArray text = sent.serialize();
        for (const char* privateText : {"amount", "unit", "paid", "1500", "700", "week"})
            EXPECT_FALSE(text.contains(privateText)) << privateText;
    }
    const JsonValue stored = localCv(uid);
    // The 8th shows that an enclosed day received the details too. The unit stands last since keys
    // keep the order in which they were first set, and it was chosen after the typing.
    EXPECT_EQ(
        stored.value(QStringLiteral("bookingDetails")).value(QStringLiteral("2026-12-08")).serialize(),
        QByteArray(
            R"({"vessel":"Aura","contact":"Eve Marine","phone":"+30 694","port":"Paros","amount":"1500","paid":"700",)"
            R"("notes":"Three guests","unit":"week"})"));
    EXPECT_EQ(
        stored.value(QStringLiteral("dates")).serialize(),
        QByteArray(R"({"2026-12-01":"available","2026-12-02":"available","2026-12-03":"off","2026-12-07":"booked",)"
                   R"("2026-12-08":"booked","2026-12-09":"booked","2026-12-10":"booked"})"));
    EXPECT_TRUE(stored.value(QStringLiteral("syncBookedToGoogle")).toBool());

    // Switched off: the next save removes every availability event, later ones ask nothing.
    child<Switch>(screen, QStringLiteral("cvCalendarSync"))->click();
    ASSERT_TRUE(saveShows(screen, kSaved));
    EXPECT_TRUE(events().empty());
    EXPECT_FALSE(screen->calendarSynced());
    // Counted after the removal. The save that follows must leave the number as it is, since the
    // switch is off and nothing is synced any more.
    const int requests = calendarRequests();
    ASSERT_TRUE(saveShows(screen, kSaved));
    EXPECT_EQ(calendarRequests(), requests);
}

// Lets the calendar refuse once while switching on and once while switching off. In both cases the
// CV is saved, the synced flag keeps its former value, and the next save repeats the attempt:
// false stays false until the event exists, true stays true until it is gone.
TEST_F(MaritimeCvCalendarScreenTest, ACalendarFaultShowsItsMessageThenTheSavesAndTheNextSaveTriesAgain)
{
    const QString uid = signInOwner();
    const QString failed = QStringLiteral("CV saved, but Google Calendar sync failed. Check Calendar permission.");
    MaritimeCvScreen* screen = open(true);
    brush(screen, "booked");
    tap(screen, "2026-12-21");
    tap(screen, "2026-12-22");
    child<Switch>(screen, QStringLiteral("cvCalendarSync"))->click();

    test::DebugCapture debug;
    // One request is refused, so the save after this one meets a working calendar.
    server().service().faults().failNext(calendarHost(), 403);
    clearMessage();
    child<QPushButton>(screen, QStringLiteral("cvSaveButton"))->click();
    ASSERT_TRUE(messageShown(failed));
    ASSERT_TRUE(test::waitUntil([&] { return !screen->isSaving(); }));
    // The save is over, yet its own message is still waiting behind the first.
    EXPECT_EQ(shownMessage(), failed);
    EXPECT_TRUE(std::any_of(debug.lines().begin(), debug.lines().end(), [](const QString& line) {
        return line.startsWith(QStringLiteral("Maritime CV calendar sync failed: "));
    }));
    // The save's own message follows once the first has had its time.
    time().advance(TransientBar::kShowFor);
    EXPECT_EQ(shownMessage(), kSaved);
    EXPECT_FALSE(screen->calendarSynced());
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(localCv(uid).value(QStringLiteral("dates")).keys(), (QStringList{"2026-12-21", "2026-12-22"}));

    // The switch is still on, so the next save tries the calendar again.
    ASSERT_TRUE(saveShows(screen, kSaved));
    // The 21st and 22nd follow each other with no details to tell them apart, so they make one
    // event.
    EXPECT_EQ(events().size(), 1u);
    EXPECT_TRUE(screen->calendarSynced());

    // Off, in Greek, and the calendar refuses: the flag stays set, so a later save still clears it.
    LanguageController::instance().setLanguage(QStringLiteral("el"));
    QCoreApplication::processEvents();
    child<Switch>(screen, QStringLiteral("cvCalendarSync"))->click();
    EXPECT_FALSE(child<Switch>(screen, QStringLiteral("cvCalendarSync"))->isChecked());
    // Another status than before, 503 in place of 403, leads to the same message, here in Greek.
    server().service().faults().failNext(calendarHost(), 503);
    clearMessage();
    child<QPushButton>(screen, QStringLiteral("cvSaveButton"))->click();
    ASSERT_TRUE(messageShown(QStringLiteral(
        "Το βιογραφικό αποθηκεύτηκε, αλλά ο συγχρονισμός Google Calendar απέτυχε. Ελέγξτε την άδεια Calendar.")));
    ASSERT_TRUE(test::waitUntil([&] { return !screen->isSaving(); }));
    time().advance(TransientBar::kShowFor);
    EXPECT_EQ(shownMessage(), QStringLiteral("Το βιογραφικό αποθηκεύτηκε στο Google Drive."));
    EXPECT_TRUE(screen->calendarSynced());
    ASSERT_TRUE(saveShows(screen, QStringLiteral("Το βιογραφικό αποθηκεύτηκε στο Google Drive.")));
    EXPECT_TRUE(events().empty());
    EXPECT_FALSE(screen->calendarSynced());
}

// The save is held at its first wait, the user is exchanged, and the save is let go. The calendar
// step has to notice that the signed-in account is no longer the one whose CV is being saved, or
// the first user's jobs would land in the second user's calendar.
TEST_F(MaritimeCvCalendarScreenTest, AnotherAccountSignedInDuringTheSaveGetsNothingInItsCalendar)
{
    signInOwner();
    MaritimeCvScreen* screen = open(true);
    brush(screen, "booked");
    tap(screen, "2026-12-21");
    tap(screen, "2026-12-21");
    child<Switch>(screen, QStringLiteral("cvCalendarSync"))->click();
    // The save's first wait is the document mirror.
    server().service().faults().delayNext(cloud::FaultTarget(cloud::FirestoreStandin::host), std::chrono::seconds(30));
    test::DebugCapture debug;
    clearMessage();
    child<QPushButton>(screen, QStringLiteral("cvSaveButton"))->click();
    // One held request proves that the save is under way before the user changes; changing earlier
    // would test a different case.
    ASSERT_TRUE(test::waitUntil([&] { return server().service().faults().heldCount() == 1; }));
    CurrentUser::instance().setSignedIn(QStringLiteral("other-uid"), QStringLiteral("bob@example.com"));
    // Releasing the request ends the hold at once, without the thirty seconds.
    server().service().faults().releaseHeld();
    ASSERT_TRUE(test::waitUntil([&] { return !screen->isSaving(); }));
    // Skipped, not tried: no request, no calendar message, no failure line.
    EXPECT_EQ(calendarRequests(), 0);
    EXPECT_FALSE(shownMessage().contains(QStringLiteral("Calendar")));
    EXPECT_FALSE(std::any_of(debug.lines().begin(), debug.lines().end(),
                             [](const QString& line) { return line.contains(QStringLiteral("calendar sync")); }));
    // A skipped sync does not count as done, so the flag stays false.
    EXPECT_FALSE(screen->calendarSynced());
}

TEST_F(MaritimeCvCalendarScreenTest, TheFullEditorHoldsTheCalendarAndTheSwitchFollowsTheSavedCv)
{
    const QString uid = signInOwner();
    // The draft is stored before the page opens, because the page takes the switch and the synced
    // flag from it while loading.
    Preferences::instance().set(PreferenceKeys::maritimeCvDraft(uid),
                                QStringLiteral(R"({"summary":"Skipper","syncBookedToGoogle":true,)"
                                               R"("dates":{"2026-12-24":"booked","2026-12-28":"holiday"},)"
                                               R"("bookingDetails":{"2026-12-24":{"vessel":"Aura","amount":"300"}}})"));
    MaritimeCvScreen* screen = open(false);
    EXPECT_TRUE(screen->calendarSynced());
    // The lookups below that start from this section also prove that the calendar lies inside it.
    QWidget* work = child<QWidget>(screen, QStringLiteral("cvWorkSection"));
    EXPECT_EQ(child<QLabel>(work, QStringLiteral("cvCalendarHeading"))->text(), QStringLiteral("Freelancer calendar"));
    EXPECT_TRUE(child<QWidget>(work, QStringLiteral("cvCalendar")));
    auto* sync = child<Switch>(work, QStringLiteral("cvCalendarSync"));
    EXPECT_EQ(sync->title(), QStringLiteral("Google Calendar: booked days only"));
    EXPECT_TRUE(sync->isChecked());
    // Nothing selected yet, so no booking block.
    EXPECT_FALSE(child<QWidget>(work, QStringLiteral("cvBookingEditor"))->isVisible());
    EXPECT_TRUE(child<QPushButton>(screen, QStringLiteral("cvRestoreButton")));

    // Turning it off while it was on at loading still reaches the calendar once.
    ASSERT_TRUE(saveShows(screen, kSaved));
    // The 24th gives the event; the 28th has a state other than "booked" and gives none.
    EXPECT_EQ(events().size(), 1u);
    sync->click();
    ASSERT_TRUE(saveShows(screen, kSaved));
    EXPECT_TRUE(events().empty());
    // An unknown day state is kept as stored.
    EXPECT_EQ(localCv(uid).value(QStringLiteral("dates")).serialize(),
              QByteArray(R"({"2026-12-24":"booked","2026-12-28":"holiday"})"));
}

// Disabling the focused save button makes Qt move the focus on, and a scroll area follows the
// focus. The scroll position is compared before and after the save to show that the page stays
// put.
TEST_F(MaritimeCvCalendarScreenTest, SavingKeepsThePageWhereTheSaveButtonWas)
{
    signInOwner();
    MaritimeCvScreen* screen = open(false);
    QWidget* window = screen->window();
    window->show();
    window->activateWindow();
    // Focus works only in an active window, so the test stops here if the window does not become
    // one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    auto* save = child<QPushButton>(screen, QStringLiteral("cvSaveButton"));
    auto* list = screen->findChild<QScrollArea*>();
    ASSERT_TRUE(list);
    // The editor is taller than the window once it is laid out.
    ASSERT_TRUE(test::waitUntil([&] { return list->verticalScrollBar()->maximum() > 0; }));
    list->ensureWidgetVisible(save);
    save->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(save->hasFocus());
    const int at = list->verticalScrollBar()->value();
    // At 0 the comparison below would prove nothing, as there would have been no scrolling to
    // lose.
    ASSERT_GT(at, 0);

    // The day cells below take focus too; the save's disabled button must not send the page to them.
    ASSERT_TRUE(saveShows(screen, kSaved));
    EXPECT_EQ(list->verticalScrollBar()->value(), at);
    // The focus may move within the page but must not leave it.
    EXPECT_TRUE(screen->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == screen);
}

// Takes pictures of both pages in each language and theme and checks beside them what can be
// compared: range, month, leftover light colours and typed text.
TEST_F(MaritimeCvCalendarScreenTest, TheCalendarPagesLookRightInBothLanguagesAndThemes)
{
    const QString uid = signInOwner();
    for (const char* language : {"en", "el"}) {
        const QString suffix = QString::fromLatin1(language);
        LanguageController::instance().setLanguage(suffix);
        test::switchTheme(ThemeMode::Light);
        MaritimeCvScreen* screen = open(true);
        // The pairs of taps mark available days, days off, a single day and a booked run. The
        // booked run comes last because the booking fields belong to the current selection.
        tap(screen, "2026-12-01");
        tap(screen, "2026-12-04");
        brush(screen, "off");
        tap(screen, "2026-12-24");
        tap(screen, "2026-12-26");
        brush(screen, "available");
        tap(screen, "2026-12-29");
        tap(screen, "2026-12-29");
        brush(screen, "booked");
        tap(screen, "2026-12-14");
        tap(screen, "2026-12-18");
        typeDetail(screen, "vessel", QStringLiteral("Aura"));
        typeDetail(screen, "port", QStringLiteral("Paros"));
        typeDetail(screen, "notes", QStringLiteral("Week charter, three guests"));
        QCoreApplication::processEvents();
        EXPECT_EQ(child<QLabel>(screen, QStringLiteral("cvBookingRange"))->text(),
                  QStringLiteral("2026-12-14 – 2026-12-18"));
        // The month is expected in English in the Greek round too.
        EXPECT_EQ(child<QLabel>(screen, QStringLiteral("cvCalendarMonth"))->text(), QStringLiteral("December 2026"));
        test::saveThemeShot(&RootNavigator::instance(), QStringLiteral("maritime_cv_availability_light_") + suffix);
        QWidget* column = child<QWidget>(screen, QStringLiteral("centredListCanvas"));
        test::saveThemeShot(column, QStringLiteral("maritime_cv_availability_column_light_") + suffix);
        // A theme switch while the page is open keeps the days, the selection and the typed details.
        test::switchTheme(ThemeMode::Dark);
        EXPECT_EQ(test::lightColoursShown(screen), QStringList()) << language;
        // The field is looked up anew, as the theme switch may have replaced the widget.
        EXPECT_EQ(child<QLineEdit>(screen, QStringLiteral("booking-%1-vessel").arg(screen->calendar().selectionCounter))
                      ->text(),
                  QStringLiteral("Aura"));
        test::saveThemeShot(&RootNavigator::instance(), QStringLiteral("maritime_cv_availability_dark_") + suffix);
        test::saveThemeShot(column, QStringLiteral("maritime_cv_availability_column_dark_") + suffix);
        ASSERT_TRUE(saveShows(
            screen, pickText(suffix, "Το βιογραφικό αποθηκεύτηκε στο Google Drive.", "CV saved to Google Drive.")));
        RootNavigator::instance().pop();
        test::runDeferredDeletes();

        MaritimeCvScreen* editor = open(false);
        // A started range: the day's primary border and the other hint.
        tap(editor, "2026-12-21");
        test::saveThemeShot(child<QWidget>(editor, QStringLiteral("cvWorkSection")),
                            QStringLiteral("maritime_cv_editor_calendar_dark_") + suffix);
        // The switch rebuilds the page, sections and all.
        test::switchTheme(ThemeMode::Light);
        // The section is looked up again because the one found before the switch no longer exists.
        test::saveThemeShot(child<QWidget>(editor, QStringLiteral("cvWorkSection")),
                            QStringLiteral("maritime_cv_editor_calendar_light_") + suffix);
        RootNavigator::instance().pop();
        test::runDeferredDeletes();
    }
}

// Two fields of one booking cannot be used, and a sound booking is selected after it: the save
// must go back to the refused days, mark those fields, store nothing, and pass once they are
// mended.
TEST_F(MaritimeCvCalendarScreenTest, ABookingWhoseAmountsOrPhoneCannotBeUsedIsRefusedAtItsFieldOnItsDays)
{
    const QString uid = signInOwner();
    MaritimeCvScreen* screen = open(true);
    brush(screen, "booked");
    tap(screen, "2026-12-07");
    tap(screen, "2026-12-08");
    typeDetail(screen, "amount", QStringLiteral("1000"));
    // The agreed payment is 1000 and 2000 is said to have been received, so the two contradict
    // each other.
    typeDetail(screen, "paid", QStringLiteral("2000"));
    typeDetail(screen, "phone", QStringLiteral("not a phone"));
    // Another job, selected last: the faulty days come back as the selection.
    tap(screen, "2026-12-20");
    tap(screen, "2026-12-20");
    typeDetail(screen, "vessel", QStringLiteral("Aura"));
    const int before = screen->calendar().selectionCounter;
    clearMessage();
    child<QPushButton>(screen, QStringLiteral("cvSaveButton"))->click();
    // The refusal comes within the click, before any saving starts, so there is nothing to wait
    // for.
    EXPECT_FALSE(screen->isSaving());
    EXPECT_EQ(screen->calendar().bookedSelection,
              (QStringList{QStringLiteral("2026-12-07"), QStringLiteral("2026-12-08")}));
    // Bringing back the days counts as a new selection, so the fields have new names and are found
    // through the counter's present value.
    EXPECT_GT(screen->calendar().selectionCounter, before);
    QCoreApplication::processEvents();
    // Gives the text shown at a field of the current selection, or an empty text where the label
    // is missing or hidden. Both cases mean that the field is not marked.
    const auto message = [&](const char* key) {
        QWidget* field = child<QLineEdit>(
            screen, QStringLiteral("booking-%1-%2").arg(screen->calendar().selectionCounter).arg(QLatin1String(key)));
        QLabel* label = field ? fieldMessageLabel(field) : nullptr;
        return label && label->isVisibleTo(screen) ? label->text() : QString();
    };
    EXPECT_EQ(message("paid"), QStringLiteral("The amount received is more than the agreed payment."));
    EXPECT_EQ(message("phone"), QStringLiteral("Enter a valid phone number, e.g. +30 210 1234567."));
    // The amount is left unmarked although it is part of the comparison; the mark sits at the sum
    // received.
    EXPECT_EQ(message("amount"), QString());
    EXPECT_EQ(
        child<QLineEdit>(screen, QStringLiteral("booking-%1-paid").arg(screen->calendar().selectionCounter))->text(),
        QStringLiteral("2000"))
        << "what was typed stays";
    Preferences::instance().reload();
    // The refusal also comes before the local draft is written.
    EXPECT_FALSE(Preferences::instance().get(PreferenceKeys::maritimeCvDraft(uid))) << "nothing stored";

    // Mended, the save goes through and the marks go.
    typeDetail(screen, "paid", QStringLiteral("800"));
    typeDetail(screen, "phone", QStringLiteral("+30 694 1234567"));
    ASSERT_TRUE(saveShows(screen, QStringLiteral("CV saved to Google Drive.")));
    EXPECT_EQ(message("paid"), QString());
    EXPECT_EQ(message("phone"), QString());
    // The 8th shows that the mended sum reached the whole selection; it is kept as text, not as a
    // number.
    EXPECT_EQ(localCv(uid)
                  .value(QStringLiteral("bookingDetails"))
                  .value(QStringLiteral("2026-12-08"))
                  .value(QStringLiteral("paid")),
              JsonValue("800"));
}

// The booking's refusal as the user meets it at 1280 x 720, in each language and theme: the
// first faulty field of the booking and its message in the window.
TEST_F(MaritimeCvCalendarScreenTest, ARefusedBookingAmountIsInSightInBothLanguagesAndThemes)
{
    signInOwner();
    // Being visible is not enough in a scrolled page. The visible region must cover the full
    // widget, so that no scroll area cuts it off, and its rectangle, mapped to the window's
    // coordinates, must lie within the window.
    const auto inSight = [](QWidget* widget) {
        QWidget* window = widget->window();
        const QRect inWindow(widget->mapTo(window, QPoint(0, 0)), widget->size());
        return widget->isVisible() && widget->visibleRegion().boundingRect() == widget->rect()
            && window->rect().contains(inWindow);
    };
    const struct {
        const char* language;
        ThemeMode mode;
        const char* message;
    } looks[] = {
        {"en", ThemeMode::Light, "The amount received is more than the agreed payment."},
        {"el", ThemeMode::Dark, "Το ποσό που εισπράχθηκε ξεπερνά τη συμφωνημένη αμοιβή."},
        {"el", ThemeMode::Light, "Το ποσό που εισπράχθηκε ξεπερνά τη συμφωνημένη αμοιβή."},
        {"en", ThemeMode::Dark, "The amount received is more than the agreed payment."},
    };
    // The size is fixed because the outcome depends on how much of the page fits.
    RootNavigator::instance().resize(1280, 720);
    for (const auto& look : looks) {
        const QString name = QStringLiteral("%1_%2").arg(QLatin1String(look.language),
                                                         look.mode == ThemeMode::Dark ? "dark" : "light");
        SCOPED_TRACE(name.toStdString());
        LanguageController::instance().setLanguage(QLatin1String(look.language));
        test::switchTheme(look.mode);
        MaritimeCvScreen* screen = open(false);
        brush(screen, "booked");
        tap(screen, "2026-12-07");
        tap(screen, "2026-12-08");
        typeDetail(screen, "amount", QStringLiteral("1000"));
        typeDetail(screen, "paid", QStringLiteral("2000"));
        clearMessage();
        child<QPushButton>(screen, QStringLiteral("cvSaveButton"))->click();
        QCoreApplication::processEvents();
        // Looked up after the save, with the counter as it stands then, since the refusal may have
        // made a new selection.
        auto* paid = child<QLineEdit>(screen,
                                      QStringLiteral("booking-%1-paid").arg(screen->calendar().selectionCounter));
        ASSERT_TRUE(paid);
        QLabel* message = fieldMessageLabel(paid);
        ASSERT_TRUE(message);
        EXPECT_EQ(message->text(), QString::fromUtf8(look.message));
        EXPECT_TRUE(inSight(paid));
        EXPECT_TRUE(inSight(message));
        if (look.mode == ThemeMode::Dark) {
            EXPECT_EQ(test::lightColoursShown(screen), QStringList());
        }
        test::saveThemeShot(&RootNavigator::instance(), QStringLiteral("maritime_cv_booking_refused_") + name);
        // The refused booking was not stored, so the next round opens a page without it.
        RootNavigator::instance().pop();
        test::runDeferredDeletes();
    }
}
