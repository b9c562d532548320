/*
 * Drives the advertisement panel the way a user would, by clicking its widgets and its editor, and
 * reads the result back from the widgets, the message bar and the calls the test server received.
 * Some tests script the answers of the marineAdvertisements function, which must be queued before
 * the panel opens or a button is clicked; others let the server keep what was saved, so that a
 * save by one panel can be seen in another. The rotation and the message bar run on the test's
 * clock, which is moved by hand, and the carousel's slide is held at chosen points instead of
 * being watched.
 */
#include "app/account/web_auth_token_store.h"
#include "app/marine_services/marine_ad_card.h"
#include "app/marine_services/marine_ad_carousel.h"
#include "app/marine_services/marine_ad_editor_dialog.h"
#include "app/marine_services/marine_ads_panel.h"
#include "app/marine_services/marine_banner_view.h"
#include "app/ui/app_theme.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/switch.h"
#include "platform/engine/channel_names.h"
#include "tests/app/marine_services/marine_panels_fixture.h"
#include "tests/support/scripted_function.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace pelorin;

namespace {

using cloud::Json;

// An active advertisement for the services placement alone, with no picture. Tests change single
// flags on the returned object to move it to another placement or to pause it.
Json scriptedAd(const std::string& id, const std::string& title)
{
    return {{"id", id},           {"title", title},         {"description", "Engines and hulls"},
            {"region", "Attica"}, {"phone", "+30 210 000"}, {"website", "https://example.com"},
            {"imageUrl", ""},     {"inServices", true},     {"inCommunity", false},
            {"featured", false},  {"active", true}};
}

class MarineAdsPanelTest : public test::MarinePanelsTest {
protected:
    // Returns once the panel has finished its first listing, so a caller that scripts the function
    // must queue that answer beforehand. The extra round of events lets pending layout and show
    // events run before widgets are examined or clicked.
    MarineAdsPanel* open(const QString& placement)
    {
        auto* panel = place(new MarineAdsPanel(placement));
        EXPECT_TRUE(test::waitUntil([&] { return !panel->isLoading(); }));
        QCoreApplication::processEvents();
        return panel;
    }
    static QString counter(MarineAdsPanel* panel)
    {
        return find<QLabel>(panel, QStringLiteral("marineAdsCounter"))->text();
    }
    // Gives an empty id when no card is shown, so a comparison fails with a message instead of the
    // test crashing on a null card.
    static QString shownId(MarineAdsPanel* panel)
    {
        MarineAdCard* card = panel->carousel()->currentCard();
        return card ? card->adId() : QString();
    }
    // Asks whether the widget would be visible if the panel were, so the answer doesn't depend on
    // whether the panel itself is on screen. A widget that doesn't exist counts as not shown.
    static bool shownTo(QWidget* widget, QWidget* panel) { return widget && widget->isVisibleTo(panel); }
    // The shown card as the window paints it: its text area in the card's colour, its border
    // whole along the foot, the banner inside the rounded corners.
    static bool cardIsWhole(MarineAdsPanel* panel)
    {
        MarineAdCard* card = panel->carousel()->currentCard();
        if (!card)
            return false;
        QWidget* window = &RootNavigator::instance();
        // The whole window is grabbed, not the card alone, so that whatever lies behind the
        // rounded corners is in the picture too. The points below are widget coordinates, which
        // match the image's pixels at a device pixel ratio of 1.
        const QImage shot = window->grab().toImage();
        const QRect place(card->mapTo(window, QPoint(0, 0)), card->size());
        const AppTheme theme = AppTheme::current();
        // Adds up the differences of the three channels and accepts a sum below the tolerance. Two
        // greys of 250 and 245 differ by 15, which passes at 24 but not at 6.
        const auto near = [](QColor a, QColor b, int tolerance = 24) {
            return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue())
                < tolerance;
        };
        // Near the lower right corner, 24 pixels in and 16 up, to land on the card's background
        // and not on its border.
        const QColor textArea = shot.pixelColor(place.right() - 24, place.bottom() - 16);
        const QColor topCorner = shot.pixelColor(place.left() + 1, place.top() + 1);
        // The light banner is close to the page: the corner must not be the banner's own colour.
        bool whole = near(textArea, theme.card.color) && !near(topCorner, theme.scheme.surfaceContainerHighest, 6);
        EXPECT_TRUE(near(textArea, theme.card.color))
            << textArea.name().toStdString() << " for " << theme.card.color.name().toStdString();
        EXPECT_FALSE(near(topCorner, theme.scheme.surfaceContainerHighest, 6)) << "the banner fills the rounded corner";
        // A theme may give its cards no border, and then there is no line along the foot to look
        // for. QRect::bottom() is the last row inside the card, so the sample falls on the border
        // itself.
        if (theme.card.border) {
            const QColor foot = shot.pixelColor(place.center().x(), place.bottom());
            whole = whole && near(foot, *theme.card.border);
            EXPECT_TRUE(near(foot, *theme.card.border))
                << foot.name().toStdString() << " for " << theme.card.border->name().toStdString();
        }
        return whole;
    }
    // Waits for an editor that is both present and visible, because the click that opens it may
    // return earlier. The result is null if none was found in time, which is why callers assert it
    // before use.
    MarineAdEditorDialog* editor()
    {
        MarineAdEditorDialog* dialog = nullptr;
        EXPECT_TRUE(test::waitUntil([&] {
            // A closed dialog lingers until its deferred deletion: only the open one counts.
            test::runDeferredDeletes();
            // Searched afresh on each attempt: a pointer kept from an earlier one could belong to
            // a dialog that the deferred deletion has just destroyed.
            dialog = RootNavigator::instance().findChild<MarineAdEditorDialog*>(QStringLiteral("marineAdEditorDialog"));
            return dialog != nullptr && dialog->isVisible();
        }));
        return dialog;
    }
    // Writes a picture three times as wide as high, with a yellow band along the foot, and makes
    // the file picker answer with its path. The handler stays in place, so later clicks on the
    // choose button in the same test get this file too.
    QString writeBannerFile()
    {
        QImage image(1200, 400, QImage::Format_RGB32);
        image.fill(QColor(20, 90, 160));
        QPainter painter(&image);
        painter.fillRect(0, 250, 1200, 150, QColor(240, 200, 80));
        // The painter has to let go of the image before it is saved.
        painter.end();
        const QString path = QDir(root()).filePath(QStringLiteral("banner.png"));
        EXPECT_TRUE(image.save(path, "PNG"));
        // The path is captured by value because the handler runs long after this function has
        // returned.
        channels().setHandler(pelorin::channels::kFilePicker,
                              [path](const QString&, const QVariant&, engine::ChannelReply reply) {
            reply(QStringList{path});
        });
        return path;
    }
};

} // namespace

