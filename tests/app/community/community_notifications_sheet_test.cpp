/*
 * Drives the notifications sheet through the board page against a test server: a click on the bell
 * loads the events and shows the sheet, and a tap on a row marks its event read and then opens
 * what it is about. Events are mostly written straight into the server's store, and results are
 * read from the bell's count, the current page, the topmost overlay and the requests sent. Loads
 * and replies arrive through the event loop, so the tests wait for one step before they check the
 * next. A page opened by a tap is closed before the bell is used again.
 */
#include "app/community/community_bell.h"
#include "app/community/community_notifications_sheet.h"
#include "app/community/marine_community_service.h"
#include "app/ui/list_tile.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/theme_controller.h"
#include "tests/app/community/community_screens_fixture.h"
#include "tests/support/community_seed.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <optional>

using namespace pelorin;

namespace {

using cloud::Json;

// One community_events record as a test writes it. Its place in the list stands for its age, so it
// has no time field.
struct SeededEvent {
    const char* id;
    const char* type;
    const char* postId; // nullptr: none
    const char* postTitle;
    bool read;
};

// Adds to the screens fixture what the sheet needs: events in the store, and ways to find the
// sheet, its rows and the bell's count. The finders look widgets up anew on each call, so the
// fixture keeps no pointer that a closed sheet could leave dangling.
class CommunityNotificationsSheetTest : public test::CommunityScreensFixture {
protected:
    // Events for the account, newest first in the order given.
    void seedEvents(const QString& uid, std::initializer_list<SeededEvent> events)
    {
        // Counts down by one per event: a list of three gets 1000003, 1000002 and 1000001, so the
        // first is the newest. No two events of one call share a time, which keeps their order
        // definite.
        qint64 created = 1'000'000 + qint64(events.size());
        for (const SeededEvent& event : events) {
            const QString postId = event.postId ? QString::fromUtf8(event.postId) : QString();
            // A post named by an event is put on the server as well, so that a tap has a post to
            // open. Two events may name the same post, as e-post and e-message do, and then this
            // runs twice for it.
            if (!postId.isEmpty())
                test::seedPublishedCommunityPost(server(), postId);
            // Writing to the table directly lets a test choose the type, a read flag already set,
            // or an event without a post. A missing post is stored as NULL, not as empty text.
            server().service().store().withDatabase([&](Database& db) {
                db.execute(
                    QStringLiteral(
                        "INSERT INTO community_events (id, recipient_uid, type, post_id, post_title, read, created_ms)"
                        " VALUES (?, ?, ?, ?, ?, ?, ?)"),
                    {QString::fromUtf8(event.id), uid, QString::fromUtf8(event.type),
                     postId.isEmpty() ? SqlValue() : SqlValue(postId), QString::fromUtf8(event.postTitle),
                     qint64(event.read ? 1 : 0), created--});
            });
        }
    }
    static CommunityNotificationsSheet* shownSheet()
    {
        // Pending events run first, so an overlay that is just opening or closing is taken into
        // account. The result is null both when the current page has no overlay and when the
        // topmost one holds something other than this sheet.
        QCoreApplication::processEvents();
        ModalOverlay* overlay = ModalOverlay::topmost(RootNavigator::instance().currentPage());
        return overlay ? qobject_cast<CommunityNotificationsSheet*>(overlay->content()) : nullptr;
    }
    static CommunityNotificationsSheet* openSheet(MarineCommunityScreen* board)
    {
        QTest::mouseClick(child<CommunityBell>(board, "communityBell"), Qt::LeftButton);
        CommunityNotificationsSheet* sheet = nullptr;
        // A fatal assertion cannot be used in a function that returns a value. A timeout therefore
        // records a failure and returns null, and callers must assert on the pointer before using
        // it.
        EXPECT_TRUE(test::waitUntil([&] { return (sheet = shownSheet()) != nullptr; }));
        return sheet;
    }
    static std::vector<ListTile*> rows(CommunityNotificationsSheet* sheet)
    {
        QCoreApplication::processEvents();
        std::vector<ListTile*> shown;
        for (ListTile* tile : sheet->findChildren<ListTile*>(QStringLiteral("notificationRow"))) {
            // Asks whether the row is hidden within the sheet, whatever the state of the window,
            // so a hidden row is not counted. The result keeps the order of findChildren, which
            // the tests rely on when they pick a row by index.
            if (tile->isVisibleTo(sheet))
                shown.push_back(tile);
        }
        return shown;
    }
    static int bellCount(MarineCommunityScreen* board) { return child<CommunityBell>(board, "communityBell")->count(); }
};

} // namespace

