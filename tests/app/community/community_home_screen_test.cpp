/*
 * Drives the community home through the navigator, once as a pushed page with its own bar and once
 * embedded in a host widget, while signed in against the cloud fixture. A test opens the form it
 * needs through the community route, and the opening helpers return only after the advertisement
 * panel has stopped loading, so texts and geometry are read from a settled layout. Navigator,
 * language and theme are reached through shared instances, so what one step sets is still in force
 * for the next. Tile clicks are followed through the depth of the navigator's stack and the
 * arguments handed to the opened route.
 */
#include "app/community/community_home_screen.h"
#include "app/community/community_hub_tile.h"
#include "app/community/community_route_names.h"
#include "app/community/community_routes.h"
#include "app/core/language_controller.h"
#include "app/marine_services/marine_ads_panel.h"
#include "app/ui/dialogs.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/root_navigator.h"
#include "app/ui/route_names.h"
#include "tests/app/account/cloud_fixture.h"
#include "tests/app/community/community_pages.h"
#include "tests/app/ui/theme_switch_check.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/support/screen_test.h"

#include <QLabel>
#include <QTest>

using namespace pelorin;

namespace {

// The home in both forms over a plain root page, signed in against pelorin-cloud (its featured
// panel reads the advertisements there).
class CommunityHomeScreenTest : public test::ScreenTest<test::CloudFixture> {
protected:
    // The root page is put up before a test pushes anything, so it counts as depth 1 and a page
    // opened by a helper stands at depth 2.
    void SetUp() override
    {
        ScreenTest::SetUp();
        test::showCommunityRoot();
        signIn(QStringLiteral("ann@example.com"));
    }
    // Pages are closed before the community state is reset, and the base class goes last, because
    // the widgets were built on what it set up.
    void TearDown() override
    {
        closeScreens();
        test::resetCommunityPages();
        ScreenTest::TearDown();
    }

    // Goes by the route name and an argument map rather than a constructor, so the route's builder
    // is covered as well. The false is the embedded flag.
    static CommunityHomeScreen* openPage()
    {
        RootNavigator::instance().pushNamed(QLatin1String(routes::kCommunityHome),
                                            CommunityHomeArguments{false}.toMap());
        auto* home = qobject_cast<CommunityHomeScreen*>(RootNavigator::instance().currentPage());
        EXPECT_TRUE(home);
        settle(home);
        return home;
    }
    // The embedded form inside a host page of that size, as the fleet places it.
    static CommunityHomeScreen* openEmbedded(QSize size)
    {
        // makeNamed builds the page without putting it on the stack, so it can be laid into the
        // host, and the host is what gets pushed. The returned pointer is a child of that host and
        // ends with it when the host is popped and deleted.
        auto* host = new QWidget;
        auto* layout = new QVBoxLayout(host);
        layout->setContentsMargins(0, 0, 0, 0);
        QWidget* made = RootNavigator::instance().makeNamed(QLatin1String(routes::kCommunityHome),
                                                            CommunityHomeArguments{true}.toMap());
        layout->addWidget(made);
        // The size is set before the push, so the host gets its first layout at the width under
        // test.
        RootNavigator::instance().resize(size);
        RootNavigator::instance().push(host);
        auto* home = qobject_cast<CommunityHomeScreen*>(made);
        EXPECT_TRUE(home);
        settle(home);
        return home;
    }
    // The advertisements load asynchronously and can change the height of the panel, so measuring
    // earlier could catch a layout about to move. The event pass afterwards delivers the layout
    // requests that the finished load has posted.
    static void settle(CommunityHomeScreen* home)
    {
        MarineAdsPanel* ads = home->findChild<MarineAdsPanel*>();
        EXPECT_TRUE(ads && test::waitUntil([&] { return !ads->isLoading(); }));
        QCoreApplication::processEvents();
    }
    static QStringList titles(const CommunityHomeScreen* home)
    {
        QStringList texts;
        for (const CommunityHubTile* tile : home->tiles())
            texts << tile->text();
        return texts;
    }
};

} // namespace