// Steps the clock to just before and exactly onto the moment of change, so both an early and a
// late step would be noticed.
TEST_F(MarineAdsPanelTest, TheCarouselMovesOnEveryThreeSecondsAndAnArrowRestartsTheWait)
{
    signIn(QString::fromLatin1(kSailor));
    test::ScriptedFunction function(server(), "marineAdvertisements");

    // One advertisement: no arrows, no timer.
    function.answer({{"items", Json::array({scriptedAd("a", "Alpha")})}});
    MarineAdsPanel* single = open(QStringLiteral("services"));
    EXPECT_EQ(counter(single), QStringLiteral("1 / 1"));
    EXPECT_FALSE(single->isRotating());
    EXPECT_FALSE(shownTo(find<QToolButton>(single, QStringLiteral("marineAdsNext")), single));
    // Three full periods pass, and a single advertisement still stays where it is.
    time().advance(std::chrono::seconds(9));
    EXPECT_EQ(counter(single), QStringLiteral("1 / 1"));

    // Three: 1, 2, 3, 1, one step every 3 seconds, each coming in from the right.
    function.answer(
        {{"items", Json::array({scriptedAd("a", "Alpha"), scriptedAd("b", "Beta"), scriptedAd("c", "Gamma")})}});
    MarineAdsPanel* panel = open(QStringLiteral("services"));
    EXPECT_TRUE(panel->isRotating());
    EXPECT_TRUE(shownTo(find<QToolButton>(panel, QStringLiteral("marineAdsNext")), panel));
    EXPECT_EQ(counter(panel), QStringLiteral("1 / 3"));
    for (const auto& [position, id] : {std::pair{"2 / 3", "b"}, std::pair{"3 / 3", "c"}, std::pair{"1 / 3", "a"}}) {
        // 2999 ms is still short of the step, and the next millisecond completes 3 seconds. The
        // wait starts again with each step, so the same two advances fit all three rounds.
        time().advance(std::chrono::milliseconds(2999));
        EXPECT_NE(counter(panel), QString::fromLatin1(position));
        time().advance(std::chrono::milliseconds(1));
        EXPECT_EQ(counter(panel), QString::fromLatin1(position));
        EXPECT_EQ(shownId(panel), QString::fromLatin1(id));
        // The outgoing card still exists because its slide has just begun. Asserted here, since
        // without a slide there would be no position to hold in the next line.
        ASSERT_TRUE(panel->carousel()->leavingCard());
        // Puts the slide back at its first frame, where the arriving card stands outside the left
        // edge it is heading for and the sign of x tells the direction.
        panel->carousel()->holdSlideAtForTesting(0);
        EXPECT_GT(panel->carousel()->currentCard()->x(), 0); // from the right
    }

    // The left arrow on the first shows the third, from the left, and the next step comes 3 s
    // after the press.
    time().advance(std::chrono::milliseconds(1500));
    // Pressed 1.5 seconds into the wait. The first 1.5 seconds after it reach the moment when the
    // old wait would have ended, and nothing may move; the second 1.5 seconds complete a new wait
    // of 3 seconds and bring the step to 1 / 3.
    QTest::mouseClick(find<QToolButton>(panel, QStringLiteral("marineAdsPrevious")), Qt::LeftButton);
    EXPECT_EQ(counter(panel), QStringLiteral("3 / 3"));
    EXPECT_EQ(shownId(panel), QStringLiteral("c"));
    panel->carousel()->holdSlideAtForTesting(0);
    EXPECT_LT(panel->carousel()->currentCard()->x(), 0);
    // At the first frame the outgoing card has not moved to the left: going back, it leaves to the
    // right.
    EXPECT_GT(panel->carousel()->leavingCard()->x(), -1);
    time().advance(std::chrono::milliseconds(1500));
    EXPECT_EQ(counter(panel), QStringLiteral("3 / 3"));
    time().advance(std::chrono::milliseconds(1500));
    EXPECT_EQ(counter(panel), QStringLiteral("1 / 3"));
    // Half way the cards share the width; at the end only the new one is left.
    panel->carousel()->holdSlideAtForTesting(MarineAdCarousel::kSlideMs / 2);
    // One pixel of tolerance covers an odd width, where half is not a whole number: 401 / 2 is
    // 200.5.
    EXPECT_NEAR(panel->carousel()->currentCard()->x(), panel->carousel()->width() / 2.0, 1.0);
    panel->carousel()->holdSlideAtForTesting(MarineAdCarousel::kSlideMs);
    // Reaching the end of the slide doesn't have to remove the old card at once, so its
    // disappearance is waited for.
    ASSERT_TRUE(test::waitUntil([&] { return !panel->carousel()->leavingCard(); }));
    EXPECT_EQ(panel->carousel()->currentCard()->x(), 0);
}