// Seven events are stored, six are shown and four of those are unread: e-job, e-post, e-int-new
// and e-none. The message event is unread too, yet it must appear neither in the rows nor in the
// bell's count.
TEST_F(CommunityNotificationsSheetTest, EachEventShowsItsRowAndATapMarksItReadThenOpensWhatItIsAbout)
{
    const QString uid = signIn(kOwner).user->uid;
    seedEvents(uid,
               {{"e-job", "newJob", "job-1", "Deckhand <b>wanted</b>", false},
                {"e-cand", "newCandidate", "cand-1", "Μάγειρας διαθέσιμος", true},
                {"e-post", "newListing", "post-1", "Θέση στη Σύρο", false},
                {"e-int-new", "interest", "mine-1", "Δική μου", false},
                {"e-int-read", "interest", "mine-2", "Δική μου", true},
                {"e-none", "newListing", nullptr, "", false},
                {"e-message", "message", "post-1", "Μήνυμα", false}});
    MarineCommunityScreen* board = openBoard();
    ASSERT_TRUE(test::waitUntil([&] { return bellCount(board) == 4; }));
    EXPECT_EQ(child<CommunityBell>(board, "communityBell")->cursor().shape(), Qt::PointingHandCursor);

    CommunityNotificationsSheet* sheet = openSheet(board);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(shownTexts(sheet, "notificationsTitle"), QStringList{"Community notifications"});
    QList<QPair<QString, QString>> shown;
    for (ListTile* row : rows(sheet))
        shown.append({row->title(), row->subtitle()});
    // Another member's message is not the board's; the post titles are kept as sent.
    const QList<QPair<QString, QString>> expected{{"New job listing", "Deckhand <b>wanted</b>"},
                                                  {"New member seeking work", "Μάγειρας διαθέσιμος"},
                                                  {"New community post", "Θέση στη Σύρο"},
                                                  {"New interest", "New"},
                                                  {"New interest", "Read"},
                                                  {"New community post", ""}};
    EXPECT_EQ(shown, expected);
    // Closing with the button must mark nothing, which also lets the tap loop below count its
    // marks from zero.
    QTest::mouseClick(child<QPushButton>(sheet, "notificationsCloseButton"), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([] { return shownSheet() == nullptr; }));
    EXPECT_TRUE(sent("markNotificationRead").empty());

    struct Tap {
        int row;
        const char* eventId;
        std::optional<MarineCommunityArguments> opens;
        int unreadAfter;
    };
    // The row numbers index the list checked above, which keeps its order because a read event
    // stays in it. The count goes from 4 to 4, 3, 2 and 1; the one left unread is e-int-new.
    const Tap taps[] = {
        // Already read: marked again all the same.
        {1, "e-cand",
         MarineCommunityArguments::forPublication(QStringLiteral("cand-1"), QStringLiteral("newCandidate")), 4},
        {0, "e-job", MarineCommunityArguments::forPublication(QStringLiteral("job-1"), QStringLiteral("newJob")), 3},
        {2, "e-post", MarineCommunityArguments::forPublication(QStringLiteral("post-1"), QStringLiteral("newListing")),
         2},
        // No post named: marked read and nothing opens.
        {5, "e-none", std::nullopt, 1},
    };
    std::size_t marks = 0;
    for (const Tap& tap : taps) {
        SCOPED_TRACE(tap.eventId);
        // The previous tap closed the sheet, so it is opened again and its rows are looked up
        // afresh.
        sheet = openSheet(board);
        ASSERT_TRUE(sheet);
        QTest::mouseClick(rows(sheet).at(std::size_t(tap.row)), Qt::LeftButton);
        ASSERT_TRUE(test::waitUntil([] { return shownSheet() == nullptr; }));
        // Each tap adds exactly one request, and it must already be sent when the sheet is gone.
        // The tap on e-cand counts too, although that event was read before.
        ASSERT_EQ(sent("markNotificationRead").size(), ++marks);
        EXPECT_EQ(sent("markNotificationRead").back().value("eventId", ""), tap.eventId);
        if (tap.opens) {
            ASSERT_TRUE(test::waitUntil([&] { return RootNavigator::instance().currentPage() != board; }));
            auto* opened = qobject_cast<MarineCommunityScreen*>(RootNavigator::instance().currentPage());
            ASSERT_TRUE(opened);
            // The new page must know both the post and the kind of event that led to it: e-job
            // gives job-1 with newJob.
            EXPECT_EQ(opened->arguments(), *tap.opens);
        }
        ASSERT_TRUE(test::waitUntil([&] { return bellCount(board) == tap.unreadAfter; }));
        // Returns to the board so that the next turn finds its bell on the current page. The tap
        // on e-none never left the board, so there is no page to close.
        if (tap.opens)
            closePage();
        EXPECT_EQ(RootNavigator::instance().currentPage(), board);
    }
}

