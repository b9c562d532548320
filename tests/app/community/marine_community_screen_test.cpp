/*
 * Drives the community board screen from outside, through its buttons, chips, scroll bar and
 * model, and checks what its labels, cards, bell and message bar then show. A test signs in, sets
 * up what the community function will answer or publishes through the real one, opens the board by
 * its route and waits for it to settle before looking. Scripted answers sit in queues guarded by a
 * mutex, and an answer can be held back so that two requests overlap in a known order. The helpers
 * above the fixture run the event loop until the card list is stable and check how many cards were
 * built for the visible window. The later tests also cover drafts and their Drive sync, the path
 * from a notification to a post, and the look in both languages and themes.
 */
#include "app/account/cloud_authentication.h"
#include "app/account/current_user.h"
#include "app/community/community_avatars.h"
#include "app/community/community_bell.h"
#include "app/community/community_board_model.h"
#include "app/community/community_hub_tile.h"
#include "app/community/community_hub_view.h"
#include "app/community/community_post_card.h"
#include "app/community/community_route_names.h"
#include "app/community/community_routes.h"
#include "app/community/listing_draft_storage.h"
#include "app/community/marine_community_service.h"
#include "app/community/marine_community_screen.h"
#include "app/core/language_controller.h"
#include "app/core/preference_keys.h"
#include "app/core/preferences.h"
#include "app/dashboard/notification_settings_screen.h"
#include "app/ui/dialogs.h"
#include "app/ui/list_tile.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/root_navigator.h"
#include "app/ui/route_names.h"
#include "app/ui/section_table.h"
#include "app/ui/transient_bar.h"
#include "app/ui/viewport_column.h"
#include "cloud/callable_error.h"
#include "cloud/functions/community_moderation.h"
#include "cloud/standins/drive_standin.h"
#include "tests/app/backup/drive_backup_fixture.h"
#include "tests/app/community/community_pages.h"
#include "tests/app/ui/theme_switch_check.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/support/scripted_function.h"
#include "tests/support/screen_test.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <set>
#include <tuple>

using namespace pelorin;

namespace {

using cloud::Json;

// A body as a seeking-work post carries it: labelled lines first, free text last. The tests rely
// on the area line giving "Κυκλάδες" on the card and on the line with the public days staying out
// of sight.
constexpr const char* kSeekingBody
    = "Αγγελία: Αναζητώ εργασία\nΠεριοχή: Κυκλάδες\nΔημόσιες διαθέσιμες ημέρες: 2026-12-20:AAAA\nΜάγειρας με εμπειρία";

// Builds one post as the list answer carries it, written by somebody else. Only the category
// "crew" gets a specialty, "chef", which the jobs cards show as "Chef". Tests that need another
// shape change the returned object, for instance by setting isMine or erasing authorName.
Json boardPostJson(const std::string& id, const std::string& category, const std::string& title,
                   const std::string& body = "")
{
    return Json{{"id", id},       {"category", category}, {"specialty", category == "crew" ? "chef" : ""},
                {"title", title}, {"body", body},         {"authorName", "Άννα"},
                {"isMine", false}};
}

// The board's loop run until the list stops changing: the layout requests, a scroll bar that
// comes or goes, the cards built for them and the old sections' deletion.
void settleBoard(QWidget* screen)
{
    // What counts as a change: the number of cards built, the size of the scrolled content and the
    // scroll position. The column is looked up anew on each call because a refresh or a filter may
    // replace it, and -1 stands for a board without one. The scroll area itself must exist.
    const auto shape = [screen] {
        auto* column = screen->findChild<ViewportColumn*>(QStringLiteral("cardColumn"));
        auto* scroll = screen->findChild<QScrollArea*>(QStringLiteral("boardScroll"));
        return std::tuple{column ? column->built() : -1, scroll->widget()->size(),
                          scroll->verticalScrollBar()->value()};
    };
    // Ends after the first pass that leaves the shape as it was, so at least one pass is made. If
    // the built count goes from 6 to 9 in the first pass and stays 9 in the second, the second one
    // returns. There is no limit on the passes.
    for (auto last = shape();;) {
        QCoreApplication::processEvents();
        // A plain processEvents() leaves deleteLater() requests waiting here, so they are sent by
        // hand. The pass after it handles what the deletions themselves post, such as new layout
        // requests.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        const auto next = shape();
        if (next == last)
            return;
        last = next;
    }
}

// Relies on the cards being direct children of the column, and returns them in child order, which
// the callers take for the order on the board.
QList<CommunityPostCard*> builtCards(const ViewportColumn* column)
{
    return column->findChildren<CommunityPostCard*>(Qt::FindDirectChildrenOnly);
}

// Just the cards the view needs: they fill the view unless none is left to build, and the
// last of them starts within the view and its margin of a quarter view (and one gap).
void expectBuiltForView(const ViewportColumn* column, const QScrollArea* scroll)
{
    const QWidget* viewport = scroll->viewport();
    const QList<CommunityPostCard*> cards = builtCards(column);
    // An ASSERT in this helper leaves just the helper, and the calling test runs on with the
    // failure recorded. The check that the list is not empty also protects the back() call below.
    ASSERT_EQ(cards.size(), column->built());
    ASSERT_FALSE(cards.isEmpty());
    // With a view 600 high the reach is 600 + 150 = 750, so together with the gap of 10 the last
    // card may start at 760 at the lowest. One that starts further down was built too early.
    const int reach = viewport->height() + viewport->height() / 4;
    EXPECT_LE(cards.back()->mapTo(viewport, QPoint(0, 0)).y(), reach + 10) << column->built() << " cards built";
    // While cards are left to build, the column's lower edge must lie at or below the view's, or
    // the user would see an empty strip. Once all are built a short column may end higher, so
    // nothing is checked then.
    if (column->built() < column->count()) {
        EXPECT_GE(column->mapTo(viewport, QPoint(0, column->height())).y(), viewport->height())
            << column->built() << " cards built";
    }
}

// The card of each tab stop in the window's focus chain from the first card on (-1 for a stop
// outside the cards), up to the first card again.
std::vector<int> cardTabStops(const ViewportColumn* column)
{
    // Needs at least one built card, since the walk starts from the front one. Two cards with two
    // stops each, followed by one button elsewhere in the window, give 0, 0, 1, 1, -1.
    const QList<CommunityPostCard*> cards = builtCards(column);
    std::vector<int> stops;
    QWidget* start = cards.front();
    QWidget* widget = start;
    // The focus chain is a ring, so following it from the first card leads back there and ends the
    // loop. Testing at the bottom lets the first card itself be looked at before the comparison.
    do {
        // A bit test rather than a comparison, because policies such as StrongFocus contain the
        // TabFocus bit along with others.
        if (widget->focusPolicy() & Qt::TabFocus) {
            const auto card = std::find_if(cards.begin(), cards.end(),
                                           [widget](QWidget* c) { return c == widget || c->isAncestorOf(widget); });
            stops.push_back(card == cards.end() ? -1 : int(card - cards.begin()));
        }
        widget = widget->nextInFocusChain();
    } while (widget != start);
    return stops;
}

// Ids and titles count from zero: 60 posts run from "Αγγελία 0" to "Αγγελία 59". The number makes
// each title unique, which the order check and the keyword search depend on.
Json numberedPosts(int count, const std::string& category, const std::string& body)
{
    Json posts = Json::array();
    for (int index = 0; index < count; ++index)
        posts.push_back(boardPostJson(QStringLiteral("p%1").arg(index).toStdString(), category,
                                      QStringLiteral("Αγγελία %1").arg(index).toStdString(), body));
    return posts;
}

// The board opened by its route over a plain root page, against pelorin-cloud's community
// function unless a test scripts one; the drive stand-in keeps the drafts' snapshot.
class MarineCommunityScreenTest : public test::ScreenTest<test::DriveBackupFixture> {
protected:
    cloud::StandinSettings standinSettings() const override
    {
        cloud::StandinSettings settings;
        // Makes this address a moderator by configuration alone, without any claim on the account.
        // The moderation test uses it as its positive case.
        settings.moderatorEmails = {QStringLiteral("moderator@example.com")};
        return settings;
    }
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The root page lies under whatever a test opens, so a pop() from the board has a page to
        // return to.
        test::showCommunityRoot();
    }
    void TearDown() override
    {
        // Comes first because a held answer waits without a time limit: a test that failed before
        // its own release would otherwise leave the handler blocked while the screens and the
        // server go down.
        releaseLists();
        closeScreens();
        test::resetCommunityPages();
        ScreenTest::TearDown();
    }

