/*
 * Drives the medical kit's search page through the shared RootNavigator: each navigation test
 * pushes the kit by route, types into its search field, taps cards and then reads page names,
 * stack depth and labels to see what happened. Widgets are found by object name, so those names
 * are part of what the tests fix. The pages work after the call that starts them, so a test waits
 * on a condition or calls settle() before it reads a result. Stored items have to be written
 * before the kit opens, or be followed by an announcement, for the kit to show them. The last test
 * builds the hub tile alone, with no navigator or database.
 */
#include "app/core/asset_bundle.h"
#include "app/core/language_controller.h"
#include "app/medical_kit/medical_incident_screen.h"
#include "app/medical_kit/medical_incidents.h"
#include "app/medical_kit/medical_kit_screen.h"
#include "app/medical_kit/medical_nautical_category_tile.h"
#include "app/medical_kit/medicine_details_screen.h"
#include "app/medical_kit/medicine_info_screen.h"
#include "app/store/records_notifier.h"
#include "app/ui/centred_list.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/route_names.h"
#include "app/ui/theme_controller.h"
#include "tests/app/medical_kit/medicine_screens_fixture.h"
#include "tests/app/ui/theme_switch_check.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/support/qt_printers.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace pelorin;

namespace {

// Adds to the base fixture the real asset folder and helpers that open the kit, type a query and
// read the cards. The navigator is a singleton, so each case that opens several pages has to bring
// the stack back to the root itself before the next one starts.
class MedicalKitScreenTest : public test::MedicineScreensFixture {
public:
    void SetUp() override
    {
        // The base part is set up first and torn down last, so the asset root is changed only
        // while the rest of the fixture is in place.
        MedicineScreensFixture::SetUp();
        AssetBundle::instance().setRoot(qEnvironmentVariable("PELORIN_BIN_DIR") + QStringLiteral("/data/assets"));
    }
    void TearDown() override
    {
        // The asset root lives in a singleton and would otherwise carry over into the next test of
        // the same process.
        AssetBundle::resetForTesting();
        MedicineScreensFixture::TearDown();
    }
    // The kit as its route opens it, once its first read has arrived.
    MedicalKitScreen* openKit(std::optional<QString> code = std::nullopt,
                              const QString& language = QStringLiteral("en"))
    {
        // The page is built from a plain map, as any caller of the route has to build it, so this
        // also covers the round trip of the arguments through toMap().
        RootNavigator::instance().pushNamed(
            QLatin1String(routes::kMedicalKit),
            MedicalKitArguments{{boatId, QStringLiteral("Thalassa"), language}, code}.toMap());
        auto* kit = qobject_cast<MedicalKitScreen*>(RootNavigator::instance().currentPage());
        EXPECT_TRUE(kit);
        // The lambda tests kit again because EXPECT_TRUE does not stop the helper: after a failed
        // cast the wait fails instead of reading through a null pointer. The caller then gets
        // null, which is why each test asserts on the result.
        EXPECT_TRUE(test::waitFollowing([&] { return kit && kit->loadsCompletedForTesting() > 0; }));
        settle();
        return kit;
    }
    static void type(MedicalKitScreen* kit, const char* text)
    {
        // The text is UTF-8 because several queries are Greek. The settle() that follows lets the
        // result list fill up, so a test that wants the half-filled list sets the field directly
        // instead.
        kit->searchField()->setText(QString::fromUtf8(text));
        settle();
    }
    // The object names of the result cards (or the tiles, or the empty text), top to bottom.
    static QStringList shown(MedicalKitScreen* kit)
    {
        QStringList names;
        QVBoxLayout* column = kit->findChild<CentredList*>()->column();
        // Spacers in the layout have no widget and unnamed widgets are only decoration here, so
        // both are left out. The order of the layout is the order on the page, which lets the
        // tests check ranking by comparing lists.
        for (int i = 0; column && i < column->count(); ++i) {
            if (QWidget* widget = column->itemAt(i)->widget(); widget && !widget->objectName().isEmpty())
                names << widget->objectName();
        }
        return names;
    }
    static QString labelIn(QWidget* parent, const QString& card, const char* label)
    {
        QWidget* found = parent->findChild<QWidget*>(card);
        QLabel* text = found ? found->findChild<QLabel*>(QLatin1String(label)) : nullptr;
        return text ? text->text() : QStringLiteral("<none>");
    }
    static void tapCard(QWidget* parent, const QString& card)
    {
        QWidget* found = parent->findChild<QWidget*>(card);
        ASSERT_TRUE(found) << card.toStdString();
        // The point is given because QTest would otherwise press the middle of the widget. The
        // ASSERT above leaves only this helper, not the test, so callers check the current page
        // afterwards.
        QTest::mouseClick(found, Qt::LeftButton, {}, QPoint(8, 8));
        settle();
    }
    static QString currentName() { return RootNavigator::instance().currentPage()->objectName(); }
    // Only the code varies: every twin is a medicine with the same names. The code is stored
    // exactly as given, with its blanks and case, so a test can check how codes are compared.
    void addCatalogueTwin(const QString& code)
    {
        db().insert("medical_catalog",
                    Row{{"category", "medicines"},
                        {"code", code},
                        {"name_el", "Δίδυμο"},
                        {"name_en", "Twin"},
                        {"required_quantity", 1}});
    }
};

} // namespace

