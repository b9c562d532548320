/*
 * Checks the hub's grid of square tiles on its own, inside a scroll area and under a navigator,
 * and then the wave shapes of the tile painter. The side of a tile follows from the width, two
 * columns with 12 between, and in a low scroll area from the height left over, but it doesn't drop
 * below what the tiles' texts need. A click takes one of two paths: the three board tiles report a
 * mode through a signal, while the services tile opens a route and exists only where the directory
 * may be read. Language and theme are shared settings, so the tests that depend on them set them
 * before measuring.
 */
#include "app/boats/boat_database_scope.h"
#include "app/community/community_hub_tile.h"
#include "app/community/community_hub_view.h"
#include "app/community/community_routes.h"
#include "app/community/community_tile_wave_painter.h"
#include "app/core/language_controller.h"
#include "app/marine_services/marine_services_routes.h"
#include "app/maritime_cv/maritime_cv_routes.h"
#include "tests/app/boats/boat_scope_fixture.h"
#include "tests/app/ui/theme_switch_check.h"
#include "tests/app/ui/ui_test_support.h"

#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>

using namespace pelorin;

namespace {

class CommunityHubViewTest : public test::UiTest {
protected:
    void TearDown() override { UiTest::TearDown(); }
};

// Lists the texts in the order of tiles(), which the geometry checks below show to be row by row.
QStringList hubTitles(const CommunityHubView& hub)
{
    QStringList titles;
    for (const CommunityHubTile* tile : hub.tiles())
        titles << tile->text();
    return titles;
}

} // namespace

// The hub stands alone here, with no layout or scroll area around it, so the width by itself
// decides the side.
TEST_F(CommunityHubViewTest, FourSquareTilesStandTwoToARowAtEveryWidth)
{
    CommunityHubView hub;
    hub.show();
    EXPECT_EQ(hubTitles(hub),
              (QStringList{"Marine Services", "Crew job openings", "Crew seeking work", "Listings & Discussions"}));
    // The hub isn't rebuilt and no events are run in between: the new texts must be in place as
    // soon as setLanguage returns.
    LanguageController::instance().setLanguage(QStringLiteral("el"));
    EXPECT_EQ(
        hubTitles(hub),
        (QStringList{"Τοπικές Υπηρεσίες", "Θέσεις εργασίας", "Μέλη που αναζητούν εργασία", "Αγγελίες & Συζητήσεις"}));
    EXPECT_EQ(hub.tiles()[0]->subtitle(), QStringLiteral("Λιμάνια, μαρίνες και τεχνικοί"));
    EXPECT_EQ(hub.tiles()[1]->subtitle(), QStringLiteral("Αγγελίες από σκάφη που ζητούν πλήρωμα"));

    struct WidthCase {
        int width;
        int side;
    };
    // The side is (width - 12) / 2 in whole pixels: 600 gives 294, while 151 gives 139 / 2 = 69,
    // so one pixel on the right stays unused.
    for (const WidthCase c : {WidthCase{600, 294}, WidthCase{1000, 494}, WidthCase{151, 69}, WidthCase{60, 24}}) {
        SCOPED_TRACE(c.width);
        // No layout sizes the hub here, so the test asks it for the matching height itself.
        hub.resize(c.width, hub.heightForWidth(c.width));
        const QList<CommunityHubTile*> tiles = hub.tiles();
        ASSERT_EQ(tiles.size(), 4);
        EXPECT_EQ(tiles[0]->geometry(), QRect(0, 0, c.side, c.side));
        EXPECT_EQ(tiles[1]->geometry(), QRect(c.side + 12, 0, c.side, c.side)) << "the first two side by side";
        EXPECT_EQ(tiles[2]->geometry(), QRect(0, c.side + 12, c.side, c.side));
        EXPECT_EQ(tiles[3]->geometry(), QRect(c.side + 12, c.side + 12, c.side, c.side));
        // QRect::right() is x + width - 1, so the last column inside the hub is width - 1. At 600
        // the second tile starts at 306 and ends at 599.
        EXPECT_LE(tiles[1]->geometry().right(), c.width - 1);
        EXPECT_EQ(hub.heightForWidth(c.width), 2 * c.side + 12);
    }

    // Long texts are cut after three lines, the last with an ellipsis.
    hub.resize(151, hub.heightForWidth(151));
    // Greek is still in force and the side is 69, so the long listings texts can't fit.
    const CommunityHubTile* listings = hub.tiles()[3];
    const QStringList subtitle = listings->subtitleLines();
    ASSERT_EQ(subtitle.size(), 3);
    EXPECT_TRUE(subtitle.last().endsWith(QChar(0x2026))) << subtitle.last().toStdString();
    EXPECT_LE(listings->titleLines().size(), 3);
    // The same hub is widened again, to a side of 494: the title must return to one line, so the
    // cut at the narrow width mustn't have stuck.
    hub.resize(1000, hub.heightForWidth(1000));
    EXPECT_EQ(hub.tiles()[1]->titleLines(), QStringList{"Θέσεις εργασίας"});
}

