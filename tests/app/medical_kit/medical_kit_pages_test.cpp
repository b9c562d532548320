/*
 * Drives the medical kit pages as real widgets: the antidote list, the medicine editor and the
 * information page. Tests push a page on the shared RootNavigator, wait until it has loaded, click
 * its buttons by object name, and then compare the labels with the rows in the database and with
 * the number of backup uploads. Work behind the pages is asynchronous, so an expected change is
 * awaited with waitFollowing, while settle comes before a check that nothing happened. The
 * navigator, theme, language and application style sheet are process-wide, so loops that open
 * several pages pop back to the root between them.
 */
#include "app/boats/boat_database_scope.h"
#include "app/core/language_controller.h"
#include "app/medical_kit/antidotes_screen.h"
#include "app/medical_kit/medical_kit_route_names.h"
#include "app/medical_kit/medicine_details_screen.h"
#include "app/medical_kit/medicine_info_screen.h"
#include "app/ui/app_theme.h"
#include "app/ui/control_style.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/theme_controller.h"
#include "app/ui/transient_bar.h"
#include "tests/app/boats/boat_scope_fixture.h"
#include "tests/app/medical_kit/medicine_screens_fixture.h"
#include "tests/app/ui/theme_switch_check.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/support/qt_printers.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QToolButton>

using namespace pelorin;

namespace {

// Adds helpers that address one antidote by its catalogue code. Widgets are looked up afresh on
// each call instead of being kept, so a test reads what the screen shows at that moment.
class MedicalKitPagesTest : public test::MedicineScreensFixture {
public:
    void TearDown() override { MedicineScreensFixture::TearDown(); }
    // With a host, the screen becomes the host's child and the host is the page that gets pushed;
    // without one, the screen is the page itself. Loading must have ended before the screen is
    // returned, because the tests read counts straight away. A timeout is recorded as a failure,
    // but the screen is still returned.
    AntidotesScreen* openAntidotes(QWidget* host = nullptr)
    {
        AntidotesScreen* screen = new AntidotesScreen(QStringLiteral("en"), boatId, host);
        RootNavigator::instance().push(host ? host : screen);
        EXPECT_TRUE(test::waitFollowing([&] { return !screen->isLoading(); }));
        settle();
        return screen;
    }
    // Settles first so that pending updates reach the widgets before the lookup. The result is
    // null when the screen has no card for the code, and callers have to allow for that.
    static QWidget* card(QWidget* screen, const char* code)
    {
        settle();
        return screen->findChild<QWidget*>(QStringLiteral("antidoteCard_") + QLatin1String(code));
    }
    static QString cardText(QWidget* screen, const char* code, const char* name)
    {
        QWidget* found = card(screen, code);
        auto* label = found ? found->findChild<QLabel*>(QLatin1String(name)) : nullptr;
        return label ? label->text() : QStringLiteral("<none>");
    }
    static void tap(QWidget* screen, const char* code, const char* button)
    {
        QWidget* found = card(screen, code);
        // A fatal assertion leaves this helper only; the calling test carries on after it. The
        // code is printed because many calls share this line.
        ASSERT_TRUE(found) << code;
        QTest::mouseClick(found->findChild<QToolButton*>(QLatin1String(button)), Qt::LeftButton);
    }
    // A backup run uploads the account's file once.
    qsizetype uploads() const { return requestsTo("/upload/drive/v3/files").size(); }
    // Collects the texts of every label that carries the name, in the order findChildren returns
    // them. Callers compare whole lists, so a missing, extra or misplaced section fails.
    QStringList infoTexts(QWidget* screen, const char* name)
    {
        QStringList texts;
        for (QLabel* label : screen->findChildren<QLabel*>(QLatin1String(name)))
            texts << label->text();
        return texts;
    }
};

} // namespace

