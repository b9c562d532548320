/*
 * Drives the COLREGs pages and the VHF channel list as a user would, through the root navigator,
 * and checks titles, visible rows, dialogs, drawings and theme colours. The fixture installs the
 * asset root, a plain bottom page and the routes before a test opens anything. Widgets are found
 * by object name, and the lookup helpers first let pending work finish, so that a test sees the
 * page as it stands after the last click. Some tests build a page directly, where navigation plays
 * no part.
 */
#include "app/core/asset_bundle.h"
#include "app/core/language_controller.h"
#include "app/medical_kit/medical_kit_routes.h"
#include "app/nautical_reference/colregs_diagram.h"
#include "app/nautical_reference/colregs_light_patterns.h"
#include "app/nautical_reference/colregs_reference_screen.h"
#include "app/nautical_reference/colregs_rule_dialog.h"
#include "app/nautical_reference/colregs_screen.h"
#include "app/nautical_reference/nautical_reference_route_names.h"
#include "app/nautical_reference/nautical_reference_routes.h"
#include "app/nautical_reference/reference_fold_card.h"
#include "app/nautical_reference/sailing_right_of_way_screen.h"
#include "app/nautical_reference/vhf_channel_storage.h"
#include "app/nautical_reference/vhf_channels_screen.h"
#include "app/safety/safety_routes.h"
#include "app/ui/back_button.h"
#include "app/ui/dialogs.h"
#include "app/ui/list_tile.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/root_navigator.h"
#include "tests/app/ui/theme_switch_check.h"
#include "tests/app/ui/ui_test_support.h"

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// The reference pages offscreen in a 1280 by 720 window, opened by route or pushed as the
// index pushes them.
class ColregsScreensTest : public test::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        AssetBundle::instance().setRoot(qEnvironmentVariable("PELORIN_BIN_DIR") + QStringLiteral("/data/assets"));
        // The navigator gets its bottom page and is shown before the tests push onto it. The
        // depths they compare therefore include this page.
        RootNavigator::instance().setRoot(new QWidget);
        RootNavigator::instance().show();
        registerSafetyRoutes();
        registerMedicalKitRoutes();
        registerNauticalReferenceRoutes();
    }
    void TearDown() override
    {
        AssetBundle::resetForTesting();
        UiTest::TearDown();
    }

    // Gives null when the page on top is of another type, so callers assert the result before
    // using it. Deferred deletions run first, so that widgets already closed are out of the way.
    template <typename Screen> Screen* current()
    {
        test::runDeferredDeletes();
        return qobject_cast<Screen*>(RootNavigator::instance().currentPage());
    }
    // Pending deletions run first, so the search does not return a row that is already on its way
    // out. The result is null if no such row exists.
    static ListTile* tile(QWidget* root, const QString& name)
    {
        test::runDeferredDeletes();
        return root->findChild<ListTile*>(name);
    }
    // False both for a widget that does not exist and for one that is hidden. Visibility is judged
    // relative to root, so the answer does not depend on root itself being on screen.
    static bool shown(QWidget* root, const QString& name)
    {
        settle();
        const QWidget* widget = root->findChild<QWidget*>(name);
        return widget && widget->isVisibleTo(root);
    }
    static QStringList visibleRules(QWidget* root)
    {
        settle();
        QStringList rules;
        for (const ListTile* row : root->findChildren<ListTile*>()) {
            // The prefix "colregsRule_" is 12 characters long, so mid(12) turns "colregsRule_7"
            // into "7". Rows in a collapsed part exist but are not counted.
            if (row->objectName().startsWith(QLatin1String("colregsRule_")) && row->isVisibleTo(root))
                rules.append(row->objectName().mid(12));
        }
        return rules;
    }
};

} // namespace