TEST_F(MedicalKitScreenTest, ACodeOpensItsEditorOnceAndClosingTheEditorClosesTheKit)
{
    // Blanks around the code and its case do not matter: " m1 " opens the editor of M1. An unknown
    // code, a blank one and one that several rows share leave the kit open by itself.
    const struct {
        const char* code;
        bool opens;
    } cases[] = {{" m1 ", true}, {"M19", true}, {"Z99", false}, {"M2", false}, {"   ", false}};
    // M2 twice in the catalogue: several rows open nothing.
    addCatalogueTwin(QStringLiteral("m2 "));
    // The twin is stored as "m2 ", in lower case with a blank behind it, and still has to count as
    // a second M2. If the catalogue side were compared as it stands, M2 would have a single match
    // and its editor would open.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        MedicalKitScreen* kit = openKit(QString::fromUtf8(c.code));
        ASSERT_TRUE(kit);
        // The field keeps the code as it was passed, blanks included; only the comparison trims
        // it.
        EXPECT_EQ(kit->searchField()->text(), QString::fromUtf8(c.code));
        // Gives an editor that should not open the time to do so, or the checks of the page name
        // and depth below could pass too early.
        settle();
        if (!c.opens) {
            EXPECT_EQ(currentName(), "medicalKitScreen");
            // Depth 2 is the root page and the kit; an opened editor would make it 3.
            EXPECT_EQ(RootNavigator::instance().depth(), 2);
            RootNavigator::instance().popUntilRoot();
            settle();
            continue;
        }
        ASSERT_TRUE(test::waitFollowing([] { return currentName() == "medicineDetailsScreen"; }));
        auto* editor = qobject_cast<MedicineDetailsScreen*>(RootNavigator::instance().currentPage());
        ASSERT_TRUE(editor);
        // The editor is closed only after its own read has arrived, so the case does not depend on
        // closing a page that is still loading.
        ASSERT_TRUE(test::waitFollowing([&] { return editor->isLoaded(); }));
        settle();
        EXPECT_EQ(RootNavigator::instance().depth(), 3);
        RootNavigator::instance().pop();
        // One pop() takes the depth from 3 to 1: the kit closes itself once the editor it opened
        // for the code is gone. That second step comes later, hence the wait. The check after
        // settle() shows that the kit neither stays nor opens the editor again.
        ASSERT_TRUE(test::waitFollowing([] { return RootNavigator::instance().depth() == 1; }));
        settle();
        EXPECT_EQ(RootNavigator::instance().depth(), 1);
    }
}