    // The arguments travel as the route's map, so each opening also exercises their conversion
    // there and back. Returns null, with a failure recorded, when the route put some other kind of
    // page on top.
    MarineCommunityScreen* open(const MarineCommunityArguments& arguments, bool settle = true)
    {
        RootNavigator::instance().pushNamed(QLatin1String(routes::kMarineCommunity), arguments.toMap());
        auto* screen = qobject_cast<MarineCommunityScreen*>(RootNavigator::instance().currentPage());
        EXPECT_TRUE(screen);
        if (screen && settle) {
            EXPECT_TRUE(test::boardSettled(screen));
        }
        return screen;
    }
    // Gives the texts of the visible labels of that name in the order of the widget tree, so
    // comparing with a list also checks the order of the cards. The loop runs first because a
    // rebuilt section shows its widgets one pass later.
    static QStringList shownTexts(QWidget* root, const char* name)
    {
        QCoreApplication::processEvents();
        QStringList texts;
        for (QLabel* label : root->findChildren<QLabel*>(QString::fromLatin1(name))) {
            // Visibility is judged relative to root, which leaves out the hidden labels of a
            // replaced section that still wait for deletion.
            if (label->isVisibleTo(root))
                texts << label->text();
        }
        return texts;
    }
    // The shown widget of that name: a rebuilt section's old widgets wait hidden for deletion.
    template <typename T> static T* child(QWidget* root, const char* name)
    {
        // A rebuilt section's widgets are shown on the next pass of the loop.
        QCoreApplication::processEvents();
        for (T* widget : root->findChildren<T*>(QString::fromLatin1(name))) {
            if (widget->isVisibleTo(root))
                return widget;
        }
        // Null means that no such widget is shown at the moment, and many tests use the result as
        // a plain yes or no.
        return nullptr;
    }
    static bool messageShown(const QString& text)
    {
        return test::waitUntil([&] { return TransientBar::visibleText(&RootNavigator::instance()) == text; });
    }

    // The community function in process, as the account uid calls it.
    Json callAs(const QString& uid, const QString& email, Json data)
    {
        // Calls the registered handler directly, so the app's own signed-in account plays no part
        // and a test can act for one member while another has the board open. The function must be
        // registered, as the result of find() is used unchecked.
        const std::optional<cloud::RegisteredFunction> function = server().service().functions().find(
            "marineCommunity");
        cloud::VerifiedCaller caller;
        caller.uid = uid;
        caller.email = email;
        caller.emailVerified = true;
        return function->handler(cloud::CallContext{"marineCommunity", caller, std::move(data)});
    }
    // Publishes through the real function and returns the new post's id. An answer without an id
    // makes at() throw, so a refused publication cannot pass unnoticed. The test clock moves on by
    // 61 seconds with each call.
    std::string publishAs(const QString& uid, const QString& email, const std::string& category,
                          const std::string& title, const std::string& body)
    {
        // One publication a minute per author.
        time().advance(std::chrono::seconds(61));
        // The request id is numbered from a counter, "request-1", then "request-2", so two
        // publications in one test are not taken for the same request sent twice.
        const Json answer = callAs(uid, email,
                                   Json{{"op", "publish"},
                                        {"category", category},
                                        {"specialty", category == "crew" ? "chef" : ""},
                                        {"title", title},
                                        {"body", body},
                                        {"requestId", "request-" + std::to_string(++m_requests)}});
        return answer.at("id").get<std::string>();
    }

    // A community function whose list answers the test writes, each held back until released
    // when asked; notifications answer the events given.
    struct ScriptedList {
        // One scripted answer, written in the tests as {posts, held, fails}: {Json::array(),
        // false, true} fails at once. With both flags set a list call waits first and then fails.
        // For notifications the posts field carries the events, and fails is not looked at.
        Json posts;
        bool held = false;
        bool fails = false;
    };
    // May be called again within a test, as the language loops do: the list queue and the standing
    // events are replaced. The call counters and the release flag are not reset, so after
    // releaseLists() a list marked as held is answered at once.
    void scriptBoard(std::deque<ScriptedList> lists, Json events = Json::array())
    {
        {
            std::lock_guard lock(m_mutex);
            m_lists = std::move(lists);
            m_events = std::move(events);
        }
        server().service().functions().replaceForTesting("marineCommunity", [this](const cloud::CallContext& call) {
            const std::string op = call.data.value("op", "");
            if (op == "notifications") {
                std::unique_lock lock(m_mutex);
                // Counted before any wait, so a test can tell that a held call has arrived while
                // its answer is still outstanding.
                ++m_eventCalls;
                // Without a queue from scriptEvents() the standing events answer as often as they
                // are asked for, so the bell's own requests need no scripting.
                if (m_eventAnswers.empty())
                    return Json{{"events", m_events}};
                // The answer is copied and taken off the queue before the wait. The wait gives up
                // the mutex, so a second call can come in meanwhile and receive the next answer,
                // which is how the overlap tests get a later request to finish first.
                const ScriptedList next = m_eventAnswers.front();
                m_eventAnswers.pop_front();
                if (next.held)
                    m_released.wait(lock, [this] { return m_releaseHeld; });
                return Json{{"events", next.posts}};
            }
            if (op != "list")
                throw cloud::CallableError(cloud::CallableStatus::Internal, "Not scripted.");
            std::unique_lock lock(m_mutex);
            // List answers are used up one per call, and a call too many fails like a server
            // error. An unexpected extra request therefore shows on the board as a failed load.
            if (m_lists.empty())
                throw cloud::CallableError(cloud::CallableStatus::Internal, "Nothing scripted.");
            const ScriptedList next = m_lists.front();
            m_lists.pop_front();
            // Only calls that found a scripted answer are counted. The count rises before the wait
            // below, so listCalls() can report a request whose answer is still held.
            ++m_listCalls;
            m_released.notify_all();
            // The wait tests the flag itself, so a release that came earlier lets the call
            // straight through and a stray wake-up does not.
            if (next.held)
                m_released.wait(lock, [this] { return m_releaseHeld; });
            if (next.fails)
                throw cloud::CallableError(cloud::CallableStatus::Unavailable, "Down.");
            return Json{{"posts", next.posts}};
        });
    }
    // Each later notifications call answers the next of these events, held back when asked.
    // eventCalls() counts every notifications call.
    void scriptEvents(std::deque<ScriptedList> answers)
    {
        // Best called after the board's first count has reached the server. Before that, the
        // opening request would take the first of these answers and shift the rest by one.
        std::lock_guard lock(m_mutex);
        m_eventAnswers = std::move(answers);
    }
    int eventCalls()
    {
        // The lock is needed because the handler runs on another thread: it can sit in a wait
        // while the test goes on.
        std::lock_guard lock(m_mutex);
        return m_eventCalls;
    }
    int listCalls()
    {
        std::lock_guard lock(m_mutex);
        return m_listCalls;
    }
    // Releases the held calls together, and for the rest of the test. Calling it again does no
    // harm, so TearDown does so whether or not the test already has.
    void releaseLists()
    {
        std::lock_guard lock(m_mutex);
        m_releaseHeld = true;
        m_released.notify_all();
    }