TEST_F(ColregsScreensTest, TheIndexSwitchesViewsOnOneRouteAndKeepsItsSearch)
{
    // Chosen before the page is pushed, so the page is built in Greek from the start.
    LanguageController::instance().setLanguage(QStringLiteral("el"));
    RootNavigator::instance().pushNamed(QLatin1String(routes::kColregs));
    auto* screen = current<ColregsScreen>();
    ASSERT_TRUE(screen);
    // Taken with the COLREGs page already on top. Equal depth later means that the view changed
    // within the page, and one less means that the page was left.
    const int depth = RootNavigator::instance().depth();
    auto* bar = screen->findChild<NauticalAppBar*>();
    EXPECT_EQ(bar->title(), QStringLiteral("ΔΚΑΣ / COLREGs"));
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(tile(screen, QStringLiteral("colregsHomeTile_%1").arg(i))) << i;

    tile(screen, QStringLiteral("colregsHomeTile_0"))->click();
    EXPECT_TRUE(screen->showsRules());
    EXPECT_EQ(bar->title(), QStringLiteral("41 Κανόνες"));
    EXPECT_EQ(visibleRules(screen), QStringList()) << "parts start collapsed";
    auto* search = screen->findChild<QLineEdit*>(QStringLiteral("colregsSearch"));
    // The search opens the part that holds the match, so rule 7 becomes visible without unfolding
    // anything by hand.
    search->setText(QStringLiteral("κανόνας 7"));
    EXPECT_EQ(visibleRules(screen), QStringList({"7"}));
    EXPECT_FALSE(shown(screen, QStringLiteral("colregsAnnexHeading")));

    tile(screen, QStringLiteral("colregsRule_7"))->click();
    // Looked for below the navigator and not below the screen, as the dialog is not assumed to be
    // a child of the page.
    auto* dialog = RootNavigator::instance().findChild<ColregsRuleDialog*>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("colregsDialogTitle"))->text(),
              QStringLiteral("Κανόνας 7 — Κίνδυνος σύγκρουσης"));
    dialog->findChild<QPushButton*>(QStringLiteral("colregsDialogClose"))->click();
    // A closed dialog may be deleted later through the event loop. Without this run the next
    // lookup could still find it.
    test::runDeferredDeletes();
    EXPECT_FALSE(RootNavigator::instance().findChild<ColregsRuleDialog*>());

    // The bar's arrow goes back to the home view on the same page; the search is kept.
    screen->findChild<BackButton*>()->click();
    EXPECT_FALSE(screen->showsRules());
    EXPECT_EQ(RootNavigator::instance().depth(), depth);
    tile(screen, QStringLiteral("colregsHomeTile_0"))->click();
    // Looked up again after the view switch, so the test does not depend on the earlier field
    // object having survived.
    search = screen->findChild<QLineEdit*>(QStringLiteral("colregsSearch"));
    EXPECT_EQ(search->text(), QStringLiteral("κανόνας 7"));
    EXPECT_EQ(visibleRules(screen), QStringList({"7"}));

    // Spaces only: everything, collapsed, and the clear button still there.
    search->setText(QStringLiteral("   "));
    // The clear button follows the raw text and the list follows the trimmed one. Three spaces
    // therefore show the button while the list stays as it is without a search.
    EXPECT_TRUE(shown(screen, QStringLiteral("colregsSearchClear")));
    EXPECT_EQ(visibleRules(screen), QStringList());
    EXPECT_TRUE(shown(screen, QStringLiteral("colregsAnnex_3")));
    screen->findChild<QToolButton*>(QStringLiteral("colregsSearchClear"))->click();
    // Clearing empties this same field, and the button disappears with the last character.
    EXPECT_EQ(search->text(), QString());
    EXPECT_FALSE(shown(screen, QStringLiteral("colregsSearchClear")));

    search->setText(QStringLiteral("xyzzy"));
    EXPECT_TRUE(shown(screen, QStringLiteral("colregsNoResults")));
    EXPECT_FALSE(shown(screen, QStringLiteral("colregsAnnexHeading")));

    // The annex dialog, then the system's way back leaves the page.
    search->setText(QStringLiteral("annex iv"));
    tile(screen, QStringLiteral("colregsAnnex_3"))->click();
    dialog = RootNavigator::instance().findChild<ColregsRuleDialog*>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("colregsDialogTitle"))->text(),
              QStringLiteral("Παράρτημα IV — Σήματα κινδύνου"));
    dialog->findChild<QPushButton*>(QStringLiteral("colregsDialogClose"))->click();
    test::runDeferredDeletes();
    // The rules view is showing at this point. The bar's arrow would return to the home view, but
    // goBack() leaves the page, so the depth drops by one.
    EXPECT_TRUE(RootNavigator::instance().goBack());
    EXPECT_EQ(RootNavigator::instance().depth(), depth - 1);
}