TEST_F(MedicalKitScreenTest, TheSearchListsGuidesAboveRowsByRankAndPunctuationFindsNothing)
{
    // Stored before the kit opens, so its first read already carries the product name, quantity
    // and place searched for below.
    storeItem("M19", Row{{"quantity", 2}, {"product_name", "Depon Extra"}, {"location", "Galley locker"}});
    MedicalKitScreen* kit = openKit();
    ASSERT_TRUE(kit);
    EXPECT_EQ(shown(kit), QStringList({"medicalHubTiles"}));
    // The last action of the field is the one that clears it. It is hidden while there is no text
    // and is triggered at the end of this test.
    EXPECT_FALSE(kit->searchField()->actions().last()->isVisible());

    type(kit, "sting");
    QStringList names = shown(kit);
    ASSERT_GE(names.size(), 2);
    // Guide cards are numbered from 1, so 14 is the jellyfish guide and 15 the bee and wasp guide.
    // They come before every catalogue row, and the loop below checks that no guide follows among
    // the rows.
    EXPECT_EQ(names.mid(0, 2), QStringList({"incidentResult_14", "incidentResult_15"}));
    for (const QString& name : names.mid(2))
        EXPECT_TRUE(name.startsWith("catalogResult_")) << name.toStdString();
    EXPECT_TRUE(kit->searchField()->actions().last()->isVisible());

    // A product name the boat entered finds its row and shows under its title.
    type(kit, "depon");
    EXPECT_EQ(shown(kit), QStringList({"catalogResult_M19"}));
    EXPECT_EQ(labelIn(kit, "catalogResult_M19", "resultProductName"), "Depon Extra");
    EXPECT_EQ(labelIn(kit, "catalogResult_M19", "resultQuantity"), QString::fromUtf8("Required: 2  •  On board: 2"));
    EXPECT_EQ(labelIn(kit, "catalogResult_M19", "resultLocation"), "Location: Galley locker");
    EXPECT_EQ(labelIn(kit, "catalogResult_M19", "resultCategory"), "Medicines");

    // Capitals without accents find the accented name, and the name's row leads.
    type(kit, "ΑΝΤΙΟΞΙΝΑ");
    // The list is kept and compared with the one for the accented spelling, so both queries must
    // give the same rows in the same order, not just the same first row.
    names = shown(kit);
    ASSERT_FALSE(names.isEmpty());
    EXPECT_EQ(names.first(), "catalogResult_M14");
    type(kit, "αντιόξινα");
    EXPECT_EQ(shown(kit), names);

    // An antidote by the time to hospital care shows its four quantity lines.
    type(kit, "A20");
    QWidget* a20 = kit->findChild<QWidget*>("catalogResult_A20");
    ASSERT_TRUE(a20);
    QStringList lines;
    for (QLabel* label : a20->findChildren<QLabel*>("resultQuantity"))
        lines << label->text();
    // The first line is a heading without a number. Nothing is stored for A20, so its count on
    // board reads 0 instead of being left out.
    EXPECT_EQ(lines,
              QStringList({"Quantity depends on time until hospital care ashore:",
                           QString::fromUtf8("In 2–24 hours: 100"), "In under 2 hours: 20", "On board: 0"}));

    type(kit, "?!,");
    // A query of punctuation alone has no words left to look for, yet the field is not empty. It
    // therefore shows the empty text and not the hub tiles, which come back only when the field is
    // cleared.
    EXPECT_EQ(shown(kit), QStringList({"noResults"}));
    EXPECT_EQ(kit->findChild<QLabel*>("noResults")->text(), "No results found.");

    kit->searchField()->actions().last()->trigger();
    settle();
    EXPECT_TRUE(kit->searchField()->text().isEmpty());
    EXPECT_EQ(shown(kit), QStringList({"medicalHubTiles"}));
}