// The same three advertisements are given to three panels, so the choice by placement and by the
// active flag has to happen in the panel. For a user, services is left with s, community with c,
// and featured with nothing.
TEST_F(MarineAdsPanelTest, EachPlacementShowsItsOwnAdvertisementsAndAUserWithNoneSeesNoPanel)
{
    signIn(QString::fromLatin1(kSailor));
    test::ScriptedFunction function(server(), "marineAdvertisements");
    Json community = scriptedAd("c", "Board sponsor");
    community["inServices"] = false;
    community["inCommunity"] = true;
    // Flagged for services and community alike, so it would turn up in both panels below if the
    // active flag were ignored for users.
    Json inactive = scriptedAd("x", "Paused");
    inactive["inCommunity"] = true;
    inactive["active"] = false;
    Json plainWebsite = scriptedAd("s", "Yard");
    plainWebsite["website"] = "http://plain.example.com";
    const Json items = Json::array({community, inactive, plainWebsite});

    function.answer({{"items", items}});
    MarineAdsPanel* services = open(QStringLiteral("services"));
    EXPECT_EQ(shownId(services), QStringLiteral("s"));
    // "http://" gives no "Website" button; the phone gives "Call".
    EXPECT_FALSE(find<QPushButton>(services->carousel(), QStringLiteral("marineAdWebsite")));
    EXPECT_TRUE(find<QPushButton>(services->carousel(), QStringLiteral("marineAdCall")));

    function.answer({{"items", items}});
    MarineAdsPanel* featured = open(QStringLiteral("featured"));
    EXPECT_TRUE(featured->visibleAds().empty());
    // Seen from its parent the panel has hidden itself; an empty panel doesn't leave a blank area
    // on a user's page.
    EXPECT_FALSE(featured->isVisibleTo(featured->parentWidget()));

    function.answer({{"items", items}});
    MarineAdsPanel* board = open(QStringLiteral("community"));
    EXPECT_EQ(counter(board), QStringLiteral("1 / 1"));
    EXPECT_EQ(shownId(board), QStringLiteral("c"));
    EXPECT_EQ(find<QLabel>(board, QStringLiteral("marineAdsTitle"))->text(), QString());
    // A user gets neither the button for a new advertisement nor an edit button on the card.
    EXPECT_FALSE(shownTo(find<QPushButton>(board, QStringLiteral("marineAdsNew")), board));
    EXPECT_FALSE(find<QToolButton>(board->carousel(), QStringLiteral("marineAdEdit")));

    // A failed list keeps what was shown and says why.
    function.fail(cloud::CallableStatus::Unavailable, "Down for maintenance.");
    // The refresh is started as a task of its own so that its error can be read. The failure goes
    // two ways: it ends the task with an exception and also appears in the message bar, there with
    // a heading in front.
    auto failed = test::startTask(board->refresh());
    ASSERT_TRUE(test::waitUntil([&] { return failed->done; }));
    EXPECT_EQ(test::errorTextOf(failed->error),
              QStringLiteral("Bad state: Callable marineAdvertisements failed (HTTP 503)."));
    EXPECT_TRUE(messageShown(
        QStringLiteral("Failed to load advertisements: Bad state: Callable marineAdvertisements failed (HTTP 503).")));
    EXPECT_EQ(shownId(board), QStringLiteral("c"));
}

