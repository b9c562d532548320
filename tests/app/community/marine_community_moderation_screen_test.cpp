/*
 * Drives the moderation page through its route, model and dialogs, from a reported post to a
 * resolved one. Posts are published and reported through the fixture's function, or a scripted
 * report list takes its place where odd data or failures are needed. The helpers open the page,
 * wait for its load and read the cards on show; the tests click buttons and compare what the page
 * shows with what was sent. Reading the cards runs the event loop, so the order of reads and
 * clicks matters.
 */
#include "app/community/community_moderation_model.h"
#include "app/community/marine_community_moderation_screen.h"
#include "app/community/marine_community_service.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/theme_controller.h"
#include "cloud/callable_error.h"
#include "tests/app/community/community_screens_fixture.h"

#include <QFrame>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace pelorin;

namespace {

using cloud::Json;

class MarineCommunityModerationScreenTest : public test::CommunityScreensFixture {
protected:
    // Pushes the route, takes the page now on top and waits for its first load, whether that
    // succeeds or fails. It uses EXPECT because ASSERT needs a function returning void, so callers
    // must check the pointer themselves; it is null when another kind of page is on top.
    static MarineCommunityModerationScreen* openModeration()
    {
        RootNavigator::instance().pushNamed(QLatin1String(routes::kMarineCommunityModeration));
        auto* screen = qobject_cast<MarineCommunityModerationScreen*>(RootNavigator::instance().currentPage());
        EXPECT_TRUE(screen);
        if (screen) {
            EXPECT_TRUE(loaded(screen));
        }
        return screen;
    }
    static bool loaded(MarineCommunityModerationScreen* screen)
    {
        return test::waitUntil([&] { return !screen->model().loading(); });
    }
    static std::vector<QFrame*> cards(QWidget* screen)
    {
        QCoreApplication::processEvents();
        std::vector<QFrame*> shown;
        for (QFrame* card : screen->findChildren<QFrame*>(QStringLiteral("reportCard"))) {
            // findChildren also returns cards in a hidden view. isVisibleTo leaves those out, and
            // looks no further up than the page, so it does not matter whether the window itself
            // is shown.
            if (card->isVisibleTo(screen))
                shown.push_back(card);
        }
        return shown;
    }
    // The list reloaded with that many cards. The cards are read first: reading them runs the
    // event loop, which may start the next load.
    static bool reloadedWith(MarineCommunityModerationScreen* screen, std::size_t count)
    {
        const std::size_t shown = cards(screen).size();
        return shown == count && !screen->model().loading();
    }
    // Null when no shown card bears exactly this title, which the tests also use to check that a
    // card is gone. Like cards(), it runs the event loop.
    static QFrame* cardTitled(QWidget* screen, const QString& title)
    {
        for (QFrame* card : cards(screen)) {
            if (shownTexts(card, "reportTitle") == QStringList{title})
                return card;
        }
        return nullptr;
    }
    // The report list the function answers instead of its own, and whether resolving fails.
    void scriptReports(Json reports, bool listFails = false, bool resolveFails = false)
    {
        // Captures by value, because the function is called later, when the arguments here are
        // gone. Operations other than the two named get an empty object, which counts as success.
        // Calling this again changes the replies while a page is open, as the retry test does.
        scriptFunction([=](const cloud::CallContext& call) {
            const std::string op = call.data.value("op", "");
            if (op == "listReports") {
                if (listFails)
                    throw cloud::CallableError(cloud::CallableStatus::Unavailable, "Down.");
                return Json{{"reports", reports}};
            }
            if (op == "resolveReport" && resolveFails)
                throw cloud::CallableError(cloud::CallableStatus::NotFound, "Post not found.");
            return Json::object();
        });
    }
};

} // namespace