// Two separate requests fail here, first the load and then the mark. A failed load shows no sheet
// at all, while a failed mark leaves the sheet in place for another try.
TEST_F(CommunityNotificationsSheetTest, FailuresSayTheirTextAndAFailedMarkKeepsTheSheetOpen)
{
    const QString uid = signIn(kOwner).user->uid;
    seedEvents(uid, {{"e-job", "newJob", "job-1", "Deckhand wanted", false}});
    MarineCommunityScreen* board = openBoard();
    // The board's own count uses the same operation as the sheet's load. Waiting for it here keeps
    // it from using up the failure set next, which is meant for the click on the bell.
    ASSERT_TRUE(test::waitUntil([&] { return bellCount(board) == 1; }));
    const std::string host = server().functionsHost().toStdString();

    // The inner quotes are part of the pattern, so it matches the operation's name as a quoted
    // JSON string in the request body.
    server().service().faults().failNext({host, "/marineCommunity", "POST", "\"notifications\""}, 503);
    QTest::mouseClick(child<CommunityBell>(board, "communityBell"), Qt::LeftButton);
    EXPECT_TRUE(messageShown(QStringLiteral("Unable to load notifications.")));
    EXPECT_FALSE(shownSheet());
    TransientBar::find(&RootNavigator::instance())->dismiss();

    CommunityNotificationsSheet* sheet = openSheet(board);
    ASSERT_TRUE(sheet);
    // Fails one request only, so the second tap on the same row goes through without any reset.
    server().service().faults().failNext({host, "/marineCommunity", "POST", "markNotificationRead"}, 503);
    QTest::mouseClick(rows(sheet).at(0), Qt::LeftButton);
    EXPECT_TRUE(messageShown(QStringLiteral("Update failed.")));
    test::saveThemeShot(RootNavigator::instance().window(), QStringLiteral("notifications_sheet_update_failed"));
    // After the failure nothing may have moved: the same sheet object is shown, the board is still
    // the current page and the event still counts as unread.
    EXPECT_EQ(shownSheet(), sheet);
    EXPECT_EQ(RootNavigator::instance().currentPage(), board);
    EXPECT_EQ(bellCount(board), 1);

    // The same row again, now that the server answers.
    QTest::mouseClick(rows(sheet).at(0), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return RootNavigator::instance().currentPage() != board; }));
    closePage();
    ASSERT_TRUE(test::waitUntil([&] { return bellCount(board) == 0; }));
}

// Covers the empty list in Greek, a double tap on the bell, and the recount after closing. The
// recount is visible because an event is added while the sheet is open: the bell can reach 1 only
// by asking the server again.
TEST_F(CommunityNotificationsSheetTest, WithoutEventsItSaysSoAndClosingItCountsTheBellAgain)
{
    const QString uid = signIn(kOwner).user->uid;
    LanguageController::instance().setLanguage(QStringLiteral("el"));
    MarineCommunityScreen* board = openBoard();
    // The board's own count of the unread events may still be on its way; the sheet's load is
    // the one after it. A second tap while the events load opens no second sheet.
    ASSERT_TRUE(test::waitUntil([&] { return !sent("notifications").empty(); }));
    // Taken as a base because the board has already sent a load of its own. Two quick clicks must
    // then add one request, not two, and leave one overlay.
    const std::size_t loads = sent("notifications").size();
    auto* bell = child<CommunityBell>(board, "communityBell");
    QTest::mouseClick(bell, Qt::LeftButton);
    QTest::mouseClick(bell, Qt::LeftButton);
    CommunityNotificationsSheet* sheet = nullptr;
    ASSERT_TRUE(test::waitUntil([&] { return (sheet = shownSheet()) != nullptr; }));
    EXPECT_EQ(RootNavigator::instance().findChildren<ModalOverlay*>().size(), 1);
    EXPECT_EQ(sent("notifications").size(), loads + 1);
    EXPECT_EQ(shownTexts(sheet, "notificationsEmpty"), QStringList{"Δεν υπάρχουν ειδοποιήσεις."});
    EXPECT_TRUE(rows(sheet).empty());
    // The close button must be the only push button, so an empty sheet offers no other action of
    // that kind.
    EXPECT_EQ(sheet->findChildren<QPushButton*>().size(), 1);
    EXPECT_EQ(child<QPushButton>(sheet, "notificationsCloseButton")->text(), QStringLiteral("Κλείσιμο"));
    // An event arrives while the sheet is open; Escape closes it and the bell follows.
    seedEvents(uid, {{"e-late", "newListing", "post-1", "Αργότερα", false}});
    QTest::keyClick(sheet, Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([] { return shownSheet() == nullptr; }));
    EXPECT_TRUE(test::waitUntil([&] { return bellCount(board) == 1; }));
}