// The scripted calls come in a fixed order that the indexes below rely on: 0 is the panel's first
// list, 1 and 2 are the first save and the list after it, 3 and 4 the second pair.
TEST_F(MarineAdsPanelTest, AnAdministratorSavesWhatTheEditorHoldsAndHearsWhereItShows)
{
    signIn(QString::fromLatin1(kAdmiral));
    test::ScriptedFunction function(server(), "marineAdvertisements");
    Json inactive = scriptedAd("x", "Paused");
    inactive["active"] = false;
    function.answer({{"items", Json::array({inactive})}});
    MarineAdsPanel* panel = open(QStringLiteral("services"));
    ASSERT_TRUE(panel->isAdministrator());
    EXPECT_EQ(shownId(panel), QStringLiteral("x")); // inactive, shown to administrators
    ASSERT_TRUE(shownTo(find<QPushButton>(panel, QStringLiteral("marineAdsNew")), panel));

    // A new one flagged for the community only, priority "high".
    QTest::mouseClick(find<QPushButton>(panel, QStringLiteral("marineAdsNew")), Qt::LeftButton);
    MarineAdEditorDialog* dialog = editor();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(find<QLineEdit>(dialog, QStringLiteral("marineAdPriorityField"))->text(), QStringLiteral("0"));
    EXPECT_TRUE(find<Switch>(dialog, QStringLiteral("marineAdActive"))->isChecked());
    find<QLineEdit>(dialog, QStringLiteral("marineAdTitleField"))->setText(QStringLiteral(" Sail loft "));
    // Text that is not a number is accepted by the field and sent as priority 0.
    find<QLineEdit>(dialog, QStringLiteral("marineAdPriorityField"))->setText(QStringLiteral("high"));
    find<Switch>(dialog, QStringLiteral("marineAdInCommunity"))->setChecked(true);
    // The answer has to be ready before the click, because the calendar button asks for the date
    // straight away.
    Dialogs::answerNextDateForTesting(QDate(2031, 3, 4));
    QTest::mouseClick(find<QToolButton>(dialog, QStringLiteral("marineAdStartsAtFieldCalendar")), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil(
        [&] { return !find<QLineEdit>(dialog, QStringLiteral("marineAdStartsAtField"))->text().isEmpty(); }));
    EXPECT_EQ(find<QLineEdit>(dialog, QStringLiteral("marineAdStartsAtField"))->text(), QStringLiteral("2031-03-04"));
    const DialogRequest asked = Dialogs::requestsForTesting().back();
    EXPECT_EQ(asked.title, QStringLiteral("Select date"));
    // With the field still empty, the date picker opens on the current day of the test's clock.
    EXPECT_EQ(asked.initialDate, time().now().date());

    Json saved = scriptedAd("n", " Sail loft ");
    // Placed in the community alone, so the list returns it but this services panel doesn't show
    // it. That gives the message about placement instead of plain success.
    saved["inServices"] = false;
    saved["inCommunity"] = true;
    // Two answers for one click: the save returns the id, then the list is read and searched for
    // that id.
    function.answer({{"id", "n"}});
    function.answer({{"items", Json::array({inactive, saved})}});
    QTest::mouseClick(find<QPushButton>(dialog, QStringLiteral("marineAdEditorSave")), Qt::LeftButton);
    EXPECT_TRUE(messageShown(
        QStringLiteral("Advertisement saved but is not visible here. Check Active and placement options.")));
    const Json sent = function.calls().at(1);
    EXPECT_EQ(sent["op"], "save");
    EXPECT_FALSE(sent["item"].contains("id"));
    // The spaces around the title travel unchanged.
    EXPECT_EQ(sent["item"]["title"], " Sail loft ");
    EXPECT_EQ(sent["item"]["priority"], 0);
    EXPECT_EQ(sent["item"]["startsAt"], "2031-03-04");
    EXPECT_EQ(sent["item"]["inCommunity"], true);
    EXPECT_EQ(sent["item"]["active"], true);

    // Editing the shown one sends its id first and hears it is shown here.
    QTest::mouseClick(find<QToolButton>(panel->carousel(), QStringLiteral("marineAdEdit")), Qt::LeftButton);
    dialog = editor();
    ASSERT_TRUE(dialog);
    function.answer({{"id", "x"}});
    // The edited advertisement is still inactive, yet it counts as visible here because an
    // administrator's panel shows inactive ones.
    function.answer({{"items", Json::array({inactive, saved})}});
    QTest::mouseClick(find<QPushButton>(dialog, QStringLiteral("marineAdEditorSave")), Qt::LeftButton);
    EXPECT_TRUE(messageShown(QStringLiteral("Advertisement saved successfully.")));
    // Holds only while the JSON object keeps the order in which keys were added; sorted by name,
    // active would come before id.
    EXPECT_EQ(function.calls().at(3)["item"].begin().key(), "id");
    EXPECT_EQ(function.calls().at(3)["item"]["id"], "x");

    // An answer without an id, and a saved one the list leaves out, both fail for 9 seconds.
    const struct {
        // What the save call answers. An empty object has no id to look for, so the flow ends
        // there; the id gone leads to a list in which it doesn't occur.
        Json answer;
        bool lists; // whether the save goes on to list again
        const char* failure;
    } failures[] = {
        {Json::object(), false, "Firebase did not confirm advertisement save."},
        {{{"id", "gone"}}, true, "Advertisement saved but not returned by Firebase list."},
    };
    for (const auto& f : failures) {
        QTest::mouseClick(find<QPushButton>(panel, QStringLiteral("marineAdsNew")), Qt::LeftButton);
        dialog = editor();
        ASSERT_TRUE(dialog);
        function.answer(f.answer);
        // Queued just for the case that reads the list, so that no unused answer is left over for
        // the next call.
        if (f.lists)
            function.answer({{"items", Json::array({inactive, saved})}});
        QTest::mouseClick(find<QPushButton>(dialog, QStringLiteral("marineAdEditorSave")), Qt::LeftButton);
        const QString bar = QStringLiteral("Advertisement could not be confirmed in Firebase: ")
            + QString::fromLatin1(f.failure);
        ASSERT_TRUE(messageShown(bar));
        // The bar is still up one millisecond before 9 seconds and gone at 9 seconds exactly.
        time().advance(std::chrono::milliseconds(8999));
        EXPECT_EQ(TransientBar::visibleText(&RootNavigator::instance()), bar);
        time().advance(std::chrono::milliseconds(1));
        EXPECT_EQ(TransientBar::visibleText(&RootNavigator::instance()), QString());
        // The dialog must be gone before the next round clicks the panel's button, since an open
        // one lies over the panel.
        ASSERT_TRUE(test::waitUntil([&] { return !ModalOverlay::topmost(&RootNavigator::instance()); }));
    }

    // A removal is sent at once, without a question.
    function.answer(Json::object());
    function.answer({{"items", Json::array({saved})}});
    // Counted before the click, because the date picker earlier in this test has already left a
    // request behind.
    const int asksBefore = int(Dialogs::requestsForTesting().size());
    QTest::mouseClick(find<QToolButton>(panel->carousel(), QStringLiteral("marineAdDelete")), Qt::LeftButton);
    // The list after the removal still holds the community advertisement, which this panel doesn't
    // show, so it ends up empty.
    ASSERT_TRUE(test::waitUntil([&] { return panel->visibleAds().empty(); }));
    EXPECT_EQ(int(Dialogs::requestsForTesting().size()), asksBefore);
    EXPECT_EQ(function.lastCall(), Json({{"op", "list"}}));
    // The removal is the last call but one, as the panel reads its list again after it.
    EXPECT_EQ(function.calls().at(function.calls().size() - 2), Json({{"op", "delete"}, {"id", "x"}}));
}

