/*
 * Checks the account button and the sheet it opens: what the sheet shows for an account and a
 * profile, how it follows theme and language, and how its entries run. Plain functions that name
 * the sign-in provider and pick photos come first, since they need no window. The window tests put
 * a button on a page under the shared RootNavigator, click it and fetch the sheet from the topmost
 * ModalOverlay. Where only the content matters, a sheet is built directly with a given width.
 * Widgets are found by object name, so renaming one breaks these tests.
 */
#include "app/ui/account_menu_tile.h"
#include "app/account/google_profile_menu.h"
#include "app/account/google_profile_menu_sheet.h"
#include "app/account/sign_in_provider.h"
#include "app/core/language_controller.h"
#include "app/core/texts.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/root_navigator.h"
#include "app/ui/app_theme.h"
#include "app/ui/theme_controller.h"
#include "app/ui/transient_bar.h"
#include "tests/app/account/cloud_fixture.h"
#include "tests/app/ui/theme_switch_check.h"
#include "tests/support/debug_capture.h"
#include "tests/support/screen_test.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace pelorin;

namespace {

// Builds a user from pairs of provider id and provider photo, in the given order. `photo` is the
// account's own picture, kept apart from those of the providers.
CloudUser userWithProviders(std::vector<std::pair<QString, QString>> providers, QString photo = {})
{
    CloudUser user;
    user.uid = QStringLiteral("u1");
    user.photoUrl = std::move(photo);
    for (auto& [id, providerPhoto] : providers)
        user.providers.push_back({id, QStringLiteral("p"), {}, {}, providerPhoto});
    return user;
}

} // namespace

// Google or Apple wins over a password, and a password over a phone, wherever they stand in the
// list. Ids without a name of their own are joined with commas, each once: github.com, listed
// twice, appears once. With no provider the caller's fallback text is returned.
TEST(SignInProviderTest, NamesTheWayTheUserSignsIn)
{
    const struct {
        std::vector<QString> ids;
        const char* label;
    } cases[] = {
        {{QStringLiteral("password"), QStringLiteral("google.com")}, "Google"},
        {{QStringLiteral("password"), QStringLiteral("apple.com")}, "Apple"},
        {{QStringLiteral("phone"), QStringLiteral("password")}, "Email"},
        {{QStringLiteral("phone")}, "Phone"},
        {{}, "none"},
        {{QStringLiteral("github.com"), QStringLiteral("twitter.com"), QStringLiteral("github.com")},
         "github.com, twitter.com"},
    };
    for (const auto& c : cases) {
        std::vector<std::pair<QString, QString>> providers;
        // The label depends on the ids, so the photos are left empty.
        for (const QString& id : c.ids)
            providers.emplace_back(id, QString());
        EXPECT_EQ(signInProviderLabel(userWithProviders(providers), QStringLiteral("none")),
                  QString::fromUtf8(c.label));
    }
}

TEST(SignInProviderTest, TriesTheAccountPhotoThenTheGooglePhotoEachOnce)
{
    const QString photo = QStringLiteral("https://photos.example/ann.png");
    // The two addresses differ only in outer spaces; both are trimmed before comparing, so one
    // remains.
    EXPECT_EQ(accountPhotoUrls(userWithProviders({{QStringLiteral("google.com"), QStringLiteral(" ") + photo}},
                                                 photo + QStringLiteral(" "))),
              QStringList{photo});
    // The photo of the password provider is left out, since only Google's counts besides the
    // account's. The blank Google entry does not end the search: the second one supplies the
    // address.
    EXPECT_EQ(
        accountPhotoUrls(userWithProviders({{QStringLiteral("password"), QStringLiteral("https://other.example/p.png")},
                                            {QStringLiteral("google.com"), QStringLiteral("   ")},
                                            {QStringLiteral("google.com"), QStringLiteral("https://g.example/2.png")}},
                                           photo)),
        (QStringList{photo, QStringLiteral("https://g.example/2.png")}));
    EXPECT_TRUE(accountPhotoUrls(userWithProviders({})).isEmpty());
}

namespace {

// Shows a root window with an empty page, on which a test places its own button.
class GoogleProfileMenuTest : public test::ScreenTest<test::CloudFixture> {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        auto& navigator = RootNavigator::instance();
        // Set before every test because the navigator is a shared instance, and one test below
        // enlarges it to 1280 × 720. The width matters: it decides the number of columns.
        navigator.resize(900, 700);
        m_page = new QWidget;
        m_page->setObjectName(QStringLiteral("fleetPage"));
        navigator.setRoot(m_page);
        navigator.show();
    }