    // Guards the queues, the standing events, both counters and the release flag, which the test
    // and the handler share. m_requests is outside it, since only publishAs() touches it.
    std::mutex m_mutex;
    std::condition_variable m_released;
    std::deque<ScriptedList> m_lists;
    Json m_events = Json::array();
    int m_listCalls = 0;
    std::deque<ScriptedList> m_eventAnswers;
    int m_eventCalls = 0;
    int m_requests = 0;
    bool m_releaseHeld = false;
};

} // namespace

TEST_F(MarineCommunityScreenTest, OfTwoOverlappingRefreshesTheLaterStartedListIsShownEvenWhenItEndsFirst)
{
    signIn(kOwner);
    // In order: the answer to the opening, the held one for the first refresh and the quick one
    // for the second. "Παλιά" stands only in the held list, so seeing it would prove that the
    // stale answer won.
    scriptBoard(
        {{Json::array({boardPostJson("p0", "discussion", "Πρώτη")})},
         {Json::array({boardPostJson("old", "discussion", "Παλιά")}), true},
         {Json::array({boardPostJson("new", "discussion", "Νέα"), boardPostJson("p0", "discussion", "Πρώτη")})}});
    MarineCommunityScreen* screen = open(test::boardList());
    ASSERT_EQ(shownTexts(screen, "postTitle"), QStringList{"Πρώτη"});

    // The first refresh waits on the server; the second starts after it and answers at once.
    auto first = test::startTask(screen->model().refreshPosts());
    // Waits until the first refresh has taken the held answer. Starting the second one earlier
    // could let it take that answer instead, and the two roles would be swapped.
    ASSERT_TRUE(test::waitUntil([&] { return listCalls() == 2; }));
    auto second = test::startTask(screen->model().refreshPosts());
    ASSERT_TRUE(test::waitUntil([&] { return second->done; }));
    EXPECT_EQ(shownTexts(screen, "postTitle"), (QStringList{"Νέα", "Πρώτη"}));
    releaseLists();
    ASSERT_TRUE(test::waitUntil([&] { return first->done; }));
    // Gives a late rebuild the chance to happen before the titles are read again. The loading
    // state must be over as well, although the answer that came last was dropped.
    QCoreApplication::processEvents();
    EXPECT_EQ(shownTexts(screen, "postTitle"), (QStringList{"Νέα", "Πρώτη"}));
    EXPECT_FALSE(screen->model().loadingPosts());
}