TEST_F(MedicalKitPagesTest, AnAntidoteShowsItsQuantitiesAndTheFirstIncreaseCreatesItsRow)
{
    AntidotesScreen* screen = openAntidotes();
    ASSERT_TRUE(screen);
    // A20 has two required amounts, shown as 100 / 20, while A25 has a single one, shown as 2.
    // With no row stored, the count on board reads 0.
    EXPECT_EQ(cardText(screen, "A20", "antidoteSubtitle"), QString::fromUtf8("Required: 100 / 20  •  On board: 0"));
    EXPECT_EQ(cardText(screen, "A25", "antidoteSubtitle"), QString::fromUtf8("Required: 2  •  On board: 0"));
    EXPECT_EQ(cardText(screen, "A20", "antidoteName"), "Paracetamol 500 mg");

    // Decreasing at 0 writes nothing and says nothing.
    tap(screen, "A20", "decreaseAntidote");
    settle();
    // The absence of a row matters here: a decrease at 0 must not create one holding 0, which the
    // label alone could not reveal.
    EXPECT_FALSE(item("A20"));
    EXPECT_TRUE(TransientBar::visibleText(screen).isEmpty());
    EXPECT_EQ(cardText(screen, "A20", "antidoteCount"), "0");

    tap(screen, "A20", "increaseAntidote");
    ASSERT_TRUE(test::waitFollowing([&] { return item("A20").has_value(); }));
    const Row row = *item("A20");
    EXPECT_EQ(row.value("quantity").toInt(), 1);
    EXPECT_EQ(row.value("category").toText(), "antidotes");
    // The page was opened in English and shows "Paracetamol 500 mg", yet the stored name is the
    // Greek one. The row's name therefore does not follow the language on screen.
    EXPECT_EQ(row.value("name").toText(), QString::fromUtf8("ΠΑΡΑΚΕΤΑΜΟΛΗ 500MG"));
    EXPECT_EQ(cardText(screen, "A20", "antidoteSubtitle"), QString::fromUtf8("Required: 100 / 20  •  On board: 1"));
}