TEST_F(MedicalKitScreenTest, ABroadQueryPaintsItsFirstCardsAtOnceAndANewQueryDropsTheRest)
{
    MedicalKitScreen* kit = openKit();
    ASSERT_TRUE(kit);
    // Every catalogue row carries an "m", "a" or "s" code: "m" alone finds dozens.
    kit->searchField()->setText(QStringLiteral("m"));
    // Read straight after setText(), with no event loop in between, so it counts only the cards
    // made within that call. At least one avoids an empty page, and at most eight keeps the
    // keystroke from waiting for dozens of cards.
    const int firstScreen = int(shown(kit).size());
    EXPECT_GE(firstScreen, 1);
    EXPECT_LE(firstScreen, 8);
    settle();
    const QStringList all = shown(kit);
    EXPECT_GT(all.size(), 20);
    // A set drops repeated names, so equal sizes mean that the later batches did not add a card
    // twice.
    EXPECT_EQ(all.size(), QSet<QString>(all.begin(), all.end()).size());

    // Typing on before the broad list is complete leaves only the new query's cards.
    kit->searchField()->setText(QString());
    kit->searchField()->setText(QStringLiteral("m"));
    // A single round of events leaves the broad list under way when the next query arrives.
    // Calling settle() here would complete it, and the test would no longer cover the
    // interruption.
    QCoreApplication::processEvents();
    kit->searchField()->setText(QString::fromUtf8("ΑΝΤΙΟΞΙΝΑ"));
    settle();
    const QStringList narrow = shown(kit);
    ASSERT_FALSE(narrow.isEmpty());
    // Cards still queued for "m" would push the count past this bound or turn up among the Greek
    // query's results.
    EXPECT_LT(narrow.size(), 8);
    EXPECT_EQ(narrow.first(), "catalogResult_M14");
}

TEST_F(MedicalKitScreenTest, AResultOpensItsInformationOrEditorAndTheKitShowsWhatWasStoredMeanwhile)
{
    MedicalKitScreen* kit = openKit();
    ASSERT_TRUE(kit);
    type(kit, "M19");
    tapCard(kit, "catalogResult_M19");
    ASSERT_EQ(currentName(), "medicineInfoScreen");
    // Waits for the information page to have its row, so that the count of kit reads taken next is
    // not disturbed by work still going on.
    EXPECT_TRUE(test::waitFollowing(
        [] { return qobject_cast<MedicineInfoScreen*>(RootNavigator::instance().currentPage())->hasRow(); }));
    const int beforeInfo = kit->loadsCompletedForTesting();
    RootNavigator::instance().pop();
    settle();
    EXPECT_EQ(kit->loadsCompletedForTesting(), beforeInfo)
        << "the information page stores nothing: nothing is read again";

    // Looked up inside the M19 card, because the object name of the button does not say which row
    // it belongs to.
    QToolButton* inventory = kit->findChild<QWidget*>("catalogResult_M19")->findChild<QToolButton*>("inventoryButton");
    ASSERT_TRUE(inventory);
    EXPECT_EQ(inventory->toolTip(), "Inventory");
    inventory->click();
    settle();
    ASSERT_EQ(currentName(), "medicineDetailsScreen");
    auto* editor = qobject_cast<MedicineDetailsScreen*>(RootNavigator::instance().currentPage());
    ASSERT_TRUE(test::waitFollowing([&] { return editor->isLoaded(); }));
    // What the editor (or anything else) stored meanwhile shows on return.
    storeItem("M19", Row{{"quantity", 4}, {"product_name", "Panadol"}});
    // The announcement names the table, the boat and the database, which is how the kit learns
    // that its rows are out of date. It is sent while the editor still covers the kit.
    RecordsNotifier::instance().announce({{QStringLiteral("medical_items")}, boatId, &AccountDatabase::instance()});
    RootNavigator::instance().pop();
    // The card is looked up anew on every try, so the wait also works if the reload replaces the
    // card. The query must survive that reload, as the next check shows.
    ASSERT_TRUE(
        test::waitFollowing([&] { return labelIn(kit, "catalogResult_M19", "resultProductName") == "Panadol"; }));
    EXPECT_EQ(kit->searchField()->text(), "M19");

    // The tiles are on the page only while the field is empty, so the query has to go before the
    // antidotes tile can be found.
    kit->searchField()->clear();
    settle();
    kit->findChild<QAbstractButton*>("antidotesTile")->click();
    settle();
    ASSERT_EQ(currentName(), "antidotesScreen");
    const int beforeTile = kit->loadsCompletedForTesting();
    RootNavigator::instance().pop();
    settle();
    EXPECT_EQ(kit->loadsCompletedForTesting(), beforeTile);
}