// Runs the whole path once per language, each time on a new board, and switches the theme while
// the sheet is open. The events are seeded once and no row is tapped, so both turns see the same
// four rows.
TEST_F(CommunityNotificationsSheetTest, TheSheetFollowsTheLanguageAndAThemeSwitchWhileOpen)
{
    // A moderator's board, so the pictures show the moderation entry beside the bell.
    const QString uid = signIn(kModerator).user->uid;
    seedEvents(
        uid,
        {{"e-job", "newJob", "job-1", "Deckhand wanted for the summer season in the Cyclades, catamaran 45 ft", false},
         {"e-cand", "newCandidate", "cand-1", "Μάγειρας διαθέσιμος", true},
         {"e-post", "newListing", "post-1", "Ψάχνω θέση ελλιμενισμού στη Σύρο", false},
         {"e-int", "interest", "mine-1", "Δική μου", false}});
    const struct {
        const char* shot;
        const char* language;
        const char* title;
        const char* firstRow;
    } cases[] = {
        {"notifications_sheet_en", "en", "Community notifications", "New job listing"},
        {"notifications_sheet_el", "el", "Ειδοποιήσεις κοινότητας", "Νέα θέση εργασίας"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shot);
        LanguageController::instance().setLanguage(QString::fromLatin1(c.language));
        // The turn before ended in the dark theme, so the light one is set again before the board
        // is built.
        test::switchTheme(ThemeMode::Light);
        MarineCommunityScreen* board = openBoard();
        // The moderation entry appears only some time after the board opens, and the pictures need
        // it in place.
        ASSERT_TRUE(test::waitUntil([&] { return child<QToolButton>(board, "moderationButton") != nullptr; }));
        CommunityNotificationsSheet* sheet = openSheet(board);
        ASSERT_TRUE(sheet);
        EXPECT_EQ(shownTexts(sheet, "notificationsTitle"), QStringList{QString::fromUtf8(c.title)});
        ASSERT_EQ(rows(sheet).size(), 4u);
        EXPECT_EQ(rows(sheet).front()->title(), QString::fromUtf8(c.firstRow));
        // No row is cut short of its wrapped lines.
        for (ListTile* row : rows(sheet))
            EXPECT_GE(row->height(), row->heightForWidth(row->width())) << row->subtitle().toStdString();
        test::saveThemeShot(RootNavigator::instance().window(), QString::fromLatin1(c.shot) + QStringLiteral("_light"));
        test::switchTheme(ThemeMode::Dark);
        // Widgets given up during the switch may still wait for deletion. They are cleared first
        // so that the search for leftover light colours looks at the current ones.
        test::runDeferredDeletes();
        EXPECT_TRUE(test::lightColoursShown(sheet).isEmpty())
            << test::lightColoursShown(sheet).join(QLatin1Char('\n')).toStdString();
        ASSERT_EQ(rows(sheet).size(), 4u);
        test::saveThemeShot(RootNavigator::instance().window(), QString::fromLatin1(c.shot) + QStringLiteral("_dark"));
        // The spy is set up just before closing, so changes from the board's opening are not
        // counted. Closing must bring exactly one recount, and waiting for it means the page is
        // not closed while that is still under way.
        QSignalSpy counted(&board->model(), &CommunityBoardModel::unreadChanged);
        QTest::mouseClick(child<QPushButton>(sheet, "notificationsCloseButton"), Qt::LeftButton);
        ASSERT_TRUE(test::waitUntil([&] { return shownSheet() == nullptr && counted.count() == 1; }));
        closePage();
    }
}