TEST_F(MedicalKitPagesTest, AFailedCountWriteIsShownAndTheCountGoesBackWithoutABackup)
{
    // The row has to exist before the tap, so that the increase is an UPDATE, which is the
    // statement the trigger refuses. It is also stored before the trigger is created.
    storeItem("A4", Row{{"quantity", 3}});
    AntidotesScreen* screen = openAntidotes();
    ASSERT_TRUE(screen);
    EXPECT_EQ(cardText(screen, "A4", "antidoteCount"), "3");
    db().execute(
        "CREATE TRIGGER medical_items_refuse BEFORE UPDATE ON medical_items BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // Taken after the page has opened, so that earlier uploads are not counted against the refused
    // tap.
    const qsizetype before = uploads();
    tap(screen, "A4", "increaseAntidote");
    ASSERT_TRUE(test::waitFollowing([&] {
        return TransientBar::visibleText(screen) == QStringLiteral("Quantity could not be saved. Please try again.");
    }));
    EXPECT_EQ(cardText(screen, "A4", "antidoteCount"), "3");
    // Gives a wrongly started backup the chance to show itself before the uploads are compared.
    settle();
    EXPECT_EQ(uploads(), before);
    EXPECT_EQ(item("A4")->value("quantity").toInt(), 3);
}

TEST_F(MedicalKitPagesTest, TenQuickTapsWriteTenAndShareAtMostTwoBackupRuns)
{
    AntidotesScreen* screen = openAntidotes();
    ASSERT_TRUE(screen);
    const qsizetype before = uploads();
    for (int i = 0; i < 10; ++i)
        tap(screen, "A18", "increaseAntidote");
    EXPECT_EQ(cardText(screen, "A18", "antidoteCount"), "10");
    // The row does not exist until the first write is through, so its presence is tested before
    // its quantity is read. Waiting for exactly 10 proves that no tap was lost.
    ASSERT_TRUE(test::waitFollowing([&] { return item("A18") && item("A18")->value("quantity").toInt() == 10; }));
    // The first tap's backup runs at once; the nine behind it wait and share the next run.
    ASSERT_TRUE(test::waitFollowing([&] { return uploads() > before; }, 15000));
    // The result is ignored on purpose: a second run may or may not come. The wait of up to 3
    // seconds lets it arrive, and the settle after it leaves room for a third, which would break
    // the limit of 2.
    test::waitFollowing([&] { return uploads() - before >= 2; }, 3000);
    settle();
    EXPECT_LE(uploads() - before, 2);
}

TEST_F(MedicalKitPagesTest, InsideASharedBoatStepsReadTheStoredCountAndNeedTheRight)
{
    // A shared boat's projection carries the catalogue, as it is made when the boat opens.
    std::unique_ptr<Database> made = test::taskResult(AccountDatabase::createSharedProjection());
    // The hook, the held lambda and the shared database all work on this object by reference. Its
    // owner is declared before them and is therefore destroyed after them.
    Database& projection = *made;
    // The returned id links the medical row below to this boat and is later passed to the screen.
    const qint64 sharedBoat = projection.insert("boats",
                                                Row{{"uuid", "shared-a"},
                                                    {"name", "Thalassa"},
                                                    {"created_at", "2025-03-14T09:26:53.589"},
                                                    {"updated_at", "2025-03-14T09:26:53.589"}});
    projection.insert("medical_items",
                      Row{{"boat_id", sharedBoat},
                          {"catalog_code", "A15"},
                          {"name", "x"},
                          {"category", "antidotes"},
                          {"quantity", 4},
                          {"created_at", "2026-12-01T08:00:00.000"},
                          {"updated_at", "2026-12-01T08:00:00.000"}});
    int changeSets = 0;
    SharedBoatHooks hooks;
    // Stands in for the shared boat's change set: it counts the call, then runs the write directly
    // on the projection. The body is taken by value, so the coroutine keeps it alive across the
    // co_await.
    hooks.transaction = [&](std::function<QCoro::Task<>(Database&)> body) -> QCoro::Task<> {
        ++changeSets;
        co_await body(projection);
    };
    std::unique_ptr<AccountDatabase> shared = AccountDatabase::forProjection(projection, std::move(hooks));
    // Gives a null value when no row has the code, which the rowExists hook below relies on to
    // tell a missing row from a stored count.
    const auto held = [&](const QString& code) {
        return projection.scalar("SELECT quantity FROM medical_items WHERE catalog_code = ?", {code});
    };

    // A15 has a stored row and A20 has none, so the two cards separate the rights: changing A15
    // needs medical.update, while the first increase on A20 would create a row and needs
    // medical.create. With neither right, both cards hide their buttons.
    struct Member {
        const char* permissions;
        bool buttonsOnA15;
        bool buttonsOnA20;
    };
    for (const Member& member : {Member{R"({"medical.update":true})", true, false},
                                 Member{R"({"medical.create":true})", false, true}, Member{R"({})", false, false}}) {
        SCOPED_TRACE(member.permissions);
        auto* host = new QWidget;
        BoatDatabaseScope::Fields fields = test::scopeFields(
            test::boatRecord(QByteArray(R"({"owner":false,"permissions":)") + member.permissions + "}"), shared.get());
        // Ignores the first two arguments and treats the value as a catalogue code. It queries at
        // call time, so the answer follows the projection's present rows.
        fields.rowExists = [&](const QString&, const QString&, const JsonValue& value) {
            return !held(value.toString()).isNull();
        };
        // The scope is placed on the host before the screen is built as the host's child.
        BoatDatabaseScope::place(host, fields);
        AntidotesScreen* screen = new AntidotesScreen(QStringLiteral("en"), sharedBoat, host);
        RootNavigator::instance().push(host);
        ASSERT_TRUE(test::waitFollowing([&] { return !screen->isLoading(); }));
        ASSERT_TRUE(card(screen, "A15") && card(screen, "A20"));
        // isVisibleTo asks whether the button would show if the screen did, so the check does not
        // depend on the window being on display.
        EXPECT_EQ(card(screen, "A15")->findChild<QToolButton*>("increaseAntidote")->isVisibleTo(screen),
                  member.buttonsOnA15);
        EXPECT_EQ(card(screen, "A20")->findChild<QToolButton*>("increaseAntidote")->isVisibleTo(screen),
                  member.buttonsOnA20);
        // Compared with the stored value and not with a fixed 4, because the first member's steps
        // leave 8 behind for the members that follow.
        EXPECT_EQ(cardText(screen, "A15", "antidoteCount"), QString::number(held("A15").toInt()));
        if (member.buttonsOnA15) {
            // Another member wrote 6 meanwhile: each step starts from what is stored.
            projection.execute("UPDATE medical_items SET quantity = 6 WHERE catalog_code = 'A15'");
            const int setsBefore = changeSets;
            const qsizetype uploadsBefore = uploads();
            tap(screen, "A15", "increaseAntidote");
            tap(screen, "A15", "increaseAntidote");
            ASSERT_TRUE(test::waitFollowing([&] { return cardText(screen, "A15", "antidoteCount") == "8"; }));
            EXPECT_EQ(held("A15").toInt(), 8);
            // Two taps must make two change sets, one for each step, and neither may upload the
            // account's own file.
            EXPECT_EQ(changeSets - setsBefore, 2);
            settle();
            EXPECT_EQ(uploads(), uploadsBefore);
        }
        RootNavigator::instance().popUntilRoot();
        settle();
    }
}

TEST_F(MedicalKitPagesTest, TappingAnAntidoteOpensItsEditorAndTheCountIsReadAgainOnReturn)
{
    AntidotesScreen* screen = openAntidotes();
    ASSERT_TRUE(screen);
    QWidget* a24 = card(screen, "A24");
    ASSERT_TRUE(a24);
    // Clicks the name label and not a stepper button, since it is the card's own area that opens
    // the editor.
    QTest::mouseClick(a24->findChild<QLabel*>("antidoteName"), Qt::LeftButton);
    settle();
    auto* editor = qobject_cast<MedicineDetailsScreen*>(RootNavigator::instance().currentPage());
    ASSERT_TRUE(editor);
    ASSERT_TRUE(test::waitFollowing([&] { return editor->isLoaded(); }));
    // The character between 5 and 200 is not the Latin letter X, so retyping it as one would make
    // the comparison fail.
    EXPECT_EQ(editor->findChild<QLabel*>("requiredVariant2to24h")->text(),
              QString::fromUtf8("If hospital care ashore is in 2–24 hours: 5Χ200"));
    EXPECT_EQ(editor->findChild<QLabel*>("requiredVariantUnder2h")->text(),
              QString::fromUtf8("If hospital care ashore is in less than 2 hours: 1Χ200"));
    EXPECT_TRUE(editor->findChild<QLabel*>("requiredNote"));
    QTest::mouseClick(editor->findChild<QToolButton*>("increaseQuantity"), Qt::LeftButton);
    ASSERT_TRUE(test::waitFollowing([&] { return item("A24").has_value(); }));
    EXPECT_EQ(item("A24")->value("name").toText(), "Salbutamol 100 mcg/dose");
    RootNavigator::instance().goBack();
    // The list page stayed open beneath the editor. Its count can become 1 only if it reads the
    // row again after the return, as nothing was tapped on the list itself.
    ASSERT_TRUE(test::waitFollowing([&] { return cardText(screen, "A24", "antidoteCount") == "1"; }));
}

TEST_F(MedicalKitPagesTest, TheInformationPagesShowTheirSectionsByKindInBothLanguages)
{
    // The titles are the complete expected list in order, while firstTexts is just the beginning
    // of the section texts. For M1 that means 11 titles but 3 texts, which keeps the long medical
    // wording out of the test.
    struct InfoCase {
        const char* code;
        const char* language;
        const char* headline;
        QStringList titles;
        QStringList firstTexts;
    };
    // Covers the three kinds of code, M, Y and A, in both languages, each kind with its own
    // headline. A24 adds a sentence and two time-dependent sections to its required quantity,
    // where M1 and Y37 have one plain number.
    const std::vector<InfoCase> cases{
        {"M1",
         "en",
         "Information & First Aid",
         {"Active ingredient", "Form", "Required quantity on board", "Used for", "How to recognise it",
          "Immediate actions", "Treatment / Administration", "Reassessment", "Monitoring",
          "Medical advice / Evacuation", "Warnings / Do not"},
         {QString::fromUtf8("Αδρεναλίνη"), "Injection 1 mg/mL (1:1000)", "5"}},
        {"M1",
         "el",
         "Πληροφορίες & Πρώτες Βοήθειες",
         {"Δραστική ουσία", "Μορφή", "Απαιτούμενη ποσότητα στο σκάφος", "Χρησιμοποιείται για", "Πώς το αναγνωρίζω",
          "Τι κάνω άμεσα", "Αντιμετώπιση / Χορήγηση", "Επανεκτίμηση", "Παρακολούθηση",
          "Ιατρική επικοινωνία / Διακομιδή", "Προσοχή / Μην κάνεις"},
         {QString::fromUtf8("Αδρεναλίνη"), "Injection 1 mg/mL (1:1000)", "5"}},
        {"Y37", "en", "Medical Equipment Information", {"Required quantity on board"}, {"1"}},
        {"Y37", "el", "Πληροφορίες Ιατρικού Υλικού", {"Απαιτούμενη ποσότητα στο σκάφος"}, {"1"}},
        {"A24",
         "en",
         "Antidote Information",
         {"Required quantity on board", "Hospital care ashore in 2–24 hours", "Hospital care ashore in under 2 hours",
          "Used for", "How to recognise it", "Treatment / Administration", "Reassessment", "Warnings / Do not"},
         {"The required quantity depends on the time until the patient can receive hospital care ashore.",
          QString::fromUtf8("5Χ200"), QString::fromUtf8("1Χ200"),
          "Inhaled bronchodilator for relief of reversible bronchospasm and wheezing when indicated."}},
        {"A24",
         "el",
         "Πληροφορίες Αντιδότου",
         {"Απαιτούμενη ποσότητα στο σκάφος", "Νοσηλεία στη στεριά σε 2–24 ώρες",
          "Νοσηλεία στη στεριά σε λιγότερο από 2 ώρες", "Χρησιμοποιείται για", "Πώς το αναγνωρίζω",
          "Αντιμετώπιση / Χορήγηση", "Επανεκτίμηση", "Προσοχή / Μην κάνεις"},
         {QString::fromUtf8(
              "Η απαιτούμενη ποσότητα εξαρτάται από τον χρόνο μέχρι ο ασθενής να μπορέσει να νοσηλευτεί στη στεριά."),
          QString::fromUtf8("5Χ200"), QString::fromUtf8("1Χ200"),
          QString::fromUtf8(
              "Εισπνεόμενο βρογχοδιασταλτικό για ανακούφιση αναστρέψιμου βρογχόσπασμου και συριγμού όταν ενδείκνυται.")}},
    };
    for (const InfoCase& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + c.language);
        // Opens the page by route name with its arguments as a map, so the conversion of the
        // arguments is exercised along with the page.
        RootNavigator::instance().pushNamed(QLatin1String(routes::kMedicineInfo),
                                            MedicineInfoArguments{c.language, c.code, "Shown name"}.toMap());
        auto* screen = qobject_cast<MedicineInfoScreen*>(RootNavigator::instance().currentPage());
        ASSERT_TRUE(screen && test::waitFollowing([&] { return screen->hasRow(); }));
        settle();
        // The name in the bar is the one handed over in the arguments, not the catalogue's: for M1
        // it reads "M1 - Shown name".
        EXPECT_EQ(screen->findChild<NauticalAppBar*>()->title(), QString(c.code) + " - Shown name");
        EXPECT_EQ(infoTexts(screen, "infoHeadline"), QStringList{QString::fromUtf8(c.headline)});
        EXPECT_EQ(infoTexts(screen, "infoSectionTitle"), c.titles);
        EXPECT_EQ(infoTexts(screen, "infoSectionText").mid(0, c.firstTexts.size()), c.firstTexts);
        RootNavigator::instance().popUntilRoot();
        settle();
    }

    // A code the catalogue does not hold keeps the busy bar.
    RootNavigator::instance().pushNamed(QLatin1String(routes::kMedicineInfo),
                                        MedicineInfoArguments{"en", "M999", "?"}.toMap());
    auto* missing = qobject_cast<MedicineInfoScreen*>(RootNavigator::instance().currentPage());
    // There is no event to wait for, since the row must never appear, so the test settles and then
    // checks that nothing was filled in.
    settle();
    EXPECT_FALSE(missing->hasRow());
    EXPECT_TRUE(missing->findChildren<QLabel*>("infoHeadline").isEmpty());
}