    // The button is a child of the page and goes with it unless a test deletes it earlier.
    // `account` is what the sheet's profile button runs; left out, it is an empty function.
    GoogleProfileMenuButton* placeButton(std::vector<GoogleProfileMenuItem> items,
                                         std::function<QCoro::Task<>()> account = nullptr)
    {
        auto* button = new GoogleProfileMenuButton(std::move(items), std::move(account),
                                                   QStringLiteral("Account and menu"), m_page);
        // The page is already visible, and Qt keeps a child added to a visible parent hidden until
        // it is shown.
        button->show();
        return button;
    }

    // Looks for the overlay straight after the click, without waiting, so the button has to open
    // the sheet within its click handler. Returns null when no overlay is open or it holds
    // something else.
    static GoogleProfileMenuSheet* openSheet(GoogleProfileMenuButton* button)
    {
        QTest::mouseClick(button, Qt::LeftButton);
        ModalOverlay* overlay = ModalOverlay::topmost(button);
        return overlay ? qobject_cast<GoogleProfileMenuSheet*>(overlay->content()) : nullptr;
    }

    static QString labelText(QWidget* sheet, const char* name)
    {
        auto* label = sheet->findChild<QLabel*>(QString::fromLatin1(name));
        // A missing label gives a text of its own, so it cannot be mistaken for a label that is
        // there but empty.
        return label ? label->text() : QStringLiteral("<none>");
    }

    QWidget* m_page = nullptr;
};

} // namespace

TEST_F(GoogleProfileMenuTest, TheSheetShowsTheSignedInAccountAndTheEntriesThenTheUserGuide)
{
    signIn(QStringLiteral("ann@example.com"));
    // The entry has no action; this test only looks at it and does not click it.
    GoogleProfileMenuButton* button = placeButton({{QIcon(), QStringLiteral("Transfer"), nullptr}});
    EXPECT_EQ(button->toolTip(), QStringLiteral("Account and menu"));
    GoogleProfileMenuSheet* sheet = openSheet(button);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(labelText(sheet, "accountSheetStatus"), QStringLiteral("Signed in"));
    EXPECT_EQ(labelText(sheet, "accountSheetProvider"), QStringLiteral("Google"));
    EXPECT_EQ(labelText(sheet, "accountSheetEmail"), QStringLiteral("ann@example.com"));
    // The identity gives no display name: the e-mail names the account. No profile, no phone.
    EXPECT_EQ(labelText(sheet, "accountSheetName"), QStringLiteral("ann@example.com"));
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("accountSheetPhone")), nullptr);
    // Entries are numbered from 0 and the user guide follows the given ones: with one item it is
    // number 1, with none it is number 0.
    auto* first = sheet->findChild<QToolButton*>(QStringLiteral("accountSheetEntry0"));
    auto* last = sheet->findChild<QToolButton*>(QStringLiteral("accountSheetEntry1"));
    ASSERT_TRUE(first && last);
    EXPECT_EQ(first->text(), QStringLiteral("Transfer"));
    EXPECT_EQ(last->text(), QStringLiteral("User Guide"));
    // The 900 pixel window gives three columns; a width of 699 gives two in the next test.
    EXPECT_EQ(sheet->columns(), 3);
}

TEST_F(GoogleProfileMenuTest, AProfileNameAndPhoneFillTheSheet)
{
    signIn(QStringLiteral("ann@example.com"));
    // Built without button or overlay, so the width that decides the columns is passed in by hand.
    GoogleProfileMenuSheet sheet({}, 699);
    EXPECT_EQ(sheet.columns(), 2);
    JsonValue profile = JsonValue::object();
    // A name of spaces counts as no name, and the e-mail stands in for it.
    profile.insert(QStringLiteral("displayName"), QStringLiteral("  "));
    profile.insert(QStringLiteral("phone"), QStringLiteral(" +306912345678 "));
    sheet.setProfile(profile);
    EXPECT_EQ(labelText(&sheet, "accountSheetName"), QStringLiteral("ann@example.com"));
    EXPECT_EQ(labelText(&sheet, "accountSheetPhone"), QStringLiteral("+306912345678"));
    // The profile does not say whether the phone may be shown, and that is taken as private.
    EXPECT_EQ(labelText(&sheet, "accountSheetPhonePrivacy"), QStringLiteral("Private phone"));
    profile.insert(QStringLiteral("displayName"), QStringLiteral(" Captain Ann "));
    profile.insert(QStringLiteral("showPhoneOnPosts"), true);
    // A second profile on the same sheet must update the labels already filled, not just fill
    // empty ones.
    sheet.setProfile(profile);
    EXPECT_EQ(labelText(&sheet, "accountSheetName"), QStringLiteral("Captain Ann"));
    EXPECT_EQ(labelText(&sheet, "accountSheetPhonePrivacy"), QStringLiteral("Visible on posts"));
}

