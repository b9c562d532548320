/*
 * Checks the month calendar on its own, then the profile sheet as a reader reaches it from the
 * jobs board. The calendar tests write marked days into a body line, decode it and build the
 * widget under a set clock. The sheet tests script the community function with posts, push the
 * board route, press a card's button and inspect the overlay that comes up. Clock, language, theme
 * and window are shared by a test's rounds, so a round sets what it depends on before it builds
 * widgets, and closes the sheet and pops the board before the next begins.
 */
#include "app/community/community_availability_calendar.h"
#include "app/community/community_post_card.h"
#include "app/community/community_routes.h"
#include "app/community/community_work_profile_sheet.h"
#include "app/community/listing_draft_storage.h"
#include "app/community/marine_community_screen.h"
#include "app/community/community_board_model.h"
#include "app/core/language_controller.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/root_navigator.h"
#include "app/ui/route_names.h"
#include "cloud/callable_error.h"
#include "tests/app/backup/drive_backup_fixture.h"
#include "tests/app/community/community_pages.h"
#include "tests/app/dashboard/fake_url_launcher.h"
#include "tests/app/ui/theme_switch_check.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/support/screen_test.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QUrl>

using namespace pelorin;

namespace {

using cloud::Json;

// A body line of a calendar whose window starts on first, with these days marked.
QString calendarLine(QDate first, std::initializer_list<std::pair<QDate, const char*>> days)
{
    // Keys are ISO dates such as "2026-03-28", values the status words. The encoded form comes
    // from ListingAvailability::fromCv and is written out nowhere in these tests, so they hold for
    // any form that encoder and decoder agree on.
    JsonValue dates = JsonValue::object();
    for (const auto& [day, status] : days)
        dates.insert(day.toString(Qt::ISODate), QString::fromLatin1(status));
    JsonValue cv = JsonValue::object();
    cv.insert(QStringLiteral("dates"), dates);
    // The label must end in ": ", because decodedCalendar cuts the line there to get at the
    // encoded part.
    return QStringLiteral("Δημόσιες διαθέσιμες ημέρες: ") + ListingAvailability::fromCv(cv, first);
}

// Takes what follows the first ": " of the line; a later ": " would stay in the result. The
// decoded value is dereferenced without a check, so the days passed must make a line that decodes.
PublishedCalendar decodedCalendar(QDate first, std::initializer_list<std::pair<QDate, const char*>> days)
{
    return *ListingAvailability::decode(calendarLine(first, days).section(QStringLiteral(": "), 1));
}

// Searches the whole tree below root, but not root itself. Visibility is judged relative to root,
// so the result does not depend on whether root's own window is on screen, while a part hidden
// somewhere below root is left out.
template <typename T> QList<T*> shown(QWidget* root, const char* name)
{
    QList<T*> widgets;
    for (T* widget : root->findChildren<T*>(QString::fromLatin1(name))) {
        if (widget->isVisibleTo(root))
            widgets << widget;
    }
    return widgets;
}

// Gives the label texts in the order findChildren meets them, and an empty list when none is
// shown. Comparing the whole list therefore checks number, order and wording at once.
QStringList texts(QWidget* root, const char* name)
{
    QStringList all;
    for (QLabel* label : shown<QLabel>(root, name))
        all << label->text();
    return all;
}

// Looks the label up anew on every call, so it is right after a month step even if the calendar
// builds a new title. The label has to exist.
QString calendarTitle(CommunityAvailabilityCalendar* calendar)
{
    return calendar->findChild<QLabel*>(QStringLiteral("calendarMonthTitle"))->text();
}

// Also looked up at each use; callers click or read the button at once and keep no pointer across
// a month change.
QToolButton* calendarButton(CommunityAvailabilityCalendar* calendar, const char* name)
{
    return calendar->findChild<QToolButton*>(QString::fromLatin1(name));
}

// Needs no server, account or board: the view is built straight from a decoded calendar, and the
// tests control the date through the clock.
class CommunityAvailabilityCalendarTest : public test::UiTest { };

} // namespace