TEST_F(CommunityHubViewTest, EachTileOpensItsListWithoutAFocusedPost)
{
    CommunityHubView hub;
    hub.resize(600, hub.heightForWidth(600));
    hub.show();
    std::vector<CommunityBoardMode> opened;
    QObject::connect(&hub, &CommunityHubView::boardChosen, &hub,
                     [&](const CommunityBoardMode& mode) { opened.push_back(mode); });
    // The first tile is left out because it opens a route and sends no board mode.
    for (CommunityHubTile* tile : hub.tiles().mid(1))
        QTest::mouseClick(tile, Qt::LeftButton);
    ASSERT_EQ(opened.size(), 3u);
    // The pairs are jobsMode and seekingWork. The listings board isn't a job board, so its
    // seekingWork must be unset, which is not the same as false.
    const std::pair<bool, std::optional<bool>> expected[] = {{true, false}, {true, true}, {false, std::nullopt}};
    for (size_t i = 0; i < opened.size(); ++i) {
        EXPECT_EQ(opened[i].jobsMode, expected[i].first) << i;
        EXPECT_EQ(opened[i].seekingWork, expected[i].second) << i;
        EXPECT_EQ(opened[i].focusPostId, std::nullopt) << i;
    }
}

TEST_F(CommunityHubViewTest, TheServicesTileOpensTheDirectoryByRouteOnlyForThoseWhoMayReadIt)
{
    // A null boat means that no boat scope is placed on the page. For a boat that isn't owned, a
    // missing right counts as refused, just like one set to false.
    struct AccessCase {
        const char* boat;
        bool shown;
    };
    // Outside a shared boat everybody may; inside one only with the right.
    for (const AccessCase c : {AccessCase{nullptr, true}, AccessCase{R"({"owner":false,"permissions":{}})", false},
                               AccessCase{R"({"owner":false,"permissions":{"directory.read":false}})", false},
                               AccessCase{R"({"owner":false,"permissions":{"directory.read":true}})", true}}) {
        SCOPED_TRACE(c.boat ? c.boat : "own account");
        // Each pass ends by resetting the navigator, so the routes are registered at the start of
        // each pass.
        registerCommunityRoutes();
        registerMarineServicesRoutes();
        registerMaritimeCvRoutes();
        // The scope goes on the page before the hub is created beneath it, so the hub can find the
        // rights among its ancestors from its first build on.
        auto* page = new QWidget;
        if (c.boat)
            BoatDatabaseScope::place(page, test::scopeFields(test::boatRecord(c.boat)));
        auto* hub = new CommunityHubView(page);
        hub->resize(600, hub->heightForWidth(600));
        navigatorWithRoot(page, QSize(1280, 720));
        ASSERT_FALSE(hub->tiles().isEmpty());
        // Without the right the tile is left out rather than disabled: three remain, and the crew
        // openings move up to the first place.
        EXPECT_EQ(hub->tiles().size(), c.shown ? 4 : 3);
        EXPECT_EQ(hub->tiles()[0]->text() == "Marine Services", c.shown);
        if (c.shown) {
            QTest::mouseClick(hub->tiles()[0], Qt::LeftButton);
            QCoreApplication::processEvents();
            ASSERT_TRUE(RootNavigator::of(hub).currentPage());
            EXPECT_EQ(RootNavigator::of(hub).currentPage()->objectName(), "marineServicesScreen");
        }
        // The navigator is reset and the deletions are run here, so that the next case doesn't
        // meet this page or its boat.
        RootNavigator::resetForTesting();
        test::runDeferredDeletes();
    }
}