// Nothing is scripted here: the server itself keeps the advertisement and the picture, so what the
// administrator uploads is what the user's panel later lists and fetches.
TEST_F(MarineAdsPanelTest, AnUploadedBannerShowsOnAUsersCardFetchedFromTheCloud)
{
    signIn(QString::fromLatin1(kAdmiral));
    MarineAdsPanel* admin = open(QStringLiteral("services"));
    ASSERT_TRUE(admin->isAdministrator());
    writeBannerFile();

    // Without the drive authorized for the signed-in account the save stops before anything is sent.
    WebAuthTokenStore::instance().clear();
    QTest::mouseClick(find<QPushButton>(admin, QStringLiteral("marineAdsNew")), Qt::LeftButton);
    MarineAdEditorDialog* dialog = editor();
    ASSERT_TRUE(dialog);
    find<QLineEdit>(dialog, QStringLiteral("marineAdTitleField"))->setText(QStringLiteral("Harbour chandlery"));
    find<Switch>(dialog, QStringLiteral("marineAdInServices"))->setChecked(true);
    QTest::mouseClick(find<QPushButton>(dialog, QStringLiteral("marineAdChooseBanner")), Qt::LeftButton);
    // The picture is prepared in the background; saving before the preview has it could leave the
    // banner out.
    ASSERT_TRUE(test::waitUntil(
        [&] { return find<MarineBannerView>(dialog, QStringLiteral("marineAdBannerPreview"))->hasPicture(); }));
    EXPECT_EQ(dialog->bannerError(), QString());
    QTest::mouseClick(find<QPushButton>(dialog, QStringLiteral("marineAdEditorSave")), Qt::LeftButton);
    EXPECT_TRUE(messageShown(QStringLiteral(
        "Advertisement could not be confirmed in Firebase: Authorize Drive with the account signed in to the app.")));
    EXPECT_TRUE(admin->visibleAds().empty());

    // Signed in again, the banner is stored and the save carries its address.
    signIn(QString::fromLatin1(kAdmiral));
    admin = open(QStringLiteral("services"));
    QTest::mouseClick(find<QPushButton>(admin, QStringLiteral("marineAdsNew")), Qt::LeftButton);
    dialog = editor();
    ASSERT_TRUE(dialog);
    find<QLineEdit>(dialog, QStringLiteral("marineAdTitleField"))->setText(QStringLiteral("Harbour chandlery"));
    find<QLineEdit>(dialog, QStringLiteral("marineAdPhoneField"))->setText(QStringLiteral("+30 22890 00000"));
    find<Switch>(dialog, QStringLiteral("marineAdInServices"))->setChecked(true);
    QTest::mouseClick(find<QPushButton>(dialog, QStringLiteral("marineAdChooseBanner")), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil(
        [&] { return find<MarineBannerView>(dialog, QStringLiteral("marineAdBannerPreview"))->hasPicture(); }));
    QTest::mouseClick(find<QPushButton>(dialog, QStringLiteral("marineAdEditorSave")), Qt::LeftButton);
    ASSERT_TRUE(messageShown(QStringLiteral("Advertisement saved successfully.")));
    // Exactly one, which also shows that the stopped save stored nothing.
    ASSERT_EQ(admin->visibleAds().size(), 1u);
    const QString imageUrl = admin->visibleAds().front().value(QStringLiteral("imageUrl")).toString();
    EXPECT_TRUE(imageUrl.startsWith(QStringLiteral("https://storage.googleapis.com/"))) << imageUrl.toStdString();

    signIn(QString::fromLatin1(kSailor));
    MarineAdsPanel* user = open(QStringLiteral("services"));
    EXPECT_FALSE(user->isAdministrator());
    ASSERT_EQ(user->visibleAds().size(), 1u);
    MarineBannerView* banner = user->carousel()->currentCard()->banner();
    // Waits for the fetch to end, not for a picture, so a failed download reaches the next line
    // and is reported with its own text.
    ASSERT_TRUE(test::waitUntil([&] { return !banner->isFetching(); }));
    EXPECT_TRUE(banner->hasPicture()) << banner->failureText().toStdString();
    // The server logs a request with the host as the first part of the path: host/folder/file
    // appears as GET /host/folder/file 200. Finding that line proves the picture came over the
    // network and not from a copy held in memory.
    const QString path = QStringLiteral("GET /") + imageUrl.mid(QStringLiteral("https://").size())
        + QStringLiteral(" 200");
    EXPECT_TRUE(server().requestLog().contains(path)) << path.toStdString();
}