TEST_F(MedicalKitScreenTest, AGuidePageShowsActionsEmergencyRelatedItemsInCatalogueOrderAndItsSources)
{
    // M1 gets a count so that the subtitles below show both a stored quantity, 3, and the 0 of an
    // item the boat has not entered.
    storeItem("M1", Row{{"quantity", 3}});
    MedicalKitScreen* kit = openKit();
    ASSERT_TRUE(kit);
    const struct {
        const char* query;
        int guide;
        int actions;
        QStringList related;
        int sources;
    } cases[] = {
        {"sting", 14, 3, {"relatedItem_M1", "relatedItem_A20"}, 2},
        {"choking", 2, 3, {}, 1},
        {"drowning", 1, 4, {"relatedItem_Y1"}, 1},
    };
    // Guide 14 names its codes as A20 then M1, but the page is expected to show M1 first, as the
    // catalogue does. It is also the guide with an extra source, hence 2 where the others have 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.guide);
        type(kit, c.query);
        tapCard(kit, QStringLiteral("incidentResult_%1").arg(c.guide));
        auto* page = qobject_cast<MedicalIncidentScreen*>(RootNavigator::instance().currentPage());
        ASSERT_TRUE(page);
        EXPECT_EQ(page->findChildren<QLabel*>("incidentAction").size(), c.actions);
        EXPECT_TRUE(page->findChild<QLabel*>("emergencyText"));
        QStringList related;
        // Going through all widgets keeps their order, as findChildren() walks children in the
        // order they were added; the names are then picked by prefix.
        for (QWidget* item : page->findChildren<QWidget*>()) {
            if (item->objectName().startsWith("relatedItem_"))
                related << item->objectName();
        }
        EXPECT_EQ(related, c.related);
        // The heading has to be missing, not just empty, for a guide without related items, such
        // as guide 2.
        EXPECT_EQ(page->findChild<QLabel*>("relatedHeading") != nullptr, !c.related.isEmpty());
        EXPECT_EQ(page->findChildren<QLabel*>("incidentSource").size(), c.sources);
        RootNavigator::instance().pop();
        settle();
    }

    type(kit, "sting");
    tapCard(kit, "incidentResult_14");
    QWidget* page = RootNavigator::instance().currentPage();
    EXPECT_EQ(page->findChildren<QLabel*>("incidentAction").first()->text(),
              QString::fromUtf8("• Get the person out of the water and seek local medical advice when available."));
    EXPECT_EQ(labelIn(page, "relatedItem_M1", "relatedSubtitle"), QString::fromUtf8("M1 • On board: 3"));
    EXPECT_EQ(labelIn(page, "relatedItem_A20", "relatedSubtitle"), QString::fromUtf8("A20 • On board: 0"));
    // The guide stays on the stack beneath the information page, so its labels can still be read
    // through page when the expected title is put together.
    tapCard(page, "relatedItem_M1");
    ASSERT_EQ(currentName(), "medicineInfoScreen");
    EXPECT_EQ(RootNavigator::instance().currentPage()->findChild<NauticalAppBar*>()->title(),
              QStringLiteral("M1 - ") + labelIn(page, "relatedItem_M1", "relatedName"));
}