TEST_F(CommunityHomeScreenTest, TheFullPageHasItsBarAndBackgroundAndTheEmbeddedFormNeither)
{
    CommunityHomeScreen* page = openPage();
    EXPECT_FALSE(page->isEmbedded());
    ASSERT_TRUE(page->findChild<NauticalAppBar*>());
    EXPECT_EQ(page->findChild<NauticalAppBar*>()->title(), QStringLiteral("My Maritime Community"));
    EXPECT_TRUE(page->autoFillBackground());
    EXPECT_EQ(page->findChild<MarineAdsPanel*>()->placement(), QStringLiteral("featured"));
    EXPECT_EQ(titles(page), (QStringList{"Job listings", "My maritime CV", "Availability", "Maritime profile"}));
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("communityHomeTitle"))->text(),
              QStringLiteral("Welcome to your community!"));

    // The full page stays on the stack beneath the host, so a single language switch can be
    // checked on both forms below.
    CommunityHomeScreen* embedded = openEmbedded(QSize(1280, 720));
    EXPECT_TRUE(embedded->isEmbedded());
    EXPECT_FALSE(embedded->findChild<NauticalAppBar*>());
    // Without a fill of its own the embedded form lets the host's background show through.
    EXPECT_FALSE(embedded->autoFillBackground());
    EXPECT_EQ(embedded->findChild<MarineAdsPanel*>()->placement(), QStringLiteral("featured"));

    // A language switch changes every text at the next build.
    LanguageController::instance().setLanguage(QStringLiteral("el"));
    // A widget given to deleteLater remains a child until the deletion runs, and findChild could
    // still return it with its old text.
    test::runDeferredDeletes();
    EXPECT_EQ(titles(embedded),
              (QStringList{"Αγγελίες εργασίας", "Το βιογραφικό μου", "Διαθεσιμότητα", "Ναυτικό προφίλ"}));
    EXPECT_EQ(embedded->findChild<QLabel*>(QStringLiteral("communityHomeTitle"))->text(),
              QStringLiteral("Καλώς ήρθες στην κοινότητά σου!"));
    EXPECT_EQ(page->findChild<NauticalAppBar*>()->title(), QStringLiteral("Η Ναυτική Κοινότητά μου"));
}

TEST_F(CommunityHomeScreenTest, TilesStayTwoToARowAndCutLongTextsInANarrowHost)
{
    for (const int width : {1280, 360, 220}) {
        SCOPED_TRACE(width);
        CommunityHomeScreen* home = openEmbedded(QSize(width, 900));
        const QList<CommunityHubTile*> tiles = home->tiles();
        ASSERT_EQ(tiles.size(), 4);
        // The side is derived from the tiles' parent and not from the window, since margins around
        // the grid take part of the width. A grid 348 wide gives (348 - 12) / 2 = 168, with the
        // second column at 180.
        const int grid = tiles[0]->parentWidget()->width();
        const int side = (grid - 12) / 2;
        // The first tile's height is the measure for the rest. It isn't compared with the side, so
        // this form may have tiles that aren't square.
        const int height = tiles[0]->height();
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(tiles[i]->width(), side) << i;
            EXPECT_EQ(tiles[i]->height(), height) << i;
            // i % 2 is the column and i / 2 the row: tile 3 stands in column 1 of row 1, at x =
            // side + 12 and y = height + 12.
            EXPECT_EQ(tiles[i]->x(), (i % 2) * (side + 12)) << i;
            EXPECT_EQ(tiles[i]->y(), (i / 2) * (height + 12)) << i;
            EXPECT_LE(tiles[i]->titleLines().size(), 2) << i;
            EXPECT_LE(tiles[i]->subtitleLines().size(), 2) << i;
        }
        if (width == 220) {
            // Too narrow for "Your personal details" on two lines: the second ends in an ellipsis.
            EXPECT_TRUE(tiles[3]->subtitleLines().last().endsWith(QChar(0x2026)))
                << tiles[3]->subtitleLines().join(u'|').toStdString();
        }
        // The host is popped and really deleted before the next width, so each pass starts from
        // the root page alone.
        RootNavigator::instance().pop();
        test::runDeferredDeletes();
    }
}