// Compares the path element by element, which pins the exact curve without painting anything.
TEST(CommunityTileWavePainterTest, EachWaveRunsThroughItsControlPointsOnAFixedCanvas)
{
    const QSizeF canvas(200, 100);
    // y is the height at which the wave starts and a its swing to either side. The fourth number
    // of a colour is its alpha, so 52 of 255 is about a fifth opaque.
    struct WaveCase {
        qreal y;
        qreal a;
        QColor colour;
    };
    const WaveCase cases[] = {
        {76, 12, QColor(0x5B, 0xC5, 0xD5, 52)},
        {86, 9, QColor(0x49, 0xB6, 0xC9, 40)},
        {95, 6, QColor(0x52, 0xD8, 0xDE, 36)},
    };
    const auto& waves = CommunityTileWavePainter::waves();
    // The cases are matched to the painter's waves by index, so they must stand in the same order
    // and there must be one for each wave.
    for (size_t i = 0; i < waves.size(); ++i) {
        const WaveCase& c = cases[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(waves[i].colour, c.colour);
        const QPainterPath path = CommunityTileWavePainter::path(waves[i], canvas);
        using E = QPainterPath::ElementType;
        // QPainterPath stores a cubic curve as three elements: the first control point, the
        // second, then the end point. For the first wave, y 76 and a 12, the curve leaves (0, 76),
        // is pulled to 64 and then 88, passes (124, 76) and ends at 76 - 4.8 = 71.2. The lines
        // then run down the right edge and along the bottom, which makes a closed area to fill.
        const std::vector<std::pair<E, QPointF>> expected = {
            {E::MoveToElement, {0, c.y}},
            {E::CurveToElement, {48, c.y - c.a}},
            {E::CurveToDataElement, {80, c.y + c.a}},
            {E::CurveToDataElement, {124, c.y}},
            {E::CurveToElement, {158, c.y + c.a}},
            {E::CurveToDataElement, {182, c.y - c.a}},
            {E::CurveToDataElement, {200, c.y - 0.4 * c.a}},
            {E::LineToElement, {200, 100}},
            {E::LineToElement, {0, 100}},
            {E::LineToElement, {0, c.y}}, // closed back to the start
        };
        ASSERT_EQ(path.elementCount(), int(expected.size()));
        for (int e = 0; e < path.elementCount(); ++e) {
            const QPainterPath::Element element = path.elementAt(e);
            EXPECT_EQ(element.type, expected[e].first) << e;
            // The coordinates are products of fractions, so they are compared with a tolerance and
            // not for equality.
            EXPECT_NEAR(element.x, expected[e].second.x(), 1e-9) << e;
            EXPECT_NEAR(element.y, expected[e].second.y(), 1e-9) << e;
        }
    }
}

TEST_F(CommunityHubViewTest, TheHubLooksTheSameInBothThemes)
{
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("el")}) {
        LanguageController::instance().setLanguage(language);
        // Set before the page is built, since the pass before has ended in the dark theme.
        test::switchTheme(ThemeMode::Light);
        auto* page = new QWidget;
        auto* column = new QVBoxLayout(page);
        // Margins of 390 on both sides leave 1280 - 780 = 500 for the hub, hence tiles of (500 -
        // 12) / 2 = 244.
        column->setContentsMargins(390, 24, 390, 24);
        auto* hub = new CommunityHubView(page);
        column->addWidget(hub);
        column->addStretch(1);
        navigatorWithRoot(page, QSize(1280, 720));
        QCoreApplication::processEvents();
        EXPECT_EQ(hub->tiles()[0]->width(), (500 - 12) / 2);
        test::saveThemeShot(page, QStringLiteral("community_hub_%1_light").arg(language));
        // The theme changes while the page is up, so a colour kept from the light build would be
        // found. Comparing with an empty list makes a failure print the colours.
        test::switchTheme(ThemeMode::Dark);
        EXPECT_EQ(test::lightColoursShown(page), QStringList());
        test::saveThemeShot(page, QStringLiteral("community_hub_%1_dark").arg(language));
        RootNavigator::resetForTesting();
        test::runDeferredDeletes();
    }
}