// Follows three reported posts: one is hidden, one dismissed after a first cancel, one hidden by
// two fast taps. Requests and dialogs are recorded along the way, so the checks near the end can
// compare them in order.
TEST_F(MarineCommunityModerationScreenTest, OnlyTheModeratorGetsTheEntryAndHidingDismissingAndADoubleTapResolveAsSent)
{
    const QString aUid = signIn(QStringLiteral("a@example.com")).user->uid;
    const QString hidden = QString::fromStdString(
        publishAs(aUid, QStringLiteral("a@example.com"), "Hide me", "Spam <b>here</b>"));
    const QString kept = QString::fromStdString(
        publishAs(aUid, QStringLiteral("a@example.com"), "Keep me", "A fair post"));
    const QString twice = QString::fromStdString(
        publishAs(aUid, QStringLiteral("a@example.com"), "Twice", "Tapped twice"));
    signIn(QStringLiteral("b@example.com"));
    // One member reports each post once, hence the count of 1 on the card.
    for (const QString& post : {hidden, kept, twice})
        test::taskResult(MarineCommunityService::instance().report(post, QStringLiteral("Spam")));
    MarineCommunityArguments list;
    list.showList = true;
    MarineCommunityScreen* board = openBoard(list);
    // Waits for the moderator check itself, because the button would also be missing while the
    // answer was still on its way.
    test::taskResult(board->model().checkModerator());
    EXPECT_FALSE(child<QToolButton>(board, "moderationButton"));
    // Newest first, the reverse of the order of publishing. Reporting a post does not take it off
    // the reporter's board.
    EXPECT_EQ(shownTexts(board, "postTitle"), (QStringList{"Twice", "Keep me", "Hide me"}));
    closePage();
    // Reaching the page all the same, a member who is no moderator is refused by the function.
    MarineCommunityModerationScreen* refused = openModeration();
    ASSERT_TRUE(refused);
    EXPECT_EQ(shownTexts(refused, "reportsError"), QStringList{"Could not load reports."});
    closePage();

    signIn(kModerator);
    board = openBoard();
    // Here the test does not await the check, so it has to wait for the button to appear.
    ASSERT_TRUE(test::waitUntil([&] { return child<QToolButton>(board, "moderationButton") != nullptr; }));
    auto* entry = child<QToolButton>(board, "moderationButton");
    EXPECT_EQ(entry->toolTip(), QStringLiteral("Moderation"));
    entry->click();
    auto* screen = qobject_cast<MarineCommunityModerationScreen*>(RootNavigator::instance().currentPage());
    ASSERT_TRUE(screen);
    ASSERT_TRUE(loaded(screen));
    EXPECT_EQ(screen->findChild<NauticalAppBar*>()->title(), QStringLiteral("Moderation reports"));
    ASSERT_EQ(cards(screen).size(), 3u);
    QFrame* first = cardTitled(screen, QStringLiteral("Hide me"));
    ASSERT_TRUE(first);
    EXPECT_EQ(shownTexts(first, "reportBody"), QStringList{"Spam <b>here</b>"});
    EXPECT_EQ(shownTexts(first, "reportCount"), QStringList{"Reports: 1"});
    EXPECT_EQ(shownTexts(first, "reportStatus"), QStringList{"Status: Published"});
    // QLabel::text() returns the tag unchanged in either format, so the text alone proves nothing;
    // the default Qt::AutoText would show the word in bold.
    EXPECT_EQ(child<QLabel>(first, "reportBody")->textFormat(), Qt::PlainText);

    // Cancelling sends nothing.
    Dialogs::answerNextConfirmForTesting(false);
    child<QPushButton>(cardTitled(screen, QStringLiteral("Keep me")), "dismissReportButton")->click();
    // No answers left means the question was asked and cancelled. The events run after it give a
    // wrongly sent request the chance to show up.
    ASSERT_TRUE(test::waitUntil([] { return Dialogs::pendingAnswersForTesting() == 0; }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(sent("resolveReport").empty());
    EXPECT_EQ(cards(screen).size(), 3u);

    Dialogs::answerNextConfirmForTesting(true);
    child<QPushButton>(cardTitled(screen, QStringLiteral("Hide me")), "hidePostButton")->click();
    ASSERT_TRUE(test::waitUntil([&] { return reloadedWith(screen, 2); }));
    EXPECT_FALSE(cardTitled(screen, QStringLiteral("Hide me")));
    Dialogs::answerNextConfirmForTesting(true);
    child<QPushButton>(cardTitled(screen, QStringLiteral("Keep me")), "dismissReportButton")->click();
    ASSERT_TRUE(test::waitUntil([&] { return reloadedWith(screen, 1); }));

    // Two quick taps: the second finds the first still under way and asks nothing.
    Dialogs::answerNextConfirmForTesting(true);
    // The second answer is there for a second question. That one answer is still pending at the
    // end shows that the question was not asked.
    Dialogs::answerNextConfirmForTesting(true);
    // Looked up once, before both clicks: cardTitled() runs the event loop, and a lookup between
    // them would let the first action move on.
    QPushButton* hide = child<QPushButton>(cardTitled(screen, QStringLiteral("Twice")), "hidePostButton");
    hide->click();
    hide->click();
    ASSERT_TRUE(test::waitUntil([&] { return reloadedWith(screen, 0); }));
    EXPECT_EQ(shownTexts(screen, "noReports"), QStringList{"No pending reports."});
    EXPECT_EQ(Dialogs::pendingAnswersForTesting(), 1);
    EXPECT_FALSE(screen->model().isBusy(twice));

    const std::vector<Json> resolved = sent("resolveReport");
    // ASSERT, because the loop below indexes expected with this count.
    ASSERT_EQ(resolved.size(), 3u);
    const std::pair<QString, const char*> expected[] = {{hidden, "hide"}, {kept, "dismiss"}, {twice, "hide"}};
    for (std::size_t index = 0; index < resolved.size(); ++index) {
        EXPECT_EQ(resolved[index].value("postId", ""), expected[index].first.toStdString());
        EXPECT_EQ(resolved[index].value("action", ""), expected[index].second);
    }
    QStringList titles;
    for (const DialogRequest& request : Dialogs::requestsForTesting()) {
        titles << request.title;
        EXPECT_TRUE(request.message.isEmpty());
        EXPECT_EQ(request.options, (QStringList{"Confirm", "Cancel"}));
    }
    // Four questions for five clicks: the cancelled dismissal, then hide, dismiss and hide. The
    // second tap adds none.
    EXPECT_EQ(titles,
              (QStringList{"Dismiss this report?", "Hide this post?", "Dismiss this report?", "Hide this post?"}));
    closePage();
    closePage();

    // The reporter's board keeps only the dismissed one.
    signIn(QStringLiteral("b@example.com"));
    board = openBoard(list);
    EXPECT_EQ(shownTexts(board, "postTitle"), QStringList{"Keep me"});
}

// The board is opened first and stays below the moderation page, so its list was loaded before the
// post was hidden.
TEST_F(MarineCommunityModerationScreenTest, APostHiddenFromTheBoardsModerationPageLeavesTheBoardOnReturn)
{
    const QString aUid = signIn(QStringLiteral("a@example.com")).user->uid;
    const QString hidden = QString::fromStdString(publishAs(aUid, QStringLiteral("a@example.com"), "Hide me", "Spam"));
    publishAs(aUid, QStringLiteral("a@example.com"), "Keep me", "A fair post");
    signIn(QStringLiteral("b@example.com"));
    test::taskResult(MarineCommunityService::instance().report(hidden, QStringLiteral("Spam")));
    signIn(kModerator);
    MarineCommunityArguments list;
    list.showList = true;
    MarineCommunityScreen* board = openBoard(list);
    ASSERT_EQ(shownTexts(board, "postTitle"), (QStringList{"Keep me", "Hide me"}));
    ASSERT_TRUE(test::waitUntil([&] { return child<QToolButton>(board, "moderationButton") != nullptr; }));
    child<QToolButton>(board, "moderationButton")->click();
    auto* screen = qobject_cast<MarineCommunityModerationScreen*>(RootNavigator::instance().currentPage());
    ASSERT_TRUE(screen);
    ASSERT_TRUE(loaded(screen));
    Dialogs::answerNextConfirmForTesting(true);
    child<QPushButton>(cardTitled(screen, QStringLiteral("Hide me")), "hidePostButton")->click();
    ASSERT_TRUE(test::waitUntil([&] { return reloadedWith(screen, 0); }));

    closePage();
    // The board has to bring its list up to date without a tap from the test. The wait is needed
    // because the new list need not be there at the moment of return.
    EXPECT_TRUE(test::waitUntil([&] { return shownTexts(board, "postTitle") == QStringList{"Keep me"}; }));
}

// Feeds reports with missing or wrongly typed fields and checks that each still gets a card: a
// missing title or body shows as empty, a missing count as 0, and a count of 1.0 as 1. Hiding
// needs the status to be exactly "published"; with a capital it reads the same on the card, but
// the button is off.
TEST_F(MarineCommunityModerationScreenTest, ACardShowsWhatTheReportHoldsAndOffersHidingOnlyForAPublishedPost)
{
    signIn(kModerator);
    scriptReports(Json::array({
        Json{{"postId", "p1"},
             {"title", "Published"},
             {"body", "Body"},
             {"reportCount", 3},
             {"postStatus", "published"}},
        Json{{"postId", "p2"},
             {"title", "Hidden already"},
             {"body", ""},
             {"reportCount", 1.0},
             {"postStatus", "hidden"}},
        Json{{"postId", "p3"}, {"title", "Capitalised"}, {"reportCount", 2}, {"postStatus", "Published"}},
        Json{{"postId", 4}},
    }));
    MarineCommunityModerationScreen* screen = openModeration();
    ASSERT_TRUE(screen);
    // Listed in the order of the scripted reports, since the loop pairs cards and expectations by
    // index.
    const struct {
        const char* title;
        const char* body;
        const char* count;
        const char* status;
        bool canHide;
    } expected[] = {
        {"Published", "Body", "Reports: 3", "Status: Published", true},
        {"Hidden already", "", "Reports: 1", "Status: Hidden", false},
        {"Capitalised", "", "Reports: 2", "Status: Published", false},
        {"", "", "Reports: 0", "Status: ", false},
    };
    const std::vector<QFrame*> shown = cards(screen);
    ASSERT_EQ(shown.size(), std::size(expected));
    for (std::size_t index = 0; index < shown.size(); ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(shownTexts(shown[index], "reportTitle"), QStringList{QString::fromUtf8(expected[index].title)});
        EXPECT_EQ(shownTexts(shown[index], "reportBody"), QStringList{QString::fromUtf8(expected[index].body)});
        EXPECT_EQ(shownTexts(shown[index], "reportCount"), QStringList{QString::fromUtf8(expected[index].count)});
        EXPECT_EQ(shownTexts(shown[index], "reportStatus"), QStringList{QString::fromUtf8(expected[index].status)});
        EXPECT_EQ(child<QPushButton>(shown[index], "hidePostButton")->isEnabled(), expected[index].canHide);
        EXPECT_TRUE(child<QPushButton>(shown[index], "dismissReportButton")->isEnabled());
    }

    // A report without a post id cannot be resolved: said so, nothing sent, no reload.
    const std::size_t loads = sent("listReports").size();
    Dialogs::answerNextConfirmForTesting(true);
    // The fourth report has the number 4 as its postId, which is not accepted as an id.
    child<QPushButton>(shown[3], "dismissReportButton")->click();
    EXPECT_TRUE(messageShown(QStringLiteral("Action failed.")));
    EXPECT_TRUE(sent("resolveReport").empty());
    EXPECT_EQ(sent("listReports").size(), loads);
}

// Takes one open page through three scripted states: a failing list, an empty list, and a list
// whose resolving fails. The page is not reopened, so each new state has to come in through the
// refresh button. The Greek texts show that errors are translated too.
TEST_F(MarineCommunityModerationScreenTest, FailedLoadsRetryByTheRefreshButtonAndAFailedActionKeepsTheList)
{
    signIn(kModerator);
    LanguageController::instance().setLanguage(QStringLiteral("el"));
    scriptReports(Json::array(), true);
    MarineCommunityModerationScreen* screen = openModeration();
    ASSERT_TRUE(screen);
    EXPECT_EQ(shownTexts(screen, "reportsError"), QStringList{"Δεν ήταν δυνατή η φόρτωση αναφορών."});
    auto* refresh = child<QToolButton>(screen, "refreshReportsButton");
    ASSERT_TRUE(refresh);
    EXPECT_TRUE(refresh->isEnabled());

    scriptReports(Json::array());
    refresh->click();
    // Read before the loop runs again and brings the answer.
    EXPECT_FALSE(refresh->isEnabled());
    auto* indicator = screen->findChild<QWidget*>(QStringLiteral("loadingIndicator"));
    ASSERT_TRUE(indicator);
    EXPECT_TRUE(indicator->isVisibleTo(screen));
    ASSERT_TRUE(loaded(screen));
    EXPECT_TRUE(refresh->isEnabled());
    EXPECT_EQ(shownTexts(screen, "noReports"), QStringList{"Δεν υπάρχουν εκκρεμείς αναφορές."});
    EXPECT_TRUE(shownTexts(screen, "reportsError").isEmpty());

    scriptReports(
        Json::array({Json{{"postId", "p1"}, {"title", "Τίτλος"}, {"reportCount", 1}, {"postStatus", "published"}}}),
        false, true);
    refresh->click();
    ASSERT_TRUE(loaded(screen));
    ASSERT_EQ(cards(screen).size(), 1u);
    // Counted after the refresh, so that an extra load caused by the failed action would show.
    const std::size_t loads = sent("listReports").size();
    Dialogs::answerNextConfirmForTesting(true);
    child<QPushButton>(cards(screen).front(), "hidePostButton")->click();
    EXPECT_TRUE(messageShown(QStringLiteral("Η ενέργεια απέτυχε.")));
    EXPECT_EQ(sent("listReports").size(), loads);
    EXPECT_EQ(cards(screen).size(), 1u);
    // Still offered: the moderator may try again.
    EXPECT_FALSE(screen->model().isBusy(QStringLiteral("p1")));
}

// Opens the cards, the empty and the error view in both languages, starting in the light theme,
// and switches to dark with the page open. The language is set before the page is built; only the
// theme changes under it.
TEST_F(MarineCommunityModerationScreenTest, EveryViewFollowsTheLanguageAndAThemeSwitchWhileOpen)
{
    signIn(kModerator);
    const Json reports = Json::array({
        Json{
            {"postId", "p1"},
            {"title", "Πωλείται φουσκωτό με μηχανή 40 ίππων, τηλέφωνο στο προφίλ"},
            {"body",
             "Κάλεσε τώρα για την καλύτερη τιμή στην αγορά!!! Μόνο σήμερα, δεν θα ξαναβρείς τέτοια ευκαιρία σε όλες τις Κυκλάδες."},
            {"reportCount", 4},
            {"postStatus", "published"}},
        Json{{"postId", "p2"},
             {"title", "Deckhand wanted"},
             {"body", "Full season, accommodation on board."},
             {"reportCount", 1},
             {"postStatus", "hidden"}},
    });
    const struct {
        const char* shot;
        const char* language;
        const char* view; // the name of the child that shows
        bool listFails;
        bool empty;
    } cases[] = {
        {"moderation_cards_en", "en", "reportCard", false, false},
        {"moderation_cards_el", "el", "reportCard", false, false},
        {"moderation_empty_en", "en", "noReports", false, true},
        {"moderation_empty_el", "el", "noReports", false, true},
        {"moderation_error_en", "en", "reportsError", true, false},
        {"moderation_error_el", "el", "reportsError", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shot);
        scriptReports(c.empty ? Json::array() : reports, c.listFails);
        LanguageController::instance().setLanguage(QString::fromLatin1(c.language));
        test::switchTheme(ThemeMode::Light);
        MarineCommunityModerationScreen* screen = openModeration();
        ASSERT_TRUE(screen);
        EXPECT_TRUE(child<QWidget>(screen, c.view));
        EXPECT_EQ(screen->findChild<NauticalAppBar*>()->title(),
                  QString::fromLatin1(c.language) == QLatin1String("el") ? QStringLiteral("Διαχείριση αναφορών")
                                                                         : QStringLiteral("Moderation reports"));
        test::saveThemeShot(RootNavigator::instance().window(), QString::fromLatin1(c.shot) + QStringLiteral("_light"));
        test::switchTheme(ThemeMode::Dark);
        // Widgets handed to deleteLater() can still be found as children until they are destroyed,
        // so leftovers of the light theme could disturb the checks below.
        test::runDeferredDeletes();
        EXPECT_TRUE(child<QWidget>(screen, c.view));
        EXPECT_TRUE(test::lightColoursShown(screen).isEmpty())
            << test::lightColoursShown(screen).join(QLatin1Char('\n')).toStdString();
        test::saveThemeShot(RootNavigator::instance().window(), QString::fromLatin1(c.shot) + QStringLiteral("_dark"));
        // Only the card view has a button to click. Its first report is published, so hiding is
        // enabled, and with no answer queued the question stays open for the shot.
        if (!c.empty && !c.listFails) {
            // The confirmation over the page.
            child<QPushButton>(cards(screen).front(), "hidePostButton")->click();
            test::saveThemeShot(RootNavigator::instance().window(),
                                QString::fromLatin1(c.shot) + QStringLiteral("_confirm_dark"));
        }
        closePage();
    }
}

// The question is opened under one account and confirmed after another has signed in. The action
// must then be dropped without a request and without a message, or it would go out under the wrong
// account.
TEST_F(MarineCommunityModerationScreenTest, AHideConfirmedAfterAnotherAccountSignedInIsNotSent)
{
    const QString aUid = signIn(QStringLiteral("a@example.com")).user->uid;
    const QString post = QString::fromStdString(publishAs(aUid, QStringLiteral("a@example.com"), "Hide me", "Spam"));
    signIn(QStringLiteral("b@example.com"));
    test::taskResult(MarineCommunityService::instance().report(post, QStringLiteral("Spam")));
    signIn(kModerator);
    MarineCommunityModerationScreen* screen = openModeration();
    ASSERT_TRUE(screen);
    // No answer is queued, so a real dialog opens and its button has to be found in the window.
    child<QPushButton>(cardTitled(screen, QStringLiteral("Hide me")), "hidePostButton")->click();
    QPushButton* confirm = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        return (confirm = RootNavigator::instance().window()->findChild<QPushButton*>(
                    QStringLiteral("dialogConfirmButton")))
            != nullptr;
    }));
    // The moderator signs out and another member in while the question is open.
    signIn(QStringLiteral("b@example.com"));
    QTest::mouseClick(confirm, Qt::LeftButton);
    // Nothing is expected to happen, so there is no condition to wait for; a few rounds of events
    // give a wrong request time to go out.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(sent("resolveReport").empty());
    // Asked as the author, the function still lists the post, so it was not hidden on the server
    // either.
    EXPECT_EQ(callAs(aUid, QStringLiteral("a@example.com"), Json{{"op", "list"}}).at("posts").size(), 1u);
    EXPECT_TRUE(TransientBar::visibleText(&RootNavigator::instance()).isEmpty());
}