// Calls the dialog's file step directly, without the picker, so that different files can be tried
// in one open editor.
TEST_F(MarineAdsPanelTest, APictureTooLargeOrBrokenStaysAsTheEditorsBannerError)
{
    signIn(QString::fromLatin1(kAdmiral));
    MarineAdsPanel* panel = open(QStringLiteral("services"));
    QTest::mouseClick(find<QPushButton>(panel, QStringLiteral("marineAdsNew")), Qt::LeftButton);
    MarineAdEditorDialog* dialog = editor();
    ASSERT_TRUE(dialog);
    const QString big = QDir(root()).filePath(QStringLiteral("big.jpg"));
    QFile file(big);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 10 MB counts as 10 * 1024 * 1024 = 10485760 bytes, and this is one more. The bytes are no
    // picture either, so the message about size shows that the size decides first.
    file.write(QByteArray(10485761, 'x'));
    // Closed first, so that the whole length is on disk when the dialog looks at it.
    file.close();
    dialog->chooseBannerFile(big);
    EXPECT_EQ(dialog->bannerError(), QStringLiteral("Original image exceeds 10 MB."));
    dialog->chooseBannerFile(QDir(root()).filePath(QStringLiteral("missing.jpg")));
    // A file that can't be read gets the general message, and it replaces the one about size
    // instead of adding to it.
    EXPECT_EQ(dialog->bannerError(), QStringLiteral("Could not process image. Please try another photo."));
    EXPECT_TRUE(find<QLabel>(dialog, QStringLiteral("marineAdBannerError"))->isVisibleTo(dialog));
    // Cancel sends nothing.
    QTest::mouseClick(find<QPushButton>(dialog, QStringLiteral("marineAdEditorCancel")), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return !ModalOverlay::topmost(&RootNavigator::instance()); }));
}