// A width of 1248 alone would give tiles of 618, two rows of which can't be seen at once in a low
// window, so here the height limits the side.
TEST_F(CommunityHubViewTest, InAWideLowWindowEveryTileIsInSightAndTheGridStandsCentred)
{
    struct WindowCase {
        QSize viewport;
        int side;
    };
    // 1280 x 720 leaves a view of about 1280 x 560 under the bars; a narrow one keeps (W - 12) / 2;
    // a very low one the smallest side that holds the tiles' texts (0 here).
    for (const WindowCase c :
         {WindowCase{QSize(1248, 560), 254}, WindowCase{QSize(500, 900), 244}, WindowCase{QSize(1248, 200), 0}}) {
        SCOPED_TRACE(c.viewport.width() * 10000 + c.viewport.height());
        QScrollArea area;
        // The page follows the viewport's width, and without a frame the viewport is as large as
        // the area, so the sizes in the cases are those the hub really gets.
        area.setWidgetResizable(true);
        area.setFrameShape(QFrame::NoFrame);
        area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* page = new QWidget;
        auto* column = new QVBoxLayout(page);
        column->setContentsMargins(0, 16, 0, 24);
        auto* hub = new CommunityHubView(page);
        column->addWidget(hub);
        column->addStretch(1);
        area.setWidget(page);
        area.resize(c.viewport);
        area.show();
        QCoreApplication::processEvents();
        const QList<CommunityHubTile*> tiles = hub->tiles();
        ASSERT_EQ(tiles.size(), 4);
        const int side = c.side > 0 ? c.side : hub->minimumTileSide();
        for (const CommunityHubTile* tile : tiles) {
            EXPECT_EQ(tile->size(), QSize(side, side)) << "square";
            // contentHeight gives the height the content needs at that width. A square tile holds
            // it whole only if that isn't more than its side.
            EXPECT_LE(tile->contentHeight(side), side) << "sign and texts whole";
        }
        // right() and bottom() name the last pixel inside a tile, so one more is taken off to get
        // the gap.
        EXPECT_EQ(tiles[1]->x() - tiles[0]->geometry().right() - 1, 12);
        EXPECT_EQ(tiles[2]->y() - tiles[0]->geometry().bottom() - 1, 12);
        // The space left of the first column must equal that right of the second. In a hub 1248
        // wide with a side of 254 the grid takes 520, which leaves 364 on both sides.
        EXPECT_EQ(tiles[0]->x(), hub->width() - 1 - tiles[1]->geometry().right()) << "centred";
        // At the smallest side the grid may be taller than the view and is scrolled, so only the
        // fitted cases must end within it. For 560 the last row ends at 16 + 520 = 536.
        if (c.side > 0) {
            const QPoint bottom = tiles[3]->mapTo(area.viewport(), QPoint(0, tiles[3]->height()));
            EXPECT_LE(bottom.y(), area.viewport()->height()) << "the last row in sight";
        }
    }
}

TEST_F(CommunityHubViewTest, AdvertisementsShownAboveTheGridLaterLeaveTheTilesTheRoomBelowThem)
{
    // A head of 120 leaves 560 - 16 - 120 - 12 - 24 = 388 and a side of (388 - 12) / 2 = 188. A
    // head of 400 would leave a side of 48, so the smallest side applies.
    struct HeadCase {
        int head;
        int side;
    };
    // 560 high: 16 above, the head and 12 between, 24 below, two rows 12 apart; never below the
    // side that holds the tiles' signs and texts whole (0 here), in either language.
    for (const auto& [language, c] : {std::pair{"en", HeadCase{0, 254}}, std::pair{"en", HeadCase{120, 188}},
                                      std::pair{"en", HeadCase{400, 0}}, std::pair{"el", HeadCase{400, 0}}}) {
        SCOPED_TRACE(std::string(language) + " " + std::to_string(c.head));
        LanguageController::instance().setLanguage(QString::fromLatin1(language));
        QScrollArea area;
        area.setWidgetResizable(true);
        area.setFrameShape(QFrame::NoFrame);
        area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* page = new QWidget;
        auto* column = new QVBoxLayout(page);
        column->setContentsMargins(0, 16, 0, 24);
        column->setSpacing(12);
        // Like the advertisement panel: empty while it loads, then as tall as its card.
        auto* head = new QWidget(page);
        // The height is fixed before the head is ever shown, so showing it takes its whole room in
        // one step.
        head->setFixedHeight(std::max(1, c.head));
        // Hidden explicitly, so showing the area doesn't show it along with the rest. A hidden
        // widget takes neither height nor spacing in a box layout, which is why the first measure
        // is 254 in all the cases.
        head->setVisible(false);
        column->addWidget(head);
        auto* hub = new CommunityHubView(page);
        column->addWidget(hub);
        column->addStretch(1);
        area.setWidget(page);
        area.resize(1248, 560);
        area.show();
        QCoreApplication::processEvents();
        ASSERT_EQ(hub->tiles().size(), 4);
        EXPECT_EQ(hub->tiles()[0]->width(), 254) << "the whole view before anything heads the grid";
        if (c.head > 0)
            head->setVisible(true);
        // The first pass carries the head's appearance through the layout, and the second lets the
        // hub settle if its own change of size has posted further requests.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        const QList<CommunityHubTile*> tiles = hub->tiles();
        // Asked for after the language is set, because the smallest side depends on how long the
        // texts are.
        const int side = c.side > 0 ? c.side : hub->minimumTileSide();
        for (const CommunityHubTile* tile : tiles) {
            EXPECT_EQ(tile->size(), QSize(side, side)) << "square";
            EXPECT_LE(tile->contentHeight(side), side) << "sign and texts whole";
        }
        EXPECT_EQ(tiles[0]->x(), hub->width() - 1 - tiles[1]->geometry().right()) << "centred";
        if (c.side > 0) {
            const QPoint bottom = tiles[3]->mapTo(area.viewport(), QPoint(0, tiles[3]->height()));
            EXPECT_LE(bottom.y(), area.viewport()->height()) << "the last row in sight";
        }
    }
}