TEST_F(ColregsScreensTest, TheHomeCardsOpenTheReferencePagesWithTheirDrawings)
{
    // Cards 2, 3 and 4 lead to the same screen class with a different kind, so one loop covers
    // them. Card 1 opens a page of its own and is checked at the end.
    RootNavigator::instance().pushNamed(QLatin1String(routes::kColregs));
    auto* index = current<ColregsScreen>();
    ASSERT_TRUE(index);
    const struct {
        int card;
        ColregsReferenceKind kind;
        const char* prefix;
        int rows;
    } pages[] = {{2, ColregsReferenceKind::lights, "colregsRow_lights_", 10},
                 {3, ColregsReferenceKind::sounds, "colregsRow_sounds_", 9},
                 {4, ColregsReferenceKind::priority, "colregsRow_priority_", 9}};
    for (const auto& page : pages) {
        SCOPED_TRACE(page.prefix);
        tile(index, QStringLiteral("colregsHomeTile_%1").arg(page.card))->click();
        auto* screen = current<ColregsReferenceScreen>();
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->kind(), page.kind);
        // Each row starts folded and must unfold on a click on its header. The drawings are looked
        // up only after that, inside the card itself, so a drawing in a neighbouring row cannot
        // satisfy the check.
        for (int row = 0; row < page.rows; ++row) {
            auto* card = screen->findChild<ReferenceFoldCard*>(QString::fromLatin1(page.prefix) + QString::number(row));
            ASSERT_TRUE(card) << row;
            EXPECT_FALSE(card->isExpanded());
            card->header()->click();
            EXPECT_TRUE(card->isExpanded());
            const auto* pattern = card->findChild<ColregsLightPatterns*>();
            const auto* diagram = card->findChild<ColregsDiagram*>();
            const int bars = int(card->findChildren<QLabel*>(QStringLiteral("colregsBlast")).size());
            if (page.kind == ColregsReferenceKind::lights) {
                ASSERT_TRUE(pattern) << row;
                EXPECT_EQ(pattern->index(), row);
                // The day section belongs to lights rows 4, 5, 6, 7 and 9.
                EXPECT_EQ(card->findChild<QWidget*>(QStringLiteral("colregsDaySection")) != nullptr,
                          row >= 4 && row != 8)
                    << row;
            } else {
                EXPECT_FALSE(pattern) << row;
            }
            // Of the three pages, only the fourth priority row holds a diagram.
            EXPECT_EQ(diagram != nullptr, page.kind == ColregsReferenceKind::priority && row == 3) << row;
            // Number of blast labels for each sounds row; the last two rows have none. There are 9
            // entries while the lights page has 10 rows, so the array must be read for the sounds
            // kind only, as the conditional below does.
            const int expectedBars[] = {1, 2, 3, 5, 1, 2, 3, 0, 0};
            EXPECT_EQ(bars, page.kind == ColregsReferenceKind::sounds ? expectedBars[row] : 0) << row;
        }
        // Returns to the index page, whose pointer is used again for the next card. It stays valid
        // because the index remained below the page just closed.
        RootNavigator::instance().pop();
    }
    tile(index, QStringLiteral("colregsHomeTile_1"))->click();
    auto* sailing = current<SailingRightOfWayScreen>();
    ASSERT_TRUE(sailing);
    const auto diagrams = sailing->findChildren<ColregsDiagram*>();
    // Asserted before the two elements are read by position. The order matters as well: tacks
    // first, then windward and leeward.
    ASSERT_EQ(diagrams.size(), 2);
    EXPECT_EQ(diagrams[0]->type(), ColregsDiagramType::sailingTacks);
    EXPECT_EQ(diagrams[1]->type(), ColregsDiagramType::windwardLeeward);
    EXPECT_EQ(sailing->findChildren<QLabel*>(QStringLiteral("sailingRuleReference")).size(), 6);
}