TEST_F(MedicalKitScreenTest, TheHubAndAGuideFollowTheLanguageAndAThemeSwitchWhileOpen)
{
    storeItem("M1", Row{{"quantity", 3}});
    storeItem("M49", Row{{"quantity", 1}, {"product_name", "Flamigel"}, {"location", "Chart table"}});
    struct Page {
        const char* name;
        const char* query;
        const char* guide;
    };
    // The four pages cover the tiles, a result list, an open guide and the empty text. A null
    // guide leaves the kit itself as the page under test.
    for (const Page& page : {Page{"hub_tiles", "", nullptr}, Page{"hub_results", "burn", nullptr},
                             Page{"guide_14", "sting", "incidentResult_14"}, Page{"hub_none", "?!", nullptr}}) {
        for (const char* language : {"en", "el"}) {
            SCOPED_TRACE(std::string(page.name) + " " + language);
            // The language goes both to the controller and into the route's arguments, so the kit
            // and the widgets that ask the controller agree.
            LanguageController::instance().setLanguage(QLatin1String(language));
            // Each round starts light and switches with the page already open. A page built in the
            // dark theme would not show whether it repaints.
            test::switchTheme(ThemeMode::Light);
            MedicalKitScreen* kit = openKit(std::nullopt, QLatin1String(language));
            ASSERT_TRUE(kit);
            type(kit, page.query);
            if (page.guide)
                tapCard(kit, QLatin1String(page.guide));
            QWidget* screen = RootNavigator::instance().currentPage();
            test::saveThemeShot(&RootNavigator::instance(),
                                QStringLiteral("%1_%2_light").arg(QLatin1String(page.name), QLatin1String(language)));
            test::switchTheme(ThemeMode::Dark);
            settle();
            // Any light colour still found belongs to a part that did not follow the switch; the
            // list is printed one entry to a line to help find it.
            const QStringList left = test::lightColoursShown(screen);
            EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char('\n')).toStdString();
            test::saveThemeShot(&RootNavigator::instance(),
                                QStringLiteral("%1_%2_dark").arg(QLatin1String(page.name), QLatin1String(language)));
            // Closes the guide too, if there is one, so that the next round builds a new kit in
            // its own language.
            RootNavigator::instance().popUntilRoot();
            settle();
        }
    }
}

TEST(MedicalHubTileTest, AHubLabelIsCutAtThreeLinesWithAnEllipsisAndTheTileTakesTheKeyboard)
{
    int taps = 0;
    MedicalNauticalCategoryTile tile(
        QStringLiteral(
            "Medical supplies for every voyage, long or short, near the coast or far offshore, by day or night"),
        MedicalHubIcon::MedicalServices, [&] { ++taps; });
    // The width decides where the label wraps, so the tile needs its size before the lines are
    // read.
    tile.resize(200, 142);
    const QStringList lines = tile.shownLines();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines.last().endsWith(QChar(0x2026))) << lines.last().toStdString();
    MedicalNauticalCategoryTile shortTile(QStringLiteral("Antidotes"), MedicalHubIcon::Science, [] {});
    shortTile.resize(200, 142);
    // The same size leaves a label that fits on one line whole, with no ellipsis.
    EXPECT_EQ(shortTile.shownLines(), QStringList({"Antidotes"}));

    EXPECT_EQ(tile.focusPolicy(), Qt::StrongFocus);
    QTest::keyClick(&tile, Qt::Key_Space);
    QTest::mouseClick(&tile, Qt::LeftButton);
    // One tap comes from the space bar and one from the mouse, so each must call the callback
    // exactly once.
    EXPECT_EQ(taps, 2);
}