TEST_F(MedicalKitPagesTest, TheKitPagesFollowTheLanguageAndAThemeSwitchWhileOpen)
{
    // Fills the optional details as well, so that the A20 editor is drawn with values in place
    // when its colours are checked.
    storeItem("A20",
              Row{{"quantity", 12},
                  {"product_name", "Depon"},
                  {"expiry_date", "2027-07-15T00:00:00.000"},
                  {"location", "Galley locker"}});
    // Holds a factory instead of a widget, because a new page is built for every language and the
    // previous one is popped.
    struct Page {
        const char* name;
        std::function<QWidget*(const QString& language)> make;
    };
    const std::vector<Page> pages{
        {"antidotes", [&](const QString& language) { return new AntidotesScreen(language, boatId); }},
        {"details_A20",
         [&](const QString& language) {
        return new MedicineDetailsScreen(
            {boatId, language, "A20", language == "el" ? QString::fromUtf8("ΠΑΡΑΚΕΤΑΜΟΛΗ 500MG") : "Paracetamol 500 mg",
             100, QStringLiteral("100"), QStringLiteral("20")});
         }},
        {"info_M1", [](const QString& language) { return new MedicineInfoScreen(language, "M1", "Adrenaline"); }},
        {"info_Y37",
         [](const QString& language) { return new MedicineInfoScreen(language, "Y37", "Blood pressure monitor"); }},
        {"info_A24", [](const QString& language) { return new MedicineInfoScreen(language, "A24", "Salbutamol"); }},
        };
    // Five pages in two languages make ten rounds, each built in light and switched to dark while
    // open. The names passed on for the pictures combine page, language and theme, such as
    // info_M1_el_dark.
    for (const Page& page : pages) {
        for (const char* language : {"en", "el"}) {
            SCOPED_TRACE(std::string(page.name) + " " + language);
            // Set before the page is made, so that the application's language agrees with the one
            // passed to the page's constructor.
            LanguageController::instance().setLanguage(QLatin1String(language));
            test::switchTheme(ThemeMode::Light);
            // The frame's rules as the program sets them, so the steppers are drawn as shown.
            const auto applyFrameRules = [] {
                const AppTheme theme = AppTheme::current();
                qApp->setStyleSheet(theme.styleSheet() + controlStyleSheet(theme));
            };
            applyFrameRules();
            QWidget* screen = page.make(QLatin1String(language));
            RootNavigator::instance().push(screen);
            settle();
            // These pages share no common sign of being loaded, so more than three labels is taken
            // to mean that the content has arrived.
            ASSERT_TRUE(test::waitFollowing([&] { return screen->findChildren<QLabel*>().size() > 3; }));
            settle();
            test::saveThemeShot(&RootNavigator::instance(),
                                QStringLiteral("%1_%2_light").arg(QLatin1String(page.name), QLatin1String(language)));
            test::switchTheme(ThemeMode::Dark);
            applyFrameRules();
            settle();
            // Lists the light colours still showing after the switch. It must be empty, and any
            // leftovers are printed one per line with the failure.
            const QStringList left = test::lightColoursShown(screen);
            EXPECT_TRUE(left.isEmpty()) << qPrintable(left.join(QLatin1Char('\n')));
            test::saveThemeShot(&RootNavigator::instance(),
                                QStringLiteral("%1_%2_dark").arg(QLatin1String(page.name), QLatin1String(language)));
            RootNavigator::instance().popUntilRoot();
            // Removes the application-wide rules so they do not carry over to the next page or to
            // later tests.
            qApp->setStyleSheet(QString());
            settle();
        }
    }
}