TEST_F(GoogleProfileMenuTest, TheOpenSheetFollowsAThemeChangeAndKeepsTheProfile)
{
    signIn(QStringLiteral("ann@example.com"));
    GoogleProfileMenuSheet sheet({{QIcon(), QStringLiteral("Transfer"), nullptr}}, 900);
    JsonValue profile = JsonValue::object();
    profile.insert(QStringLiteral("displayName"), QStringLiteral("Captain Ann"));
    sheet.setProfile(profile);
    // No overlay lays this sheet out, so it gets its preferred size here before it is shown.
    sheet.resize(sheet.sizeHint());
    sheet.show();
    // As the device turning dark under the system mode does, while the sheet is open.
    for (ThemeMode mode : {ThemeMode::Dark, ThemeMode::Light}) {
        SCOPED_TRACE(themeModeName(mode).toStdString());
        test::switchTheme(mode);
        // The name came from setProfile, which is not called again, so the sheet has to keep the
        // profile through the switch.
        EXPECT_EQ(labelText(&sheet, "accountSheetName"), QStringLiteral("Captain Ann"));
        EXPECT_EQ(labelText(&sheet, "accountSheetEmail"), QStringLiteral("ann@example.com"));
        // The name has the form #aarrggbb, as it must appear in the label's style sheet. Upper and
        // lower case hex digits are treated alike.
        const QString text = AppTheme::current().scheme.onSurface.name(QColor::HexArgb);
        EXPECT_TRUE(sheet.findChild<QLabel*>(QStringLiteral("accountSheetEmail"))
                        ->styleSheet()
                        .contains(text, Qt::CaseInsensitive));
        // Searching for leftover light colours makes sense only while the dark theme is active.
        if (mode == ThemeMode::Dark) {
            EXPECT_EQ(test::lightColoursShown(&sheet), QStringList());
            test::saveThemeShot(&sheet, QStringLiteral("account_sheet_switched_dark"));
        }
    }
}

TEST_F(GoogleProfileMenuTest, SignedOutTheSheetSaysSoInGreek)
{
    // Set before the sheet is built, so its texts are Greek from the start.
    LanguageController::instance().setLanguage(QStringLiteral("el"));
    GoogleProfileMenuSheet sheet({}, 900);
    EXPECT_EQ(labelText(&sheet, "accountSheetStatus"), QString::fromUtf8("Αποσυνδεδεμένος"));
    EXPECT_EQ(labelText(&sheet, "accountSheetProvider"), QString::fromUtf8("—"));
    EXPECT_EQ(labelText(&sheet, "accountSheetName"), QString::fromUtf8("Ο λογαριασμός μου"));
    // Signed out, the e-mail label is not created at all, whereas status, provider and name show a
    // substitute text.
    EXPECT_EQ(sheet.findChild<QLabel*>(QStringLiteral("accountSheetEmail")), nullptr);
}

TEST_F(GoogleProfileMenuTest, AnEntryRunsAfterTheSheetHasClosed)
{
    signIn(QStringLiteral("ann@example.com"));
    // Starts as true, so the check after the first click passes only if the callback really ran
    // and found no overlay.
    bool sheetWasOpen = true;
    int runs = 0;
    // Declared before it is assigned because both callbacks capture it by reference; they read it
    // when they run, and by then it points to the button.
    GoogleProfileMenuButton* button = nullptr;
    button = placeButton({{QIcon(), QStringLiteral("Transfer"),
                           [&]() -> QCoro::Task<> {
                               sheetWasOpen = ModalOverlay::topmost(button) != nullptr;
                               ++runs;
                               co_return;
                           }}},
                         [&]() -> QCoro::Task<> {
                             sheetWasOpen = ModalOverlay::topmost(button) != nullptr;
                             // The entry adds 1 and the profile button 10, so the total tells
                             // which ran and how often: 1 after the first click, 11 after the
                             // second. A repeated or mixed-up call gives another sum.
                             runs += 10;
                             co_return;
                         });
    GoogleProfileMenuSheet* sheet = openSheet(button);
    ASSERT_NE(sheet, nullptr);
    QTest::mouseClick(sheet->findChild<QToolButton*>(QStringLiteral("accountSheetEntry0")), Qt::LeftButton);
    // The action runs only after the sheet has closed, so it may still be pending when the click
    // returns.
    ASSERT_TRUE(test::waitUntil([&] { return runs == 1; }));
    EXPECT_FALSE(sheetWasOpen);

    // The first sheet has closed, so a new one is opened and the old pointer is not used again.
    sheet = openSheet(button);
    ASSERT_NE(sheet, nullptr);
    QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("accountSheetProfileButton")), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return runs == 11; }));
    EXPECT_FALSE(sheetWasOpen);
}