// The window starts on 1 January 2026 and its last month is December 2026. A date outside it opens
// the nearest end: 14 May 2028 gives December with only the back button enabled, 2 November 2025
// gives January with only the forward button enabled.
TEST_F(CommunityAvailabilityCalendarTest, ItOpensOnTodaysMonthFromTheClockAndItsButtonsStopAtTheWindowsEnds)
{
    struct Case {
        const char* what;
        const char* language;
        QDate today;
        const char* title;
        bool back;
        bool forward;
    };
    const Case cases[] = {
        {"May of the window's year", "en", QDate(2026, 5, 14), "May 2026", true, true},
        {"two years later", "en", QDate(2028, 5, 14), "December 2026", true, false},
        {"before the window", "el", QDate(2025, 11, 2), "Ιανουάριος 2026", false, true},
    };
    // The marked day plays no part in the checks here; the window comes from the first argument.
    // One decoded calendar serves all the views of this test.
    const PublishedCalendar calendar = decodedCalendar(QDate(2026, 1, 1), {{QDate(2026, 1, 5), "available"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before the view is built, because the title is read straight after construction,
        // with no later step that could move it to another month.
        time().setNow(QDateTime(c.today, QTime(12, 0)));
        CommunityAvailabilityCalendar view(calendar, QString::fromLatin1(c.language));
        EXPECT_EQ(calendarTitle(&view), QString::fromUtf8(c.title));
        EXPECT_EQ(calendarButton(&view, "calendarPreviousMonth")->isEnabled(), c.back);
        EXPECT_EQ(calendarButton(&view, "calendarNextMonth")->isEnabled(), c.forward);
    }

    // Walking the whole window: eleven steps forward, then the button stops.
    time().setNow(QDateTime(QDate(2025, 6, 1), QTime(9, 0)));
    CommunityAvailabilityCalendar view(calendar, QStringLiteral("en"));
    // June 2025 lies before the window, so the view opens on January 2026 and eleven clicks reach
    // December.
    for (int step = 0; step < 11; ++step)
        calendarButton(&view, "calendarNextMonth")->click();
    EXPECT_EQ(calendarTitle(&view), QStringLiteral("December 2026"));
    EXPECT_FALSE(calendarButton(&view, "calendarNextMonth")->isEnabled());
    // A step back from the end must enable the forward button again, so its state has to be worked
    // out at every step and not just once.
    calendarButton(&view, "calendarPreviousMonth")->click();
    EXPECT_EQ(calendarTitle(&view), QStringLiteral("November 2026"));
    EXPECT_TRUE(calendarButton(&view, "calendarNextMonth")->isEnabled());
}

// Weeks start on Monday, so the blanks are the weekday number of day one less one: 1 March 2026 is
// a Sunday, 7 - 1 = 6 blanks; 1 June 2026 is a Monday, so none.
TEST_F(CommunityAvailabilityCalendarTest, TheGridHasTheWeekdayLettersTheBlanksBeforeDayOneAndOneCellADay)
{
    struct Case {
        const char* what;
        QDate first;
        QDate today;
        int blanks;
        int days;
    };
    // The leap year case starts its window in January and sets today in February, so the grid is
    // that of the window's second month. 1 February 2028 is a Tuesday, which leaves one blank, and
    // the month has 29 cells.
    const Case cases[] = {
        {"a month starting on Sunday", QDate(2026, 3, 1), QDate(2026, 3, 10), 6, 31},
        {"February of a leap year", QDate(2028, 1, 1), QDate(2028, 2, 10), 1, 29},
        {"a month starting on Monday", QDate(2026, 6, 1), QDate(2026, 6, 1), 0, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        time().setNow(QDateTime(c.today, QTime(8, 0)));
        CommunityAvailabilityCalendar view(decodedCalendar(c.first, {{c.first.addDays(2), "booked"}}),
                                           QStringLiteral("el"));
        QStringList letters;
        for (QLabel* letter : view.findChildren<QLabel*>(QStringLiteral("calendarWeekday")))
            letters << letter->text();
        // Joined into one string, the letters are checked for order as well as number, which
        // matters because Τ and Π both occur twice.
        EXPECT_EQ(letters.join(QString()), QStringLiteral("ΔΤΤΠΠΣΚ"));
        EXPECT_EQ(view.findChildren<QWidget*>(QStringLiteral("calendarBlank")).size(), c.blanks);
        EXPECT_EQ(view.findChildren<CommunityCalendarDayCell*>().size(), c.days);
    }
}

TEST_F(CommunityAvailabilityCalendarTest, DaysKeepTheirStatusAcrossASummerTimeChangeAndTodayIsTheLocalDate)
{
    // The zone has to be fixed before toLocalTime() turns the instant into a local date. At UTC
    // the view would open on March and the title check below would fail.
    pinTimeZone();
    // 00:30 on 1 April in Athens is still 31 March in UTC: the view opens on the local month.
    time().setNow(QDateTime::fromString(QStringLiteral("2026-03-31T21:30:00Z"), Qt::ISODate).toLocalTime());
    // Summer time starts in Athens in the night of 29 March 2026.
    CommunityAvailabilityCalendar view(decodedCalendar(QDate(2026, 3, 1),
                                                       {{QDate(2026, 3, 28), "available"},
                                                        {QDate(2026, 3, 29), "booked"},
                                                        {QDate(2026, 3, 30), "off"},
                                                        {QDate(2026, 10, 25), "booked"},
                                                        {QDate(2026, 10, 26), "available"}}),
                                       QStringLiteral("en"));
    EXPECT_EQ(calendarTitle(&view), QStringLiteral("April 2026"));
    // A day without a cell gives None and an empty name. The accessible name in the pairs compared
    // for March therefore also proves that the cell of an unmarked day is there.
    const auto statusOf = [&](int day) {
        for (CommunityCalendarDayCell* cell : view.findChildren<CommunityCalendarDayCell*>()) {
            if (cell->day().day() == day)
                return std::pair{cell->status(), cell->accessibleName()};
        }
        return std::pair{AvailabilityStatus::None, QString()};
    };
    calendarButton(&view, "calendarPreviousMonth")->click();
    // The lookup goes by day number alone, so its answers mean nothing in another month; the test
    // stops here if the step went wrong.
    ASSERT_EQ(calendarTitle(&view), QStringLiteral("March 2026"));
    // Days 28 to 30 have three different statuses and their neighbours 27 and 31 have none, so a
    // shift by one day in either direction shows up in these five checks.
    EXPECT_EQ(statusOf(27), (std::pair{AvailabilityStatus::None, QStringLiteral("27, Not specified")}));
    EXPECT_EQ(statusOf(28), (std::pair{AvailabilityStatus::Available, QStringLiteral("28, Available")}));
    EXPECT_EQ(statusOf(29), (std::pair{AvailabilityStatus::Booked, QStringLiteral("29, Booked")}));
    EXPECT_EQ(statusOf(30), (std::pair{AvailabilityStatus::Off, QStringLiteral("30, Unavailable")}));
    EXPECT_EQ(statusOf(31), (std::pair{AvailabilityStatus::None, QStringLiteral("31, Not specified")}));
    // And where it ends, on 25 October.
    for (int step = 0; step < 7; ++step)
        calendarButton(&view, "calendarNextMonth")->click();
    // Seven steps from month 3 reach month 10, which is still inside the window that starts on 1
    // March 2026.
    ASSERT_EQ(calendarTitle(&view), QStringLiteral("October 2026"));
    EXPECT_EQ(statusOf(24).first, AvailabilityStatus::None);
    EXPECT_EQ(statusOf(25).first, AvailabilityStatus::Booked);
    EXPECT_EQ(statusOf(26).first, AvailabilityStatus::Available);
}

namespace {

// The board in jobs mode over a plain root page, its community function answering the posts
// the test gives.
class CommunityWorkProfileSheetTest : public test::ScreenTest<test::DriveBackupFixture> {
protected:
    // The tests pop the board they open, so a root page has to lie beneath it first.
    void SetUp() override
    {
        ScreenTest::SetUp();
        test::showCommunityRoot();
    }
    // Undoes SetUp in reverse: the pages go while the base fixture still stands. It also clears up
    // after a test that stopped at a failed assertion with its sheet still open.
    void TearDown() override
    {
        closeScreens();
        test::resetCommunityPages();
        ScreenTest::TearDown();
    }

    // Scripts the function, opens the board and waits until it is ready to be pressed. It can be
    // called again in the same test once the earlier board has been popped; the new posts then
    // replace the old script.
    MarineCommunityScreen* openSeekingWork(Json posts)
    {
        // The script must be in place before the route is pushed, since the board starts loading
        // when it opens. The posts are captured by value because the function is also called after
        // this method has returned.
        server().service().functions().replaceForTesting("marineCommunity", [posts](const cloud::CallContext& call) {
            const std::string op = call.data.value("op", "");
            if (op == "list")
                return Json{{"posts", posts}};
            if (op == "notifications")
                return Json{{"events", Json::array()}};
            // An operation not foreseen here, or a call with no "op" at all, fails with an error
            // and does not pass for an empty answer.
            throw cloud::CallableError(cloud::CallableStatus::Internal, "Not scripted.");
        });
        launcher.install(channels());
        MarineCommunityArguments arguments;
        arguments.showList = true;
        arguments.jobsMode = true;
        arguments.seekingWork = true;
        RootNavigator::instance().pushNamed(QLatin1String(routes::kMarineCommunity), arguments.toMap());
        auto* screen = qobject_cast<MarineCommunityScreen*>(RootNavigator::instance().currentPage());
        EXPECT_TRUE(screen);
        // The end of the loads does not mean that the cards are built, so a shown button is waited
        // for too. At least one post given must therefore lead to a card with that button near the
        // top of the board.
        EXPECT_TRUE(test::waitUntil([&] {
            QCoreApplication::processEvents();
            return !screen->model().loadingPosts() && !screen->model().loadingDrafts()
                && !screen->model().syncingDrafts() && !shown<QPushButton>(screen, "viewProfileButton").isEmpty();
        }));
        return screen;
    }
    // Presses "View profile" on the card of that title, scrolling down the board until its card
    // is built; the sheet it opened.
    static CommunityWorkProfileSheet* viewProfile(MarineCommunityScreen* screen, const QString& title)
    {
        QScrollBar* bar = screen->findChild<QScrollArea*>(QStringLiteral("boardScroll"))->verticalScrollBar();
        for (;;) {
            for (CommunityPostCard* card : shown<CommunityPostCard>(screen, "postCard")) {
                // The card must show exactly one title and it must be this one; a card with no
                // title or with several is passed over.
                if (texts(card, "postTitle") != QStringList{title})
                    continue;
                const QList<QPushButton*> buttons = shown<QPushButton>(card, "viewProfileButton");
                // A matching card with no button, or with more than one, ends the search with
                // null, which the callers assert on.
                if (buttons.size() != 1)
                    return nullptr;
                buttons.front()->click();
                settle();
                // Null as well when nothing opened or when the overlay on top holds something
                // other than the profile sheet.
                ModalOverlay* overlay = ModalOverlay::topmost(screen);
                return overlay ? qobject_cast<CommunityWorkProfileSheet*>(overlay->content()) : nullptr;
            }
            // The search ends when a jump to the bottom no longer moves the bar. Cards built after
            // a jump can lengthen the range, so the maximum is read again in each round; a board
            // with nothing to scroll stays at 0 and gives null after one pass.
            const int before = bar->value();
            // The board's range is known, and the cards below come, once its layout has settled:
            // a slow run may not have laid it out yet.
            settle();
            bar->setValue(bar->maximum());
            settle();
            if (bar->value() == before)
                return nullptr;
        }
    }

    // Being a member of the fixture, it outlives the pages closed in TearDown, and its list of
    // launched addresses grows across the rounds of a test.
    test::FakeUrlLauncher launcher;
};

// The body's opening line has the form of a field, yet the tests expect it neither among the
// sheet's labels nor in its summary. The tags and the ampersand in the author's name give the
// plain text check something to catch.
Json seekingPost(const std::string& id, const std::string& title, const QString& body, const std::string& phone,
                 bool mine)
{
    return Json{{"id", id},
                {"category", "crew"},
                {"specialty", "chef"},
                {"title", title},
                {"body", ("Αγγελία: Αναζητώ εργασία\n" + body).toStdString()},
                {"authorName", "<b>Άννα</b> & Co"},
                {"authorPhone", phone},
                {"isMine", mine}};
}

} // namespace

TEST_F(CommunityWorkProfileSheetTest, ViewProfileOpensTheSheetWithTheFieldsInOrderAndTheContactByThePhonesDigits)
{
    time().setNow(QDateTime(QDate(2026, 12, 19), QTime(10, 0)));
    const QString calendar = calendarLine(QDate(2026, 12, 1), {{QDate(2026, 12, 24), "available"}});
    // The phones decide the contact: the full mobile number leads to WhatsApp, the seven digits of
    // "1234567" only to an expression of interest. The reader's own post has a full number too and
    // still must offer no button.
    const Json posts = Json::array({
        // A repeated label keeps its first place with the later value; a line starting with ": "
        // and a label the body does not know stay in the summary; an empty field is left out.
        seekingPost("chat", "Μάγειρας",
                    QStringLiteral("Περιοχή: Κυκλάδες\nΓλώσσες: Αγγλικά\nΠεριοχή: Ιόνιο: Κέρκυρα\n: όχι ετικέτα\n"
                                   "Ώρες: 8\nΑμοιβή: \n")
                        + calendar + QStringLiteral("\nΜαγειρεύω για 12 άτομα."),
                    "+30 694 123 4567", false),
        seekingPost("interest", "Ναύτης", QStringLiteral("Περιοχή: Σαρωνικός\nΈμπειρος ναύτης"), "1234567", false),
        seekingPost("own", "Δική μου", QStringLiteral("Εμπειρία: 5 χρόνια"), "6941234567", true),
    });
    struct Case {
        const char* language;
        const char* title;
        QStringList labels;
        QStringList values;
        const char* button; // empty: none
        bool calendar;
    };
    // A field is split at its first ": ", so "Περιοχή: Ιόνιο: Κέρκυρα" keeps "Ιόνιο: Κέρκυρα" as
    // its value. Labels come from the post and stay Greek in English; only the summary's heading
    // is translated. The calendar's line appears in neither list, as the calendar widget stands
    // for it.
    const Case cases[] = {
        {"en",
         "Μάγειρας",
         {"Περιοχή", "Γλώσσες", "Professional summary"},
         {"Ιόνιο: Κέρκυρα", "Αγγλικά", ": όχι ετικέτα\nΏρες: 8\nΜαγειρεύω για 12 άτομα."},
         "WhatsApp",
         true},
        {"el",
         "Μάγειρας",
         {"Περιοχή", "Γλώσσες", "Επαγγελματική παρουσίαση"},
         {"Ιόνιο: Κέρκυρα", "Αγγλικά", ": όχι ετικέτα\nΏρες: 8\nΜαγειρεύω για 12 άτομα."},
         "WhatsApp",
         true},
        {"en", "Ναύτης", {"Περιοχή", "Professional summary"}, {"Σαρωνικός", "Έμπειρος ναύτης"}, "Interested", false},
        {"el",
         "Ναύτης",
         {"Περιοχή", "Επαγγελματική παρουσίαση"},
         {"Σαρωνικός", "Έμπειρος ναύτης"},
         "Ενδιαφέρομαι",
         false},
        {"en", "Δική μου", {"Εμπειρία"}, {"5 χρόνια"}, "", false},
    };
    signIn(kOwner);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.title);
        LanguageController::instance().setLanguage(QString::fromLatin1(c.language));
        MarineCommunityScreen* screen = openSeekingWork(posts);
        CommunityWorkProfileSheet* sheet = viewProfile(screen, QString::fromUtf8(c.title));
        ASSERT_TRUE(sheet);
        // The product is cut to a whole number, not rounded: a parent 725 high gives 616.25 and so
        // a sheet of 616.
        EXPECT_EQ(sheet->height(), int(sheet->parentWidget()->height() * 0.85));
        ASSERT_TRUE(shown<QWidget>(sheet, "dragHandle").size() == 1);
        // Another user's name is plain text, never markup.
        EXPECT_EQ(texts(sheet, "workProfileAuthor"), QStringList{"<b>Άννα</b> & Co"});
        // A QLabel left at its default format guesses whether its text is markup, so every label
        // in the sheet has to be set to plain text, including those with values from the post's
        // body. The object name tells which one failed.
        for (QLabel* label : sheet->findChildren<QLabel*>())
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
        // All three posts have the specialty "chef", whatever their title. The comparison goes
        // through std::string because == on two char pointers would compare addresses, not
        // letters.
        EXPECT_EQ(texts(sheet, "workProfileSpecialty"),
                  QStringList{c.language == std::string("el") ? "Μάγειρας" : "Chef"});
        EXPECT_EQ(texts(sheet, "workProfileLabel"), c.labels);
        EXPECT_EQ(texts(sheet, "workProfileValue"), c.values);
        EXPECT_EQ(shown<CommunityAvailabilityCalendar>(sheet, "availabilityCalendar").size(), c.calendar ? 1 : 0);
        EXPECT_EQ(texts(sheet, "workProfileNoCalendar").size(), c.calendar ? 0 : 1);
        const QList<QPushButton*> contact = shown<QPushButton>(sheet, "workProfileContactButton");
        // Looks at the first character: the empty string of the reader's own post means that no
        // contact button may be shown.
        if (*c.button) {
            ASSERT_EQ(contact.size(), 1);
            EXPECT_EQ(contact.front()->text(), QString::fromUtf8(c.button));
            if (c.button == std::string("WhatsApp")) {
                // The chat opens while the sheet stays; where nothing opened it, the copy dialog
                // comes over the sheet.
                launcher.opens = c.language == std::string("en");
                // The launcher keeps the addresses of earlier rounds, so the check is for one more
                // than before, not for a fixed number.
                const qsizetype before = launcher.launched.size();
                contact.front()->click();
                ASSERT_TRUE(test::waitUntil([&] { return launcher.launched.size() == before + 1; }));
                // "+30 694 123 4567" loses its plus sign and blanks but keeps the country code,
                // giving 306941234567.
                EXPECT_EQ(QUrl(launcher.launched.last()).path(), QStringLiteral("/306941234567"));
                // Gives a copy dialog the chance to appear, so that its absence in the case where
                // the chat opened means something.
                QCoreApplication::processEvents();
                ModalOverlay* top = ModalOverlay::topmost(screen);
                ASSERT_TRUE(top);
                if (launcher.opens) {
                    EXPECT_EQ(top->content(), sheet);
                } else {
                    EXPECT_NE(top->content(), sheet);
                    // The dialog's overlay has the same parent as the widget that holds the sheet,
                    // so it lies beside it in the tree and not within the sheet.
                    EXPECT_EQ(top->parentWidget(), sheet->parentWidget()->parentWidget());
                    // Closing the dialog must uncover the same sheet, not close both.
                    ModalOverlay::close(top->content());
                    QCoreApplication::processEvents();
                    EXPECT_EQ(ModalOverlay::topmost(screen)->content(), sheet);
                }
            } else {
                // The confirmation of interest comes over the sheet; cancelling it leaves the sheet.
                contact.front()->click();
                ASSERT_TRUE(test::waitUntil([&] {
                    ModalOverlay* top = ModalOverlay::topmost(screen);
                    return top && top->content()->objectName() == QStringLiteral("interestDialog");
                }));
                test::saveThemeShot(RootNavigator::instance().window(),
                                    QStringLiteral("work_profile_interest_") + QLatin1String(c.language));
                ModalOverlay::topmost(screen)
                    ->content()
                    ->findChild<QPushButton*>(QStringLiteral("interestCancelButton"))
                    ->click();
                ASSERT_TRUE(test::waitUntil([&] { return ModalOverlay::topmost(screen)->content() == sheet; }));
            }
        } else {
            EXPECT_TRUE(contact.isEmpty());
        }
        // Sheet first, then the board, then the deletions still waiting, so that the next round
        // starts from the root page with no widgets of this round left to be found.
        ModalOverlay::close(sheet);
        RootNavigator::instance().pop();
        test::runDeferredDeletes();
    }
}

TEST_F(CommunityWorkProfileSheetTest, TheSheetFollowsTheLanguageAndAThemeSwitchWhileOpenInAWideAndANarrowWindow)
{
    time().setNow(QDateTime(QDate(2026, 12, 19), QTime(10, 0)));
    // Has all three statuses, on days both before and after today's 19th, so the pictures and the
    // colour check cover each kind of marked cell.
    const QString calendar = calendarLine(QDate(2026, 12, 1),
                                          {{QDate(2026, 12, 1), "booked"},
                                           {QDate(2026, 12, 2), "booked"},
                                           {QDate(2026, 12, 21), "available"},
                                           {QDate(2026, 12, 22), "available"},
                                           {QDate(2026, 12, 23), "available"},
                                           {QDate(2026, 12, 24), "off"},
                                           {QDate(2026, 12, 25), "off"}});
    // Ends in a line break, so that the calendar's line or the summary appended below starts a
    // line of its own.
    const QString profile = QStringLiteral(
        "Περιοχή: Κυκλάδες\nΣκάφος: Ιστιοφόρο 14 μ.\nΑπασχόληση: Εποχική\nΕμπειρία: 6 χρόνια\n"
        "Γλώσσες: Αγγλικά, Ιταλικά\nΕπιπλέον περιοχές: Δωδεκάνησα, Σαρωνικός\n");
    const Json posts = Json::array({
        seekingPost("with", "Με ημερολόγιο",
                    profile + calendar + QStringLiteral("\nΜαγειρεύω μεσογειακή κουζίνα για πληρώματα και επισκέπτες."),
                    "6941234567", false),
        seekingPost("without", "Χωρίς ημερολόγιο", profile + QStringLiteral("Ναύτης με δίπλωμα ταχυπλόου."), "", false),
    });
    // The shot name is the stem of three pictures, light, dark and dark scrolled to the end, so it
    // must differ from case to case.
    struct Case {
        const char* shot;
        const char* language;
        const char* title;
        int width;
    };
    const Case cases[] = {
        {"work_profile_calendar_en", "en", "Με ημερολόγιο", 1280},
        {"work_profile_calendar_el", "el", "Με ημερολόγιο", 1280},
        {"work_profile_no_calendar_en", "en", "Χωρίς ημερολόγιο", 1280},
        {"work_profile_no_calendar_el", "el", "Χωρίς ημερολόγιο", 1280},
        {"work_profile_narrow_el", "el", "Με ημερολόγιο", 380},
    };
    signIn(kOwner);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shot);
        // The size is set before the board opens, so the sheet is laid out for this width from the
        // start.
        RootNavigator::instance().resize(c.width, 720);
        LanguageController::instance().setLanguage(QString::fromLatin1(c.language));
        // The round before ended in the dark theme. Going back to light before the sheet is opened
        // makes the later switch a real change under an open sheet.
        test::switchTheme(ThemeMode::Light);
        MarineCommunityScreen* screen = openSeekingWork(posts);
        CommunityWorkProfileSheet* sheet = viewProfile(screen, QString::fromUtf8(c.title));
        ASSERT_TRUE(sheet);
        QCoreApplication::processEvents();
        // Nothing runs wider than the sheet.
        EXPECT_LE(sheet->width(), c.width);
        for (QWidget* widget : shown<QWidget>(sheet, "workProfileBody"))
            EXPECT_LE(widget->width(), sheet->width());
        test::saveThemeShot(RootNavigator::instance().window(), QString::fromLatin1(c.shot) + QStringLiteral("_light"));
        test::switchTheme(ThemeMode::Dark);
        // Looks for light colours that the open sheet kept through the switch; those found are
        // printed one to a line when the check fails.
        EXPECT_TRUE(test::lightColoursShown(sheet).isEmpty())
            << test::lightColoursShown(sheet).join(QLatin1Char('\n')).toStdString();
        test::saveThemeShot(RootNavigator::instance().window(), QString::fromLatin1(c.shot) + QStringLiteral("_dark"));
        auto* scroll = sheet->findChild<QScrollArea*>(QStringLiteral("workProfileScroll"));
        // Brings the lower part of the profile into view for the last picture, as the sheet may be
        // too short to show it all at once.
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        test::saveThemeShot(RootNavigator::instance().window(),
                            QString::fromLatin1(c.shot) + QStringLiteral("_dark_end"));
        ModalOverlay::close(sheet);
        RootNavigator::instance().pop();
        test::runDeferredDeletes();
    }
}