// Saves pictures for a person to look at and checks beside them what can be checked by itself:
// card colours, leftover light colours in the dark theme, and the title in both languages. Two
// advertisements are needed, since a single one never slides.
TEST_F(MarineAdsPanelTest, PicturesInBothLanguagesAndThemesWithAFrameMidSlide)
{
    signIn(QString::fromLatin1(kAdmiral));
    test::ScriptedFunction function(server(), "marineAdvertisements");
    Json second = scriptedAd("b", "Ναυπηγείο Αιγαίου — επισκευές γάστρας");
    second["featured"] = true;
    second["region"] = "Σύρος";
    Json first = scriptedAd("a", "Harbour chandlery and sail loft");
    first["featured"] = true;
    first["description"] = "Ropes, paints, rigging and a sail loft on the quay. Open every day from 08:00.";
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("el")}) {
        LanguageController::instance().setLanguage(language);
        // Set again for each language, because a round ends in the dark theme.
        test::switchTheme(ThemeMode::Light);
        function.answer({{"items", Json::array({first, second})}});
        MarineAdsPanel* panel = open(QStringLiteral("featured"));
        test::saveThemeShot(&RootNavigator::instance(), QStringLiteral("marine_ads_%1_light").arg(language));
        EXPECT_TRUE(cardIsWhole(panel)) << language.toStdString();
        // Exactly one rotation, after which the slide is held halfway so that the picture shows
        // parts of both cards and comes out the same each time.
        time().advance(MarineAdsPanel::kRotateEvery);
        panel->carousel()->holdSlideAtForTesting(MarineAdCarousel::kSlideMs / 2);
        QCoreApplication::processEvents();
        test::saveThemeShot(&RootNavigator::instance(), QStringLiteral("marine_ads_%1_mid_slide").arg(language));
        // The slide is brought to its end before going on, so the later pictures and the card
        // check see one card at rest.
        panel->carousel()->holdSlideAtForTesting(MarineAdCarousel::kSlideMs);
        ASSERT_TRUE(test::waitUntil([&] { return !panel->carousel()->leavingCard(); }));

        // The open editor and the panel follow a switch to dark.
        QTest::mouseClick(find<QPushButton>(panel, QStringLiteral("marineAdsNew")), Qt::LeftButton);
        MarineAdEditorDialog* dialog = editor();
        ASSERT_TRUE(dialog);
        QCoreApplication::processEvents();
        test::saveThemeShot(&RootNavigator::instance(), QStringLiteral("marine_ad_editor_%1_light").arg(language));
        // Switched while the editor is open, so widgets that already exist have to recolour
        // themselves; a colour read just once at creation would show up in the list below.
        test::switchTheme(ThemeMode::Dark);
        EXPECT_EQ(test::lightColoursShown(&RootNavigator::instance()), QStringList()) << language.toStdString();
        test::saveThemeShot(&RootNavigator::instance(), QStringLiteral("marine_ad_editor_%1_dark").arg(language));
        ModalOverlay::close(dialog);
        ASSERT_TRUE(test::waitUntil([&] { return !ModalOverlay::topmost(&RootNavigator::instance()); }));
        QCoreApplication::processEvents();
        test::saveThemeShot(&RootNavigator::instance(), QStringLiteral("marine_ads_%1_dark").arg(language));
        // The same panel as in the light check, now repainted in the dark theme and measured
        // against that theme's card colours.
        EXPECT_TRUE(cardIsWhole(panel)) << language.toStdString();
        EXPECT_EQ(find<QLabel>(panel, QStringLiteral("marineAdsTitle"))->text(),
                  language == QLatin1String("el") ? QStringLiteral("Προτεινόμενες υπηρεσίες")
                                                  : QStringLiteral("Featured services"));
    }
}