TEST_F(GoogleProfileMenuTest, AUserGuideThatCannotOpenIsReported)
{
    test::DebugCapture capture;
    // Set before the click, so the attempt to open the guide fails.
    browser().behaviour = test::TestBrowser::Behaviour::DoesNotOpen;
    GoogleProfileMenuButton* button = placeButton({});
    GoogleProfileMenuSheet* sheet = openSheet(button);
    ASSERT_NE(sheet, nullptr);
    // No items were given, so the user guide is entry 0.
    QTest::mouseClick(sheet->findChild<QToolButton*>(QStringLiteral("accountSheetEntry0")), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return !TransientBar::visibleText(button).isEmpty(); }));
    EXPECT_EQ(TransientBar::visibleText(button), QStringLiteral("Unable to open the user guide."));
    EXPECT_TRUE(browser().authorizationUrl.toString().endsWith(QStringLiteral("/help/")));
}

// Opens the sheet once per language in a larger window and compares what each tile shows with its
// full title. The titles differ in length between Greek and English, so a size that suits one may
// cut the other.
TEST_F(GoogleProfileMenuTest, InAUsersWindowTheSheetGrowsUntilEveryTitleFitsInBothLanguages)
{
    signIn(QStringLiteral("ann@example.com"));
    RootNavigator::instance().resize(1280, 720);
    struct Entry {
        const char* greek;
        const char* english;
        QColor accent;
    };
    const Entry entries[] = {{"Στόλος μου", "My fleet", menu_accent::kTeal},
                             {"Εμφάνιση", "Appearance", menu_accent::kPurple},
                             {"Γλώσσα", "Language", menu_accent::kBlue},
                             {"Παράθυρο λήξης", "Expiry window", menu_accent::kOrange},
                             {"Σχετικά", "About", menu_accent::kGreen}};
    for (const char* language : {"el", "en"}) {
        LanguageController::instance().setLanguage(QLatin1String(language));
        std::vector<GoogleProfileMenuItem> items;
        for (const Entry& entry : entries)
            items.push_back(
                {QIcon(), pickText(QLatin1String(language), entry.greek, entry.english), nullptr, entry.accent});
        GoogleProfileMenuButton* button = placeButton(items);
        GoogleProfileMenuSheet* sheet = openSheet(button);
        ASSERT_NE(sheet, nullptr) << language;
        // Lets pending layout events run, so the sizes and line breaks measured below are the
        // final ones.
        QCoreApplication::processEvents();
        EXPECT_LE(sheet->width(), GoogleProfileMenuSheet::kMaxWidth) << language;
        // 720 is the window height set at the top of this test; the two numbers have to change
        // together.
        EXPECT_LE(sheet->height(), int(720 * GoogleProfileMenuSheet::kMaxHeightShare)) << language;
        const QList<AccountMenuTile*> tiles = sheet->findChildren<AccountMenuTile*>();
        // Five entries and the user guide that the sheet adds.
        ASSERT_EQ(tiles.size(), 6) << language;
        for (const AccountMenuTile* tile : tiles) {
            const QString shown = tile->shownLines().join(QLatin1Char(' '));
            // Lines are joined with a space and runs of spaces reduced to one, so a title broken
            // over two lines still equals the original, while a cut one does not.
            EXPECT_EQ(shown.simplified(), tile->title().simplified()) << language << " " << shown.toStdString();
            EXPECT_FALSE(shown.contains(QStringLiteral("…"))) << shown.toStdString();
        }
        // Sheet and button go before the next round, because openSheet takes the topmost overlay
        // and the page should hold one button at a time.
        ModalOverlay::close(sheet);
        QCoreApplication::processEvents();
        delete button;
    }
}

TEST(AccountMenuTile, ATitleBreaksOntoASecondLineBeforeItIsCut)
{
    QFont font;
    // A size in pixels does not depend on the screen's resolution.
    font.setPixelSize(14);
    const QString title = QStringLiteral("Παράθυρο λήξης εγγράφων");
    // The limits below are fractions of this measured width, so the test does not depend on which
    // font is installed. If the title were 180 pixels wide, they would be 184, 120 and 60.
    const int whole = QFontMetrics(font).horizontalAdvance(title);
    EXPECT_EQ(AccountMenuTile::twoLines(title, font, whole + 4), QStringList{title});
    const QStringList two = AccountMenuTile::twoLines(title, font, whole * 2 / 3);
    ASSERT_EQ(two.size(), 2);
    // Joining the lines gives back the whole title: the break falls on a space and no letter is
    // lost.
    EXPECT_EQ(two.join(QLatin1Char(' ')), title);
    // Two lines of a third each hold at most two thirds of the title, so it has to be cut. It
    // still gets both lines, and the ellipsis stands at the end of the second.
    const QStringList cut = AccountMenuTile::twoLines(title, font, whole / 3);
    ASSERT_EQ(cut.size(), 2);
    EXPECT_TRUE(cut.last().endsWith(QStringLiteral("…")));
}