// Here the event is not seeded: it comes about because a second account registers interest in the
// first one's post. The tap must then show the members dialog over the board instead of opening a
// new page.
TEST_F(CommunityNotificationsSheetTest, AnInterestRowOpensTheMembersInterestedInTheUsersPost)
{
    const QString aUid = signIn(QStringLiteral("a@example.com")).user->uid;
    const QString post = QString::fromStdString(
        publishAs(aUid, QStringLiteral("a@example.com"), "Ζητείται ναύτης", "Για τη σεζόν"));
    signIn(QStringLiteral("b@example.com"));
    JsonValue contact = JsonValue::object();
    contact.insert(QStringLiteral("name"), QStringLiteral("Βασίλης"));
    contact.insert(QStringLiteral("phone"), QStringLiteral("+306912345678"));
    // Sent as the second account, which is signed in at this point. The result is awaited so that
    // the interest is stored before the owner signs back in and opens the board.
    test::taskResult(MarineCommunityService::instance().interestWithContact(post, contact));

    signIn(QStringLiteral("a@example.com"));
    MarineCommunityScreen* board = openBoard();
    ASSERT_TRUE(test::waitUntil([&] { return bellCount(board) == 1; }));
    CommunityNotificationsSheet* sheet = openSheet(board);
    ASSERT_TRUE(sheet);
    ASSERT_EQ(rows(sheet).size(), 1u);
    EXPECT_EQ(rows(sheet).front()->title(), QStringLiteral("New interest"));
    EXPECT_EQ(rows(sheet).front()->subtitle(), QStringLiteral("New"));
    QTest::mouseClick(rows(sheet).front(), Qt::LeftButton);

    QWidget* members = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        QCoreApplication::processEvents();
        ModalOverlay* overlay = ModalOverlay::topmost(board);
        // The topmost overlay may be missing or may still be the sheet on its way out, so the
        // content is accepted only under the dialog's own object name.
        members = overlay && overlay->content()->objectName() == QLatin1String("interestMembersDialog")
            ? overlay->content()
            : nullptr;
        return members != nullptr;
    }));
    ASSERT_EQ(sent("markNotificationRead").size(), 1u);
    // The dialog must ask once, and for the post named in the event, which is the one published
    // above.
    EXPECT_EQ(sent("listInterests").size(), 1u);
    EXPECT_EQ(sent("listInterests").front().value("postId", ""), post.toStdString());
    std::vector<ListTile*> listed;
    for (ListTile* row : members->findChildren<ListTile*>(QStringLiteral("interestMemberRow")))
        listed.push_back(row);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed.front()->title(), QStringLiteral("Βασίλης"));
    EXPECT_TRUE(test::waitUntil([&] { return bellCount(board) == 0; }));
    ModalOverlay::close(members);
}

// The sheet holds rows loaded for the first account while a second one is signed in. A tap must
// then close the sheet without sending the mark or opening the post, so one account never acts on
// another's event.
TEST_F(CommunityNotificationsSheetTest, ARowTappedAfterAnotherAccountSignedInMarksNothing)
{
    const QString uid = signIn(kOwner).user->uid;
    seedEvents(uid, {{"e-job", "newJob", "job-1", "Deckhand wanted", false}});
    MarineCommunityScreen* board = openBoard();
    CommunityNotificationsSheet* sheet = openSheet(board);
    ASSERT_TRUE(sheet);
    signIn(QStringLiteral("bob@example.com"));
    QTest::mouseClick(rows(sheet).at(0), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([] { return shownSheet() == nullptr; }));
    // Gives a late request or page a chance to appear; without these turns of the event loop the
    // two checks below could pass too early.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(sent("markNotificationRead").empty());
    EXPECT_EQ(RootNavigator::instance().currentPage(), board);
    // Signs the first account in again and asks the server itself, so the event is shown to be
    // unread in the store and not just on the screen.
    signIn(kOwner);
    EXPECT_EQ(callAs(uid, kOwner, Json{{"op", "notifications"}}).at("events").at(0).at("read"), false);
}