TEST_F(CommunityHomeScreenTest, EachTileOpensItsPageByRouteAndTheHomeIsUnchangedOnReturn)
{
    QStringList opened;
    QList<QVariantMap> arguments;
    // Three routes serve four tiles, because the CV and the availability tile both open maritimeCv
    // and differ only in their arguments.
    for (const char* route : {routes::kMarineCommunity, routes::kMaritimeCv, routes::kMaritimeIdentity}) {
        const QString name = QLatin1String(route);
        // The name is captured by value since it ends with its loop pass. The two lists are
        // captured by reference and collect the calls in click order.
        RootNavigator::instance().registerRoute(name, [&, name](const QVariant& given) {
            opened << name;
            arguments << given.toMap();
            return new QWidget;
        });
    }
    CommunityHomeScreen* home = openEmbedded(QSize(1280, 720));
    const QList<CommunityHubTile*> tiles = home->tiles();
    ASSERT_EQ(tiles.size(), 4);
    for (CommunityHubTile* tile : tiles) {
        QTest::mouseClick(tile, Qt::LeftButton);
        // Root, host and the opened page make depth 3. The wait for depth 2 after the pop matters
        // too, as the next click needs the home on top again.
        ASSERT_TRUE(test::waitUntil([&] { return RootNavigator::instance().depth() == 3; }))
            << tile->objectName().toStdString();
        RootNavigator::instance().pop();
        ASSERT_TRUE(test::waitUntil([&] { return RootNavigator::instance().depth() == 2; }));
        // Compares pointers, so the very same tile widgets must be there after the return; tiles
        // rebuilt with equal texts would fail.
        EXPECT_EQ(home->tiles(), tiles);
    }
    EXPECT_EQ(opened, (QStringList{"marineCommunity", "maritimeCv", "maritimeCv", "maritimeIdentity"}));
    // The arguments are indexed by click: 0 is the job listings, 1 the CV, 2 the availability
    // tile, whose flag of true is what sets it apart from the CV.
    MarineCommunityArguments jobs;
    jobs.showList = true;
    jobs.jobsMode = true;
    EXPECT_EQ(MarineCommunityArguments::fromMap(arguments[0]), jobs);
    EXPECT_EQ(MaritimeCvArguments::fromMap(arguments[1]), MaritimeCvArguments{false});
    EXPECT_EQ(MaritimeCvArguments::fromMap(arguments[2]), MaritimeCvArguments{true});
}

TEST_F(CommunityHomeScreenTest, BothFormsInBothLanguagesAndThemes)
{
    // Each case changes just one thing from the one before: the language, then the theme, then the
    // language again. A wrong text or colour can thus be laid to one switch.
    const struct {
        const char* language;
        ThemeMode mode;
        const char* shot;
    } cases[] = {
        {"en", ThemeMode::Light, "en_light"},
        {"el", ThemeMode::Light, "el_light"},
        {"el", ThemeMode::Dark, "el_dark"},
        {"en", ThemeMode::Dark, "en_dark"},
    };
    for (const bool embedded : {false, true}) {
        CommunityHomeScreen* home = embedded ? openEmbedded(QSize(1280, 720)) : openPage();
        for (const auto& c : cases) {
            SCOPED_TRACE(c.shot);
            LanguageController::instance().setLanguage(QString::fromLatin1(c.language));
            test::switchTheme(c.mode);
            test::runDeferredDeletes();
            // Waits once more, in case the switch has made the panel load again.
            settle(home);
            // Light colours belong in the light theme, so the search for leftovers makes sense
            // only in the dark one.
            if (c.mode == ThemeMode::Dark) {
                EXPECT_TRUE(test::lightColoursShown(home).isEmpty())
                    << test::lightColoursShown(home).join(QLatin1Char('\n')).toStdString();
            }
            test::saveThemeShot(RootNavigator::instance().window(),
                                QStringLiteral("community_home_%1_%2").arg(embedded ? "embedded" : "page", c.shot));
        }
        // The last case leaves the theme dark, so it is set back before the next form is built.
        // English stays, which makes the narrow picture at the end an English, light one.
        test::switchTheme(ThemeMode::Light);
        RootNavigator::instance().pop();
        test::runDeferredDeletes();
    }
    RootNavigator::instance().resize(380, 720);
    openEmbedded(QSize(380, 720));
    test::saveThemeShot(RootNavigator::instance().window(), QStringLiteral("community_home_narrow"));
}