TEST_F(CommunityWorkProfileSheetTest, PullingTheHandleFarEnoughDownClosesTheSheet)
{
    signIn(kOwner);
    MarineCommunityScreen* screen = openSeekingWork(
        Json::array({seekingPost("one", "Ναύτης", QStringLiteral("Περιοχή: Σαρωνικός"), "", false)}));
    CommunityWorkProfileSheet* sheet = viewProfile(screen, QStringLiteral("Ναύτης"));
    ASSERT_TRUE(sheet);
    QWidget* handle = sheet->findChild<QWidget*>(QStringLiteral("dragHandle"));
    // Plays a whole drag by sending the events straight to the handle, so no real pointer is
    // needed. The button states follow Qt's rules: a move names no button but has the left one
    // held, and a release names the left one with none held any more.
    const auto pull = [&](int by) {
        const QPointF start(handle->width() / 2.0, 10);
        QMouseEvent press(QEvent::MouseButtonPress, start, handle->mapToGlobal(start), Qt::LeftButton, Qt::LeftButton,
                          {});
        QCoreApplication::sendEvent(handle, &press);
        const QPointF end = start + QPointF(0, by);
        QMouseEvent move(QEvent::MouseMove, end, handle->mapToGlobal(end), Qt::NoButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(handle, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, end, handle->mapToGlobal(end), Qt::LeftButton, Qt::NoButton,
                            {});
        QCoreApplication::sendEvent(handle, &release);
        QCoreApplication::processEvents();
    };
    // A pull of 30 must leave the sheet open and one of 90 must close it, so the limit lies
    // somewhere between. Each pull has its own press and release.
    pull(30);
    ASSERT_TRUE(ModalOverlay::topmost(screen));
    EXPECT_EQ(ModalOverlay::topmost(screen)->content(), sheet);
    pull(90);
    // Asks only whether an overlay is left and does not touch the sheet's pointer, since the sheet
    // may be deleted by now.
    EXPECT_FALSE(ModalOverlay::topmost(screen));
}