// The panels under the page on top read their list once when they start; a save or removal in
// any panel brings them up to date, on the stand-in itself.
TEST_F(MarineAdsPanelTest, ASaveOrRemovalInOnePanelShowsInEveryOtherPanel)
{
    signIn(QString::fromLatin1(kAdmiral));
    // Counts requests to the function of any kind, so a save adds to it just as a list does.
    const auto listCalls = [this] {
        return server().requestLog().filter(QStringLiteral("/marineAdvertisements")).size();
    };
    MarineAdsPanel* featured = open(QStringLiteral("featured"));
    ASSERT_TRUE(featured->visibleAds().empty());

    // The directory's panel opens over the home's.
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    auto* services = new MarineAdsPanel(QStringLiteral("services"), page);
    column->addWidget(services);
    column->addStretch(1);
    RootNavigator::instance().push(page);
    ASSERT_TRUE(test::waitUntil([&] { return !services->isLoading(); }));
    // Taken after the new panel's first list has ended, so that request doesn't count toward the
    // three expected below.
    const qsizetype before = listCalls();

    QTest::mouseClick(find<QPushButton>(services, QStringLiteral("marineAdsNew")), Qt::LeftButton);
    MarineAdEditorDialog* dialog = editor();
    ASSERT_TRUE(dialog);
    find<QLineEdit>(dialog, QStringLiteral("marineAdTitleField"))->setText(QStringLiteral("Aegean Rigging"));
    find<Switch>(dialog, QStringLiteral("marineAdInServices"))->setChecked(true);
    // With both switches on, the one advertisement belongs to the panel that saves it and to the
    // one underneath.
    find<Switch>(dialog, QStringLiteral("marineAdFeatured"))->setChecked(true);
    QTest::mouseClick(find<QPushButton>(dialog, QStringLiteral("marineAdEditorSave")), Qt::LeftButton);
    ASSERT_TRUE(messageShown(QStringLiteral("Advertisement saved successfully.")));
    // The success message speaks for the saving panel alone; the other panel reads its list in its
    // own time and has to be waited for.
    ASSERT_TRUE(test::waitUntil([&] { return featured->visibleAds().size() == 1; })) << "the panel underneath follows";
    const QString id = shownId(services);
    EXPECT_FALSE(id.isEmpty());
    // The save, the saving panel's list and one list for the other panel.
    EXPECT_EQ(listCalls(), before + 3);

    RootNavigator::instance().pop();
    ASSERT_TRUE(test::waitUntil([&] { return featured->isVisible(); }));
    QCoreApplication::processEvents();
    // The id was read from the saving panel, so this shows that both hold the same advertisement
    // and not just one each.
    EXPECT_EQ(shownId(featured), id);
    EXPECT_EQ(counter(featured), QStringLiteral("1 / 1"));

    // Removed from a panel opened over it again, it leaves the home's panel as well.
    auto* again = new QWidget;
    auto* againColumn = new QVBoxLayout(again);
    auto* directory = new MarineAdsPanel(QStringLiteral("services"), again);
    againColumn->addWidget(directory);
    RootNavigator::instance().push(again);
    // Waits for the stored advertisement and not merely for the end of loading, because the delete
    // button clicked below sits on its card.
    ASSERT_TRUE(test::waitUntil([&] { return directory->visibleAds().size() == 1; }));
    QCoreApplication::processEvents();
    QTest::mouseClick(find<QToolButton>(directory->carousel(), QStringLiteral("marineAdDelete")), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return directory->visibleAds().empty(); }));
    // Already true while the featured panel is still covered by the page on top; going back is not
    // what brings it up to date.
    ASSERT_TRUE(test::waitUntil([&] { return featured->visibleAds().empty(); }));
    RootNavigator::instance().pop();
    ASSERT_TRUE(test::waitUntil([&] { return featured->isVisible(); }));
    // An administrator's panel stays visible when empty, unlike a user's, because it carries the
    // button for a new advertisement. So it is the carousel that must be hidden here, not the
    // panel.
    EXPECT_FALSE(shownTo(featured->carousel(), featured)) << "no card left under the administrator's button";
}