TEST_F(MarineCommunityScreenTest, OfTwoOverlappingUnreadCountsTheLaterStartedOneStays)
{
    signIn(kOwner);
    const Json unread = Json{{"type", "newListing"}, {"read", false}};
    scriptBoard({{Json::array()}});
    MarineCommunityScreen* screen = open(MarineCommunityArguments{});
    // The start's own count reached the server; its answer, older than both below, is dropped too.
    ASSERT_TRUE(test::waitUntil([&] { return eventCalls() == 1; }));
    // Three unread events for the older request and one for the newer, so the bell tells them
    // apart: a 3 at the end would mean that the late answer had overwritten the 1.
    scriptEvents({{Json::array({unread, unread, unread}), true}, {Json::array({unread})}});
    auto first = test::startTask(screen->model().refreshUnread());
    ASSERT_TRUE(test::waitUntil([&] { return eventCalls() == 2; }));
    auto second = test::startTask(screen->model().refreshUnread());
    ASSERT_TRUE(test::waitUntil([&] { return second->done; }));
    EXPECT_EQ(child<CommunityBell>(screen, "communityBell")->count(), 1);
    releaseLists();
    ASSERT_TRUE(test::waitUntil([&] { return first->done; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(child<CommunityBell>(screen, "communityBell")->count(), 1);
}

TEST_F(MarineCommunityScreenTest, AFailedLoadShowsTheErrorWithTheRefreshButtonAsItsRetry)
{
    signIn(kOwner);
    // One failure, one success and one more failure, used up by the opening and the two clicks on
    // the refresh button.
    scriptBoard({{Json::array(), false, true},
                 {Json::array({boardPostJson("p1", "discussion", "Ένα")})},
                 {Json::array(), false, true}});
    // Set before the opening because the error is compared with its Greek wording.
    LanguageController::instance().setLanguage(QStringLiteral("el"));
    MarineCommunityScreen* screen = open(test::boardList());
    EXPECT_EQ(shownTexts(screen, "postsError"), QStringList{"Δεν ήταν δυνατή η φόρτωση δημοσιεύσεων."});
    EXPECT_FALSE(child<QProgressBar>(screen, "postsProgress"));
    // The saved listings stay usable.
    EXPECT_TRUE(child<QWidget>(screen, "noDraftsCard"));
    EXPECT_TRUE(child<QToolButton>(screen, "syncDraftsButton"));

    child<QToolButton>(screen, "refreshPostsButton")->click();
    ASSERT_TRUE(test::waitUntil([&] { return shownTexts(screen, "postTitle") == QStringList{"Ένα"}; }));
    EXPECT_TRUE(shownTexts(screen, "postsError").isEmpty());

    // A later failure puts the error back although the posts are still held.
    child<QToolButton>(screen, "refreshPostsButton")->click();
    ASSERT_TRUE(test::waitUntil([&] { return !shownTexts(screen, "postsError").isEmpty(); }));
    EXPECT_TRUE(shownTexts(screen, "postTitle").isEmpty());
    // The model still holds the one post from the successful load: an error hides the list without
    // emptying it.
    EXPECT_EQ(screen->model().posts().size(), 1u);
}

TEST_F(MarineCommunityScreenTest, CardsShowTheShortProfileOnlyInJobsModeAndNeverTheAvailabilityLine)
{
    const Json seeking = boardPostJson("s1", "crew", "Μάγειρας διαθέσιμος", kSeekingBody);
    // Two special cases for the general board: an own post without an author name, shown as
    // "Member", and one whose picture has a plain http address, for which no fetch may start.
    Json own = boardPostJson("m1", "discussion", "Δική μου", "Κείμενο");
    own["isMine"] = true;
    own.erase("authorName");
    Json http = boardPostJson("h1", "discussion", "Απλή διεύθυνση", "");
    http["authorPhotoUrl"] = "http://photos.test/a.png";
    signIn(kOwner);
    // The first list answers the jobs board and the second the general board opened after it. The
    // crew post is in both, so its absence from the second screen is due to the filter and not to
    // the data.
    scriptBoard({{Json::array({seeking})}, {Json::array({seeking, own, http})}});
    MarineCommunityScreen* jobs = open(test::boardList(true, true));
    EXPECT_EQ(shownTexts(jobs, "postSpecialty"), QStringList{"Chef"});
    EXPECT_EQ(shownTexts(jobs, "postArea"), QStringList{"Κυκλάδες"});
    // In jobs mode there is no body label at all. On the general board a post with an empty body
    // keeps its label, which is why the later comparison expects an empty string as its second
    // entry.
    EXPECT_TRUE(shownTexts(jobs, "postBody").isEmpty());
    RootNavigator::instance().pop();

    MarineCommunityScreen* board = open(test::boardList());
    // Outside jobs mode the crew post is not listed at all; the other two show their bodies.
    EXPECT_EQ(shownTexts(board, "postTitle"), (QStringList{"Δική μου", "Απλή διεύθυνση"}));
    EXPECT_EQ(shownTexts(board, "postBody"), (QStringList{"Κείμενο", ""}));
    EXPECT_EQ(shownTexts(board, "postAuthor"), (QStringList{"Member", "Άννα"}));
    for (CommunityAvatarView* avatar : board->findChildren<CommunityAvatarView*>())
        EXPECT_FALSE(avatar->showsPicture());
    EXPECT_EQ(board->avatars().fetchesStarted(), 0);
}

TEST_F(MarineCommunityScreenTest, EveryFilterChangeNarrowsThePostsAndTheDraftsAtOnceWithoutAskingTheServer)
{
    const QString uid = signIn(kOwner).user->uid;
    JsonValue draft = JsonValue::object();
    // The first entry is spelled out as a std::pair so that the type of the list can be deduced,
    // after which the others can be plain braces.
    for (const auto& [key, value] : {std::pair{"id", "1766138400000000"},
                                     {"category", "technical"},
                                     {"specialty", ""},
                                     {"title", "Πρόχειρο"},
                                     {"body", ""},
                                     {"updatedAt", ""}})
        draft.insert(QString::fromUtf8(key), QString::fromUtf8(value));
    // Stored before the board opens, so that its first read of the drafts already finds this one.
    test::taskResult(ListingDraftStorage::saveLocal(uid, {}, {draft}));
    scriptBoard({{Json::array(
        {boardPostJson("t1", "technical", "Μηχανικός"), boardPostJson("d1", "discussion", "Συζήτηση για λιμάνια")})}});
    MarineCommunityScreen* screen = open(test::boardList());
    ASSERT_EQ(shownTexts(screen, "postTitle"), (QStringList{"Μηχανικός", "Συζήτηση για λιμάνια"}));
    // The texts after each click are read without waiting for an answer, and the call count is
    // compared with this one at the end. Together they show that the filter works on the posts
    // already held.
    const int calls = listCalls();

    child<QPushButton>(screen, "communityCategoryChip_discussion")->click();
    EXPECT_EQ(shownTexts(screen, "postTitle"), QStringList{"Συζήτηση για λιμάνια"});
    EXPECT_TRUE(shownTexts(screen, "draftTitle").isEmpty());
    EXPECT_TRUE(child<QWidget>(screen, "noDraftsCard"));
    child<QPushButton>(screen, "communityCategoryChip_technical")->click();
    EXPECT_EQ(shownTexts(screen, "postTitle"), QStringList{"Μηχανικός"});
    EXPECT_EQ(shownTexts(screen, "draftTitle"), QStringList{"Πρόχειρο"});
    // Neither the posts nor the draft belong to this category, so the card for an empty list has
    // to appear.
    child<QPushButton>(screen, "communityCategoryChip_charters")->click();
    EXPECT_TRUE(child<QWidget>(screen, "noPostsCard"));
    EXPECT_EQ(listCalls(), calls);
}

TEST_F(MarineCommunityScreenTest, ATenThousandPostBoardBuildsTheCardsItsWindowShowsOnly)
{
    signIn(kOwner);
    scriptBoard({{numberedPosts(10'000, "discussion", "Κείμενο")}});
    MarineCommunityScreen* screen = open(test::boardList());
    settleBoard(screen);
    auto* column = child<ViewportColumn>(screen, "cardColumn");
    auto* scroll = child<QScrollArea>(screen, "boardScroll");
    ASSERT_TRUE(column && scroll);
    EXPECT_EQ(column->count(), 10'000);
    expectBuiltForView(column, scroll);
    // The measure for one window. If 8 cards fill the first view, a single jump to the end must
    // leave between 9 and 23 built: more than 8 and fewer than 3 * 8.
    const int first = column->built();
    // Scrolling down brings the next cards, not the rest of the board.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    settleBoard(screen);
    EXPECT_GT(column->built(), first);
    expectBuiltForView(column, scroll);
    EXPECT_LT(column->built(), 3 * first);
}

TEST_F(MarineCommunityScreenTest, ScrollingToTheEndShowsEveryPostInOrderAndTabsThroughTheCardsInOrder)
{
    signIn(kOwner);
    scriptBoard({{numberedPosts(60, "discussion", "Κείμενο")}});
    MarineCommunityScreen* screen = open(test::boardList());
    settleBoard(screen);
    auto* column = child<ViewportColumn>(screen, "cardColumn");
    auto* scroll = child<QScrollArea>(screen, "boardScroll");
    ASSERT_TRUE(column && scroll);
    expectBuiltForView(column, scroll);
    // Keeps the rest meaningful: with all 60 cards built at the start, neither the taller window
    // nor the scrolling could show anything.
    ASSERT_LT(column->built(), 60);

    // A taller window takes the cards that now fill it.
    const int before = column->built();
    RootNavigator::instance().resize(1280, 1400);
    settleBoard(screen);
    EXPECT_GT(column->built(), before);
    expectBuiltForView(column, scroll);
    RootNavigator::instance().resize(1280, 720);
    settleBoard(screen);

    // Each jump to the end should bring further cards, and the new cards move the end on. Even at
    // one card a step, 60 steps are enough, so the assertion stops a board that no longer grows
    // instead of looping for ever.
    for (int step = 0; column->built() < column->count(); ++step) {
        ASSERT_LT(step, 60) << column->built() << " cards built";
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        settleBoard(screen);
        expectBuiltForView(column, scroll);
    }
    QStringList titles;
    for (int index = 0; index < 60; ++index)
        titles << QStringLiteral("Αγγελία %1").arg(index);
    EXPECT_EQ(shownTexts(screen, "postTitle"), titles);

    // The cards built as the board scrolled follow the earlier ones in the tab order, each
    // card's stops together and in the cards' order, nothing else between them.
    const std::vector<int> stops = cardTabStops(column);
    // Splits the stops at the first one outside the cards. 0, 0, 1, 1 and so on to 59, then only
    // -1, passes. Sorting alone would accept a missing card, so the set must also hold 60
    // different numbers, and a card after a -1 fails the last check.
    const auto cardStops = std::find(stops.begin(), stops.end(), -1);
    EXPECT_TRUE(std::is_sorted(stops.begin(), cardStops));
    EXPECT_EQ(std::set<int>(stops.begin(), cardStops).size(), 60u);
    EXPECT_TRUE(std::all_of(cardStops, stops.end(), [](int stop) { return stop == -1; }));
}

TEST_F(MarineCommunityScreenTest, ARefreshKeepsTheBoardWhereItWasScrolled)
{
    signIn(kOwner);
    const Json posts = numberedPosts(60, "discussion", "Κείμενο");
    // The same posts answer both the opening and the refresh, so any movement comes from the
    // rebuild and not from changed content.
    scriptBoard({{posts}, {posts}});
    MarineCommunityScreen* screen = open(test::boardList());
    settleBoard(screen);
    auto* scroll = child<QScrollArea>(screen, "boardScroll");
    QScrollBar* bar = scroll->verticalScrollBar();
    // Down the board a step at a time, to card 30 at the top.
    for (int step = 0;; ++step) {
        ASSERT_LT(step, 60);
        const QList<CommunityPostCard*> cards = builtCards(child<ViewportColumn>(screen, "cardColumn"));
        // Index 30 exists only once 31 cards are built. Until then the board is scrolled to its
        // end to have more of them made.
        if (cards.size() > 30) {
            // The card's y position within the scrolled content is just the bar value that brings
            // its upper edge to the top of the view.
            bar->setValue(cards[30]->mapTo(scroll->widget(), QPoint(0, 0)).y());
            break;
        }
        bar->setValue(bar->maximum());
        settleBoard(screen);
    }
    settleBoard(screen);
    const int place = bar->value();
    // The title of the card at the top of the view.
    const auto topTitle = [&] {
        // Looks 4 pixels below the view's upper edge, halfway across, and climbs from the
        // innermost widget to its card. If no card is there the result is empty, which the
        // assertion below rules out for the starting position.
        QWidget* at = scroll->viewport()->childAt(scroll->viewport()->width() / 2, 4);
        while (at && !qobject_cast<CommunityPostCard*>(at))
            at = at->parentWidget();
        return at ? at->findChild<QLabel*>(QStringLiteral("postTitle"))->text() : QString();
    };
    const QString shown = topTitle();
    ASSERT_FALSE(shown.isEmpty());

    test::taskResult(screen->model().refreshPosts());
    settleBoard(screen);
    EXPECT_EQ(listCalls(), 2);
    EXPECT_EQ(bar->value(), place);
    // The title is compared besides the bar value, because the same value over cards of other
    // heights would show a different place on the board.
    EXPECT_EQ(topTitle(), shown);
    expectBuiltForView(child<ViewportColumn>(screen, "cardColumn"), scroll);
}

TEST_F(MarineCommunityScreenTest, EachKeystrokeOfAKeywordBuildsTheCardsOfOneWindow)
{
    signIn(kOwner);
    scriptBoard({{numberedPosts(10'000, "crew", "Κείμενο mykonos")}});
    MarineCommunityScreen* screen = open(test::boardList(true));
    // The keyword field counts as found only while it is visible, so the further filters have to
    // be opened first.
    child<QPushButton>(screen, "communityMoreFiltersButton")->click();
    settleBoard(screen);
    auto* field = child<QLineEdit>(screen, "communityKeywordsField");
    auto* scroll = child<QScrollArea>(screen, "boardScroll");
    ASSERT_TRUE(field && scroll);
    // Every post still matches; a column made before its first layout must not take itself
    // for a short one and build more than its window.
    std::optional<int> built;
    // Types the word letter by letter. Each prefix, "m", "my", "myk" and so on, occurs in every
    // post's body, so the list stays at 10,000 matches and only the building of cards is under
    // test.
    for (const QChar letter : QStringLiteral("mykonos")) {
        SCOPED_TRACE(QString(letter).toStdString());
        QTest::keyClicks(field, QString(letter));
        settleBoard(screen);
        // Fetched again after each letter, since the filter may have put a new column in place of
        // the old one.
        auto* column = child<ViewportColumn>(screen, "cardColumn");
        ASSERT_TRUE(column);
        expectBuiltForView(column, scroll);
        // The first letter sets the number of cards, and each later one must give exactly the
        // same.
        if (!built)
            built = column->built();
        EXPECT_EQ(column->built(), *built);
    }
    // A post far down the board, found by its number, shows.
    field->setText(QStringLiteral("9876"));
    settleBoard(screen);
    EXPECT_EQ(shownTexts(screen, "postTitle"), QStringList{"Αγγελία 9876"});
}

TEST_F(MarineCommunityScreenTest, TheModerationClaimCountsOnlyAsTheBooleanTrue)
{
    struct Case {
        const char* email;
        std::optional<Json> claims;
        bool moderator;
    };
    // A configured address without a claim, an ordinary member, and an account whose claim is the
    // text "true". The last must not count, because a string is not the boolean.
    const Case cases[] = {
        {"moderator@example.com", std::nullopt, true},
        {"b@example.com", std::nullopt, false},
        {"text@example.com", Json{{cloud::CommunityModeration::kModeratorClaim, "true"}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.email);
        const UserCredential credential = signIn(QString::fromUtf8(c.email));
        if (c.claims) {
            ASSERT_TRUE(server().service().standins().identityUsers().setClaims(credential.user->uid, *c.claims));
            // Signs in a second time so that the session under test starts with the claim already
            // on the account.
            signIn(QString::fromUtf8(c.email));
        }
        MarineCommunityScreen* screen = open(MarineCommunityArguments{});
        ASSERT_TRUE(test::waitUntil([&] { return screen->model().isModerator() == c.moderator; }));
        // Runs the loop once more after the expected value was seen, so that an answer arriving
        // late would still be caught by the check below.
        QCoreApplication::processEvents();
        EXPECT_EQ(screen->model().isModerator(), c.moderator);
        RootNavigator::instance().pop();
        test::runDeferredDeletes();
    }
    CloudAuthentication::instance().signOut();
    MarineCommunityScreen* signedOut = open(MarineCommunityArguments{});
    QCoreApplication::processEvents();
    EXPECT_FALSE(signedOut->model().isModerator());
}

TEST_F(MarineCommunityScreenTest, DraftsLoadPerAccountAndTheSyncButtonSaysHowTheDriveAnswered)
{
    // A value no draft reader accepts: the first read says so and shows no drafts.
    Preferences::instance().set(PreferenceKeys::listingDrafts(QStringLiteral("guest")), QStringLiteral("[7]"));
    MarineCommunityScreen* guest = open(test::boardList());
    EXPECT_TRUE(messageShown(QStringLiteral("Could not load local drafts.")));
    EXPECT_TRUE(child<QWidget>(guest, "noDraftsCard"));
    // Signed out: drafts stay under "guest" and there is nothing to sync with.
    EXPECT_FALSE(child<QToolButton>(guest, "syncDraftsButton"));
    // The message is cleared so that a later check of the bar can only see a message raised after
    // this point.
    TransientBar::find(&RootNavigator::instance())->dismiss();
    RootNavigator::instance().pop();
    test::runDeferredDeletes();

    const QString uid = signIn(kOwner).user->uid;
    JsonValue draft = JsonValue::object();
    for (const auto& [key, value] : {std::pair{"id", "1766138400000000"},
                                     {"category", "technical"},
                                     {"specialty", ""},
                                     {"title", "Ηλεκτρολόγος"},
                                     {"body", "Δημόσιες διαθέσιμες ημέρες: x\nΚείμενο"},
                                     {"updatedAt", ""}})
        draft.insert(QString::fromUtf8(key), QString::fromUtf8(value));
    // Saved under the account's own id while the unreadable value stays under "guest". The
    // account's board must show this draft undisturbed by the other.
    test::taskResult(ListingDraftStorage::saveLocal(uid, {}, {draft}));
    MarineCommunityScreen* screen = open(test::boardList());
    EXPECT_EQ(shownTexts(screen, "draftTitle"), QStringList{"Ηλεκτρολόγος"});
    // The stored body begins with the line of public days, which the draft's card leaves out just
    // as a post's card does.
    EXPECT_EQ(shownTexts(screen, "draftBody"), QStringList{"Κείμενο"});
    // The first read's sync already put the draft on the drive, silently.
    EXPECT_EQ(filesNamed(QStringLiteral("Pelorin_ListingDrafts.json")).size(), 1u);
    EXPECT_TRUE(TransientBar::visibleText(&RootNavigator::instance()).isEmpty());

    auto* sync = child<QToolButton>(screen, "syncDraftsButton");
    ASSERT_TRUE(sync);
    sync->click();
    EXPECT_TRUE(messageShown(QStringLiteral("Drafts synced with Drive.")));
    ASSERT_TRUE(test::boardSettled(screen));
    TransientBar::find(&RootNavigator::instance())->dismiss();

    // A save (here the composer's deletion) stores the change and syncs it, saying so.
    test::startTask(screen->model().saveDrafts(uid, {}));
    EXPECT_TRUE(messageShown(QStringLiteral("Drafts synced with Drive.")));
    ASSERT_TRUE(test::boardSettled(screen));
    EXPECT_TRUE(child<QWidget>(screen, "noDraftsCard"));
    EXPECT_TRUE(test::taskResult(ListingDraftStorage::readLocal(uid)).empty());
    TransientBar::find(&RootNavigator::instance())->dismiss();
    // Puts the draft back into the local store and has the model read it again, so that there is
    // something to lose when the next sync fails.
    test::taskResult(ListingDraftStorage::saveLocal(uid, {}, {draft}));
    test::startTask(screen->model().loadDrafts());
    ASSERT_TRUE(test::waitUntil([&] { return shownTexts(screen, "draftTitle") == QStringList{"Ηλεκτρολόγος"}; }));
    ASSERT_TRUE(test::boardSettled(screen));
    server().service().faults().failNext({cloud::DriveStandin::host, "/drive/v3/", ""}, 503, 3);
    child<QToolButton>(screen, "syncDraftsButton")->click();
    EXPECT_TRUE(messageShown(QStringLiteral("Drive sync did not complete. Local drafts are still saved.")));
    ASSERT_TRUE(test::boardSettled(screen));
    EXPECT_EQ(shownTexts(screen, "draftTitle"), QStringList{"Ηλεκτρολόγος"});
}

TEST_F(MarineCommunityScreenTest, AnotherMembersSeekingWorkPostRaisesTheBadgeAndItsCentreTileOpensTheBoardOnIt)
{
    // B has read the board before, so the community tells B of new posts.
    signIn(QStringLiteral("b@example.com"));
    test::taskResult(MarineCommunityService::instance().list());
    // Signing in as A here serves to obtain the id to publish under. B signs in again below,
    // before any board is opened.
    const UserCredential a = signIn(QStringLiteral("a@example.com"));
    const QString aUid = a.user->uid;
    const QString offer = QString::fromStdString(
        publishAs(aUid, QStringLiteral("a@example.com"), "crew", "Ζητείται ναύτης", "Σκάφος: Ιστιοφόρο"));
    signIn(QStringLiteral("b@example.com"));
    // The dashboard's entry: the hub with the boat, whose second tile lists the boats hiring.
    MarineCommunityScreen* hub = open(
        MarineCommunityArguments{7, QStringLiteral("Αύρα"), false, false, std::nullopt, std::nullopt});
    EXPECT_FALSE(child<QWidget>(hub, "publishedSection"));
    EXPECT_FALSE(child<QWidget>(hub, "draftsSection"));
    auto* tiles = child<CommunityHubView>(hub, "communityHubView");
    ASSERT_TRUE(tiles);
    // The directory's tile first, then the boards'.
    ASSERT_EQ(tiles->tiles().size(), 4);
    tiles->tiles()[1]->click();
    auto* openings = qobject_cast<MarineCommunityScreen*>(RootNavigator::instance().currentPage());
    // The tile has to open a second board above the hub. The hub itself stays, as the check after
    // the pop confirms.
    ASSERT_TRUE(openings && openings != hub);
    ASSERT_TRUE(test::boardSettled(openings));
    EXPECT_EQ(openings->arguments(),
              (MarineCommunityArguments{7, QStringLiteral("Αύρα"), true, true, false, std::nullopt}));
    EXPECT_EQ(openings->findChild<NauticalAppBar*>()->title(), QStringLiteral("Crew job openings"));
    EXPECT_EQ(shownTexts(openings, "postTitle"), QStringList{"Ζητείται ναύτης"});
    auto* bell = child<CommunityBell>(openings, "communityBell");
    // Taken as the base for comparison, because the job offer published earlier may already be
    // counted. If it is 1, the bell goes to 2 with the new post and back to 1 once that notice is
    // read.
    const int before = bell->count();
    EXPECT_EQ(bell->cursor().shape(), Qt::PointingHandCursor);

    const QString seeking = QString::fromStdString(
        publishAs(aUid, QStringLiteral("a@example.com"), "crew", "Μάγειρας διαθέσιμος", kSeekingBody));
    child<QToolButton>(openings, "refreshPostsButton")->click();
    ASSERT_TRUE(test::waitUntil([&] { return bell->count() == before + 1; }));
    // The count and the list load side by side: the list may still be on its way.
    ASSERT_TRUE(test::boardSettled(openings));
    // Boats hiring only: the seeking-work post stays out of this list.
    EXPECT_EQ(shownTexts(openings, "postTitle"), QStringList{"Ζητείται ναύτης"});
    RootNavigator::instance().pop();
    EXPECT_EQ(RootNavigator::instance().currentPage(), hub);
    RootNavigator::instance().pop();
    test::runDeferredDeletes();
    EXPECT_FALSE(offer.isEmpty());

    RootNavigator::instance().registerRoute(QLatin1String(routes::kNotificationSettings),
                                            &NotificationSettingsScreen::fromRoute);
    RootNavigator::instance().pushNamed(QLatin1String(routes::kNotificationSettings),
                                        NotificationSettingsArguments{false, QStringLiteral("en")}.toMap());
    QWidget* centre = RootNavigator::instance().currentPage();
    QTest::mouseClick(child<QWidget>(centre, "listingsTile"), Qt::LeftButton);
    ListTile* candidate = nullptr;
    // Waits for the notice by its title, as the offer may have its own tile in the same list. Only
    // visible tiles count, so a replaced one cannot be picked up.
    ASSERT_TRUE(test::waitUntil([&] {
        for (ListTile* tile : centre->findChildren<ListTile*>(QStringLiteral("listingTile"))) {
            if (tile->isVisibleTo(centre) && tile->title() == QStringLiteral("New member seeking work"))
                candidate = tile;
        }
        return candidate != nullptr;
    }));
    EXPECT_TRUE(candidate->property("unread").toBool());
    EXPECT_EQ(candidate->cursor().shape(), Qt::PointingHandCursor);
    candidate->click();
    MarineCommunityScreen* focused = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        // While the centre is still on top the cast gives null and the wait goes on, so
        // boardSettled() is asked only about a real board.
        focused = qobject_cast<MarineCommunityScreen*>(RootNavigator::instance().currentPage());
        return focused && test::boardSettled(focused);
    }));
    // The board must have been opened for the id of the seeking-work post, and the list then shows
    // that post alone, without the offer.
    EXPECT_EQ(focused->arguments(), MarineCommunityArguments::forPublication(seeking, QStringLiteral("newCandidate")));
    EXPECT_EQ(focused->findChild<NauticalAppBar*>()->title(), QStringLiteral("Crew seeking work"));
    EXPECT_EQ(shownTexts(focused, "postTitle"), QStringList{"Μάγειρας διαθέσιμος"});
    EXPECT_EQ(shownTexts(focused, "postArea"), QStringList{"Κυκλάδες"});
    // Marked read before the board opened: the board's own count is one lower.
    ASSERT_TRUE(test::waitUntil([&] { return child<CommunityBell>(focused, "communityBell")->count() == before; }));

    RootNavigator::instance().pop();
    ASSERT_TRUE(test::waitUntil([&] {
        // Searches for the tile afresh instead of using the earlier pointer, since the centre may
        // have rebuilt its list while the board was open.
        for (ListTile* tile : centre->findChildren<ListTile*>(QStringLiteral("listingTile"))) {
            if (tile->isVisibleTo(centre) && tile->title() == QStringLiteral("New member seeking work"))
                return !tile->property("unread").toBool();
        }
        return false;
    }));
}

// A featured advertisement above the hub leaves the tiles less height, never less than their
// sign, title and subtitle need: a low window scrolls instead of clipping them.
TEST_F(MarineCommunityScreenTest, UnderAFeaturedAdvertisementTheHubTilesKeepTheirSignsAndTextsWhole)
{
    signIn(kOwner);
    test::ScriptedFunction ads(server(), "marineAdvertisements");
    // Active, featured and meant for the community, with a long title and description so that the
    // card takes up real height above the tiles.
    const Json featured = {{"id", "ad-1"},
                           {"title", "Ναυπηγείο Αιγαίου — επισκευές γάστρας"},
                           {"description", "Ropes, paints, rigging and a sail loft on the quay. Open every day."},
                           {"region", "Σύρος"},
                           {"phone", "+30 210 000"},
                           {"website", "https://example.com"},
                           {"imageUrl", ""},
                           {"inServices", false},
                           {"inCommunity", true},
                           {"featured", true},
                           {"active", true}};
    for (const char* language : {"en", "el"}) {
        SCOPED_TRACE(language);
        // Both functions get their answers again for each language, because every round opens a
        // new board.
        scriptBoard({{Json::array()}});
        ads.answer({{"items", Json::array({featured})}});
        LanguageController::instance().setLanguage(QString::fromLatin1(language));
        test::switchTheme(ThemeMode::Light);
        RootNavigator::instance().resize(1280, 720);
        MarineCommunityArguments arguments;
        MarineCommunityScreen* screen = open(arguments);
        // The advertisement's counter shows once its card stands above the hub.
        ASSERT_TRUE(test::waitUntil([&] { return child<QLabel>(screen, "marineAdsCounter") != nullptr; }));
        QCoreApplication::processEvents();
        auto* hub = child<CommunityHubView>(screen, "communityHubView");
        ASSERT_TRUE(hub);
        const QList<CommunityHubTile*> tiles = hub->tiles();
        ASSERT_EQ(tiles.size(), 4);
        for (const CommunityHubTile* tile : tiles) {
            SCOPED_TRACE(tile->text().toStdString());
            // The tiles must stay square, and the content laid out at the tile's width must fit
            // its height. An ellipsis at the end of the title would mean that the text was
            // shortened to make it fit.
            EXPECT_EQ(tile->width(), tile->height());
            EXPECT_LE(tile->contentHeight(tile->width()), tile->height());
            EXPECT_FALSE(tile->titleLines().join(QString()).endsWith(QStringLiteral("…")));
        }
        test::saveThemeShot(RootNavigator::instance().window(),
                            QStringLiteral("board_hub_featured_%1_light").arg(QLatin1String(language)));
        test::switchTheme(ThemeMode::Dark);
        test::saveThemeShot(RootNavigator::instance().window(),
                            QStringLiteral("board_hub_featured_%1_dark").arg(QLatin1String(language)));
        // The lower row is reached by scrolling.
        auto* scroll = child<QScrollArea>(screen, "boardScroll");
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        // With the view scrolled to the end, the lower edge of the fourth and last tile must be
        // within it, so that its text can be read in full.
        EXPECT_LE(tiles[3]->mapTo(scroll->viewport(), QPoint(0, tiles[3]->height())).y(), scroll->viewport()->height());
        test::saveThemeShot(RootNavigator::instance().window(),
                            QStringLiteral("board_hub_featured_%1_dark_end").arg(QLatin1String(language)));
        RootNavigator::instance().pop();
        test::runDeferredDeletes();
    }
}

TEST_F(MarineCommunityScreenTest, EveryListTitleAnEmptyAndAFullBoardFollowTheLanguageAndAThemeSwitchWhileOpen)
{
    // Two general posts and two crew ones, one seeking work and one offering it, so that each kind
    // of list opened below has something to show.
    Json full = Json::array();
    full.push_back(boardPostJson(
        "d1", "discussion", "Ψάχνω θέση ελλιμενισμού στη Σύρο",
        "Χειμερινή θέση για ιστιοφόρο 11 μέτρων, από Νοέμβριο έως Μάρτιο.\nΠροτιμώ Ερμούπολη ή Φοίνικα."));
    full.push_back(
        boardPostJson("t1", "technical", "Mechanic for Volvo Penta D2-40",
                      "Engine overheats after an hour at cruising speed. Looking for someone in Lavrio this week."));
    full.push_back(boardPostJson("c1", "crew", "Μάγειρας διαθέσιμος", kSeekingBody));
    full.push_back(boardPostJson("c2", "crew", "Deckhand wanted for the season",
                                 "Σκάφος: Catamaran 45\nΠεριοχή: Ιόνιο\nFull season, accommodation on board."));
    // The shot names the saved pictures and also selects the hub, through its prefix. An unset
    // seekingWork in jobs mode means both kinds of crew post, under the title for finding crew.
    struct Case {
        const char* shot;
        const char* language;
        bool empty;
        bool jobsMode;
        std::optional<bool> seekingWork;
        const char* title;
    };
    const Case cases[] = {
        {"board_list_en", "en", false, false, std::nullopt, "Listings & Discussions"},
        {"board_list_el", "el", false, false, std::nullopt, "Αγγελίες & Συζητήσεις"},
        {"board_empty_en", "en", true, false, std::nullopt, "Listings & Discussions"},
        {"board_empty_el", "el", true, false, std::nullopt, "Αγγελίες & Συζητήσεις"},
        {"board_seeking_en", "en", false, true, true, "Crew seeking work"},
        {"board_openings_el", "el", false, true, false, "Θέσεις εργασίας"},
        {"board_find_crew_en", "en", false, true, std::nullopt, "Find Crew"},
        {"board_find_crew_el", "el", false, true, std::nullopt, "Εύρεση Πληρώματος"},
        {"board_hub_en", "en", false, false, std::nullopt, "Listings & Discussions"},
        {"board_hub_el", "el", false, false, std::nullopt, "Αγγελίες & Συζητήσεις"},
    };
    const QString uid = signIn(kOwner).user->uid;
    JsonValue draft = JsonValue::object();
    // The draft's body has five lines, one more than its card shows, so that the shortening can be
    // checked.
    for (
        const auto& [key, value] :
        {std::pair{"id", "1766138400000000"},
         {"category", "technical"},
         {"specialty", ""},
         {"title", "Ηλεκτρολόγος για γεννήτρια"},
         {"body",
          "Η γεννήτρια σβήνει μετά από λίγα λεπτά λειτουργίας.\nΈχει αλλαχτεί το φίλτρο καυσίμου.\nΤο σκάφος είναι στη Λευκάδα.\n"
          "Χρειάζεται επίσκεψη αυτή την εβδομάδα.\nΠληρωμή με την ολοκλήρωση."},
         {"updatedAt", ""}})
        draft.insert(QString::fromUtf8(key), QString::fromUtf8(value));
    test::taskResult(ListingDraftStorage::saveLocal(uid, {}, {draft}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shot);
        // One unread notice for each round. Waiting for the bell to show 1 makes sure the count
        // has arrived before the pictures are taken.
        scriptBoard({{c.empty ? Json::array() : full}}, Json::array({Json{{"type", "newJob"}, {"read", false}}}));
        LanguageController::instance().setLanguage(QString::fromLatin1(c.language));
        test::switchTheme(ThemeMode::Light);
        const bool hub = QByteArray(c.shot).startsWith("board_hub");
        MarineCommunityArguments arguments = test::boardList(c.jobsMode, c.seekingWork);
        // The hub is the same board opened without its list, so only this flag differs from the
        // listing cases.
        arguments.showList = !hub;
        MarineCommunityScreen* screen = open(arguments);
        ASSERT_TRUE(test::waitUntil([&] { return child<CommunityBell>(screen, "communityBell")->count() == 1; }));
        EXPECT_EQ(screen->findChild<NauticalAppBar*>()->title(), QString::fromUtf8(c.title));
        EXPECT_EQ(bool(child<QWidget>(screen, "noPostsCard")), c.empty);
        EXPECT_EQ(bool(child<QWidget>(screen, "communityHubView")), hub);
        test::saveThemeShot(RootNavigator::instance().window(), QString::fromLatin1(c.shot) + QStringLiteral("_light"));
        test::switchTheme(ThemeMode::Dark);
        // The theme switch may leave replaced widgets waiting for deletion. They are removed first
        // so that the search for light colours finds only what belongs to the dark screen.
        test::runDeferredDeletes();
        EXPECT_TRUE(test::lightColoursShown(screen).isEmpty())
            << test::lightColoursShown(screen).join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(bool(child<QWidget>(screen, "noPostsCard")), c.empty);
        test::saveThemeShot(RootNavigator::instance().window(), QString::fromLatin1(c.shot) + QStringLiteral("_dark"));
        // Covers the empty boards too: a saved draft must be shown even when there are no posts at
        // all.
        if (!hub && !c.jobsMode) {
            // The saved listing (not a crew one, so jobs mode leaves it out), its body cut after four lines.
            EXPECT_EQ(shownTexts(screen, "draftTitle"), QStringList{"Ηλεκτρολόγος για γεννήτρια"});
            ASSERT_EQ(shownTexts(screen, "draftBody").size(), 1);
            const QString body = shownTexts(screen, "draftBody").front();
            // Three line breaks make four lines. The fifth, about the payment, is dropped, and the
            // ellipsis marks the cut.
            EXPECT_EQ(body.count(QLatin1Char('\n')), 3) << body.toStdString();
            EXPECT_TRUE(body.endsWith(QStringLiteral("…"))) << body.toStdString();
            auto* scroll = child<QScrollArea>(screen, "boardScroll");
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
            test::saveThemeShot(RootNavigator::instance().window(),
                                QString::fromLatin1(c.shot) + QStringLiteral("_dark_end"));
        }
        RootNavigator::instance().pop();
        test::runDeferredDeletes();
    }
}