TEST_F(ColregsScreensTest, WithoutItsTextsAPageSaysSoInsteadOfFailing)
{
    // Drops texts that an earlier test may have loaded. Otherwise the pages could still be filled
    // from those and the missing folder would go unnoticed.
    resetColregsContentForTesting();
    AssetBundle::instance().setRoot(qEnvironmentVariable("PELORIN_BIN_DIR") + QStringLiteral("/no-such-folder"));
    // Factories instead of finished pages, because each page must be constructed after the asset
    // root has been changed.
    const std::vector<std::function<QWidget*()>> pages{
        [] { return new ColregsReferenceScreen(ColregsReferenceKind::sounds); },
        [] { return new SailingRightOfWayScreen; },
        [] {
        auto* screen = new ColregsScreen;
        // The failure label is expected in the rules view, so the screen is switched to it before
        // the check.
        screen->setShowRules(true);
        return screen;
        },
        };
    for (const auto& make : pages) {
        // These pages are not handed to the navigator, so the test owns them and deletes each one
        // at the end of its turn.
        std::unique_ptr<QWidget> page(make());
        const auto* failure = page->findChild<QLabel*>(QStringLiteral("referenceContentFailure"));
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->text(), QStringLiteral("Unable to load asset: \"colregs/colregs_content.json\"."));
    }
    // Once the texts are there, the next page reads them.
    AssetBundle::instance().setRoot(qEnvironmentVariable("PELORIN_BIN_DIR") + QStringLiteral("/data/assets"));
    // A failed read is not remembered: no reset is called between the failure and this page. Row 8
    // is the last of the nine sounds rows, so finding it shows that the list was filled to its
    // end.
    ColregsReferenceScreen screen(ColregsReferenceKind::sounds);
    EXPECT_FALSE(screen.findChild<QLabel*>(QStringLiteral("referenceContentFailure")));
    EXPECT_TRUE(screen.findChild<ReferenceFoldCard*>(QStringLiteral("colregsRow_sounds_8")));
}

TEST_F(ColregsScreensTest, ReferenceSubtitlesKeepTheLatinPrefixInGreek)
{
    LanguageController::instance().setLanguage(QStringLiteral("el"));
    ColregsReferenceScreen screen(ColregsReferenceKind::lights);
    EXPECT_EQ(screen.findChild<ReferenceFoldCard*>(QStringLiteral("colregsRow_lights_0"))->header()->subtitle(),
              QStringLiteral("COLREG Κανόνας 21"));
    // A row that rests on several rules lists their numbers after a single prefix and a single
    // rule word.
    EXPECT_EQ(screen.findChild<ReferenceFoldCard*>(QStringLiteral("colregsRow_lights_4"))->header()->subtitle(),
              QStringLiteral("COLREG Κανόνας 3, 25"));
}

TEST_F(ColregsScreensTest, TheCrossingIsPaintedWhereItsGeometrySaysAtEveryWidth)
{
    for (const int width : {360, 900}) {
        ColregsDiagram diagram(ColregsDiagramType::crossing, QStringLiteral("en"));
        // The caption's height is added to that of the drawing, so the drawing area keeps its full
        // height and the geometry below can leave the caption out.
        diagram.resize(width, ColregsDiagram::kDrawingHeight + ColregsDiagram::kCaptionHeight);
        const QImage image = diagram.grab().toImage();
        // The drawing keeps its proportions, so the tighter of the two directions sets the scale:
        // the width on a narrow card, the height on a wide one. The origin then centres the scaled
        // design space in the drawing area, which leaves equal margins on both sides.
        const qreal scale = std::min(width / kColregsDesignSpace.width(),
                                     ColregsDiagram::kDrawingHeight / kColregsDesignSpace.height());
        const QPointF origin = QPointF(width / 2.0, ColregsDiagram::kDrawingHeight / 2.0)
            - QPointF(kColregsDesignSpace.width(), kColregsDesignSpace.height()) * scale / 2;
        // Each hull's centre line is drawn in its own colour.
        for (const ColregsDiagramBoat& boat :
             colregsSchematic(ColregsDiagramType::crossing, QStringLiteral("en")).boats) {
            const QPointF at = origin + boat.centre * scale;
            // The boat's position is in logical pixels while the grabbed image is in device
            // pixels. On a display with ratio 2, logical point (100, 50) is image pixel (200,
            // 100).
            const QColor pixel = image.pixelColor(at.toPoint() * image.devicePixelRatio());
            // Each colour channel may differ by up to 59. This leaves room for blending at edges
            // and for rounding the point to a whole pixel, but not for a hull painted elsewhere.
            EXPECT_LT(std::abs(pixel.red() - boat.colour.red()), 60) << width;
            EXPECT_LT(std::abs(pixel.green() - boat.colour.green()), 60) << width;
            EXPECT_LT(std::abs(pixel.blue() - boat.colour.blue()), 60) << width;
        }
    }
}

TEST_F(ColregsScreensTest, EveryPageFollowsAThemeSwitchWhileOpen)
{
    // Each entry pairs a name for the saved pictures with a factory. A page is built anew for each
    // language, since the pushed one is popped at the end of its turn.
    const std::vector<std::pair<QString, std::function<QWidget*()>>> pages{
        {QStringLiteral("vhf"),
         [] {
        // Saved before the screen is created, so that the list has a personal entry to show next
        // to the built-in ones. The empty account name selects the signed-out storage.
        VhfChannelStorage(QString()).saveChannels({VhfChannel{QStringLiteral("1"),
                                                              QStringLiteral("Zea marina"),
                                                              QStringLiteral("Piraeus"),
                                                              QStringLiteral("9"),
                                                              QStringLiteral("Call before entering"),
                                                              {},
                                                              true}});
        return new VhfChannelsScreen;
         }},
        {QStringLiteral("colregs_home"), [] { return new ColregsScreen; }},
        {QStringLiteral("colregs_rules"),
         [] {
        auto* screen = new ColregsScreen;
        screen->setShowRules(true);
        return screen;
         }},
        {QStringLiteral("lights"), [] { return new ColregsReferenceScreen(ColregsReferenceKind::lights); }},
        {QStringLiteral("sounds"), [] { return new ColregsReferenceScreen(ColregsReferenceKind::sounds); }},
        {QStringLiteral("priority"), [] { return new ColregsReferenceScreen(ColregsReferenceKind::priority); }},
        {QStringLiteral("sailing"), [] { return new SailingRightOfWayScreen; }},
        };
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("el")}) {
        LanguageController::instance().setLanguage(language);
        for (const auto& [name, make] : pages) {
            SCOPED_TRACE((name + QLatin1Char(' ') + language).toStdString());
            // The page has to be built under the light theme; only then does the later switch show
            // whether it repaints colours it has already set.
            test::switchTheme(ThemeMode::Light);
            RootNavigator::instance().push(make());
            QWidget* page = RootNavigator::instance().currentPage();
            // Open the first cards, so that their drawings are in the pictures.
            for (ReferenceFoldCard* card : page->findChildren<ReferenceFoldCard*>().mid(0, 3))
                card->setExpanded(true);
            test::runDeferredDeletes();
            // Gives names such as "vhf_en_light", so pages and languages do not overwrite one
            // another's pictures.
            test::saveThemeShot(&RootNavigator::instance(), QStringLiteral("%1_%2_light").arg(name, language));
            test::switchTheme(ThemeMode::Dark);
            // The cards are looked up again, as pointers from before the switch may no longer hold
            // if the page rebuilt its contents. Opening them again makes the dark picture show the
            // same cards as the light one.
            for (ReferenceFoldCard* card : page->findChildren<ReferenceFoldCard*>().mid(0, 3))
                card->setExpanded(true);
            test::runDeferredDeletes();
            // The check returns what it found as a list, so a failure prints the entries that
            // stayed light. It runs with the cards open and therefore covers the drawings too.
            EXPECT_EQ(test::lightColoursShown(page), QStringList());
            test::saveThemeShot(&RootNavigator::instance(), QStringLiteral("%1_%2_dark").arg(name, language));
            // The page is popped and its pending deletion carried out before the next one is
            // pushed.
            RootNavigator::instance().pop();
            test::runDeferredDeletes();
        }
    }
    // Every drawing on its own, at a narrow and a wide card.
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("el")}) {
        // This part only saves pictures and asserts nothing about them. The suffix, for example
        // "en_340", keeps the two languages and widths apart.
        for (const int width : {340, 760}) {
            const QString suffix = QStringLiteral("%1_%2").arg(language).arg(width);
            for (const auto type : {ColregsDiagramType::crossing, ColregsDiagramType::sailingTacks,
                                    ColregsDiagramType::windwardLeeward}) {
                ColregsDiagram diagram(type, language);
                diagram.resize(width, diagram.sizeHint().height());
                test::saveThemeShot(&diagram, QStringLiteral("diagram_%1_%2").arg(int(type)).arg(suffix));
            }
            for (int index = 0; index < 10; ++index) {
                ColregsLightPatterns pattern(index, language);
                // The height depends on the width here, so it is asked of the layout for exactly
                // this width. The diagrams above take theirs from the size hint.
                pattern.resize(width, pattern.layout()->totalHeightForWidth(width));
                test::saveThemeShot(&pattern, QStringLiteral("pattern_%1_%2").arg(index).arg(suffix));
            }
        }
    }
}
