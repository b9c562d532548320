/*
 * Drives the marine services screen the way a user does: the tests find widgets by object name,
 * type, choose and click, then look at the visible cards, the stored rows and the addresses handed
 * to a fake launcher. Opening a screen starts a load, which fills the empty test table from the
 * real catalogue assets. Loading, launching and closing a dialog do not finish within the call
 * that starts them, so the helpers settle or wait before they look. The navigator, language, theme
 * and asset root are shared by the process, so tests that open several screens reset the navigator
 * between rounds.
 */
#include "app/core/asset_bundle.h"
#include "app/core/language_controller.h"
#include "app/core/platform_channels.h"
#include "app/core/preference_keys.h"
#include "app/core/preferences.h"
#include "app/marine_services/marine_service_card.h"
#include "app/marine_services/marine_service_dialog.h"
#include "app/marine_services/marine_service_directory.h"
#include "app/marine_services/marine_service_records.h"
#include "app/marine_services/marine_service_summary_label.h"
#include "app/marine_services/marine_services_screen.h"
#include "app/store/account_database.h"
#include "app/store/database.h"
#include "app/ui/dialogs.h"
#include "app/ui/field_message.h"
#include "app/ui/root_navigator.h"
#include "app/ui/theme_controller.h"
#include "app/ui/transient_bar.h"
#include "platform/engine/method_channel_registry.h"
#include "tests/app/dashboard/fake_url_launcher.h"
#include "tests/app/store/record_test.h"
#include "tests/app/ui/theme_switch_check.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/support/screen_test.h"
#include "tests/support/task_result.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QUuid>

using namespace pelorin;

namespace {

// Sets only what a test needs; the other fields keep their defaults.
MarineServiceEntry screenTestEntry(const QString& name, const QString& category)
{
    MarineServiceEntry entry;
    entry.name = name;
    entry.category = category;
    return entry;
}

class MarineServicesScreenTest : public test::ScreenTest<test::RecordTest> {
protected:
    // The launcher is installed in the registry before the registry is attached, so the app finds
    // it as soon as it can reach the channels.
    void SetUp() override
    {
        ScreenTest::SetUp();
        AssetBundle::instance().setRoot(assetRoot());
        m_launcher.install(m_channels);
        PlatformChannels::instance().attach(&m_channels);
    }
    // The screens go first, with their deferred deletes, while channels and assets are still in
    // place. The registry is a member of the fixture, so PlatformChannels must let go of its
    // pointer before the fixture is destroyed.
    void TearDown() override
    {
        closeScreens();
        test::runDeferredDeletes();
        PlatformChannels::instance().attach(nullptr);
        AssetBundle::resetForTesting();
        ScreenTest::TearDown();
    }

    static QString assetRoot() { return qEnvironmentVariable("PELORIN_BIN_DIR") + QStringLiteral("/data/assets"); }

    // Puts a new screen in the navigator and returns once its load has ended. A failed load counts
    // as ended too, so callers that care look at error(). The wait uses EXPECT because an ASSERT
    // cannot leave a function that returns a value.
    MarineServicesScreen* open()
    {
        auto* screen = new MarineServicesScreen;
        auto& navigator = RootNavigator::instance();
        // A fixed size keeps the layout, and with it the saved pictures, the same from run to run.
        navigator.resize(1280, 720);
        navigator.setRoot(screen);
        navigator.show();
        EXPECT_TRUE(test::waitUntil([&] { return !screen->isLoading(); }));
        settle();
        return screen;
    }
    // Counts the cards that pass the filters. isVisibleTo goes by hidden state and not by
    // position, so a card scrolled out of view still counts while a hidden one does not.
    static QList<MarineServiceCard*> cards(QWidget* screen)
    {
        settle();
        QList<MarineServiceCard*> shown;
        for (MarineServiceCard* card : screen->findChildren<MarineServiceCard*>())
            if (card->isVisibleTo(screen))
                shown << card;
        return shown;
    }
    // Returns null when no visible card has the name, so it also serves as a wait condition for a
    // card that should appear or go. The whole text must match.
    static MarineServiceCard* cardNamed(QWidget* screen, const QString& name)
    {
        for (MarineServiceCard* card : cards(screen)) {
            if (card->findChild<QLabel*>("serviceName")->text() == name)
                return card;
        }
        return nullptr;
    }
    static void search(QWidget* screen, const QString& text)
    {
        screen->findChild<QLineEdit*>("servicesSearch")->setText(text);
    }
    // Goes by the stored value and not the label, so it works in either language. The value must
    // be in the box: findData gives -1 for an unknown one, and that would clear the selection.
    static void choose(QWidget* screen, const char* box, const QString& value)
    {
        auto* combo = screen->findChild<QComboBox*>(QLatin1String(box));
        combo->setCurrentIndex(combo->findData(value));
    }
    // Null when no dialog is open, which is how the tests see that it closed. fill and press use
    // the result unchecked, so they need an open dialog.
    static MarineServiceDialog* dialog() { return RootNavigator::instance().findChild<MarineServiceDialog*>(); }
    // Tries a one-line field first and takes the name for a multi-line one, such as the notes,
    // when there is none.
    static void fill(const char* field, const QString& text)
    {
        if (auto* line = dialog()->findChild<QLineEdit*>(QLatin1String(field)))
            line->setText(text);
        else
            dialog()->findChild<QPlainTextEdit*>(QLatin1String(field))->setPlainText(text);
    }
    // Settles after the click, so that a dialog() call right after it tells whether the button
    // closed the dialog.
    static void press(const char* button)
    {
        dialog()->findChild<QPushButton*>(QLatin1String(button))->click();
        settle();
    }
    // Read from the table and not from the screen. A missing row comes back without columns, and
    // the tests use that to check that nothing was saved.
    Row stored(const QString& name)
    {
        const Rows rows = database().query("SELECT * FROM marine_services WHERE name = ?", {name});
        return rows.empty() ? Row() : rows.front();
    }
    // Fires the menu action directly, without opening the menu. The ASSERT leaves only this
    // helper; the calling test goes on.
    static void trigger(MarineServiceCard* card, const char* action)
    {
        auto* button = card->findChild<QToolButton*>("serviceMenuButton");
        ASSERT_TRUE(button);
        button->menu()->findChild<QAction*>(QLatin1String(action))->trigger();
    }

    // Declared before the launcher that is installed in it, so it is destroyed after it.
    engine::MethodChannelRegistry m_channels;
    test::FakeUrlLauncher m_launcher;
};

} // namespace

TEST_F(MarineServicesScreenTest, TheFirstLoadShowsTheCataloguesAndTheFiltersNarrowThem)
{
    MarineServicesScreen* screen = open();
    ASSERT_FALSE(screen->error());
    EXPECT_EQ(cards(screen).size(), 75);
    int verified = 0;
    for (MarineServiceCard* card : cards(screen))
        verified += card->findChild<QLabel*>("serviceVerified") ? 1 : 0;
    EXPECT_EQ(verified, 32) << "only the 8 marinas and the 24 contacts";
    // findChild searches the whole screen, so a single menu button on any card would fail this.
    EXPECT_FALSE(screen->findChild<QToolButton*>("serviceMenuButton")) << "official rows have no menu";

    // The rescue centres are found by their category key, since the search covers it. The checks
    // use contains, which leaves room for other rows that happen to hold these letters.
    search(screen, "sar");
    QStringList found;
    for (MarineServiceCard* card : cards(screen))
        found << card->findChild<QLabel*>("serviceName")->text();
    EXPECT_TRUE(found.contains("112 — Ευρωπαϊκή Έκτακτη Ανάγκη / European Emergency"));
    EXPECT_TRUE(found.contains("108 — Λιμενικό / Hellenic Coast Guard – ΕΚΣΕΔ"));
    EXPECT_TRUE(found.contains("1441 — ΚΣΕΔ Λάρνακας / JRCC Larnaca"));
    // The filters work together, so the search is emptied before the category counts.
    search(screen, "");
    choose(screen, "servicesCategory", "emergency");
    EXPECT_EQ(cards(screen).size(), 4) << "three public rescue numbers and the volunteer team";
    // Narrows the four emergency rows further, as the category is still chosen.
    choose(screen, "servicesRegion", "Κύπρος");
    EXPECT_EQ(cards(screen).size(), 1);
    choose(screen, "servicesCategory", "mechanic");
    EXPECT_EQ(cards(screen).size(), 0);
    // An empty result gets its own message, so the user does not face a blank area.
    EXPECT_TRUE(screen->findChild<QLabel*>("servicesEmpty")->isVisibleTo(screen));
}

TEST_F(MarineServicesScreenTest, ALoadFailureReplacesTheBodyAndRefreshTriesAgain)
{
    // Has to be set before open(), because the screen starts loading right away.
    AssetBundle::instance().setRoot(assetRoot() + QStringLiteral("/no-such-folder"));
    MarineServicesScreen* screen = open();
    ASSERT_TRUE(screen->error());
    auto* error = screen->findChild<QLabel*>("servicesError");
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->text().contains("directory/greek_ports_catalog.json")) << error->text().toStdString();
    // The search box is not just hidden but absent, as the error replaces the whole body.
    EXPECT_FALSE(screen->findChild<QLineEdit*>("servicesSearch"));
    EXPECT_TRUE(cards(screen).isEmpty());

    // With the root put right, the same screen must recover through its refresh button, and the
    // failed attempt must not have spoilt the table: all 75 rows arrive.
    AssetBundle::instance().setRoot(assetRoot());
    screen->findChild<QToolButton*>("servicesRefresh")->click();
    ASSERT_TRUE(test::waitUntil([&] { return !screen->isLoading(); }));
    EXPECT_FALSE(screen->error());
    EXPECT_EQ(cards(screen).size(), 75);
}

TEST_F(MarineServicesScreenTest, APersonalEntryIsMadeEditedAndRemovedThroughItsCard)
{
    MarineServicesScreen* screen = open();
    screen->findChild<QPushButton*>("servicesNewContact")->click();
    settle();
    ASSERT_TRUE(dialog());
    EXPECT_EQ(dialog()->findChild<QComboBox*>("serviceCategoryField")->currentData().toString(), "mechanic");
    fill("serviceNameField", "   ");
    press("serviceSaveButton");
    ASSERT_TRUE(dialog()) << "a name of blanks keeps the dialog open";
    EXPECT_EQ(TransientBar::visibleText(screen), "Name is required.");

    // The blanks around the name and the line break after the notes are there to be trimmed: the
    // card and the row are looked up as "Kostas Rigging", and the notes come back as "Masts".
    fill("serviceNameField", "  Kostas Rigging ");
    fill("serviceRegionField", "Σαρωνικός");
    fill("servicePhoneField", "+30 (694) 123-4567");
    fill("serviceWebsiteField", "rigging.example");
    fill("serviceNotesField", " Masts\n");
    press("serviceSaveButton");
    EXPECT_FALSE(dialog());
    ASSERT_TRUE(test::waitUntil([&] { return cardNamed(screen, "Kostas Rigging"); }));
    const Row row = stored("Kostas Rigging");
    EXPECT_EQ(row.value("source_type").toText(), "personal");
    EXPECT_EQ(row.value("is_verified").toInt(), 0);
    EXPECT_EQ(row.value("notes").toText(), "Masts");
    // A personal entry gets a random uuid, while those of the catalogues are derived from a name.
    EXPECT_EQ(QUuid(row.value("uuid").toText()).version(), QUuid::Random);
    EXPECT_EQ(row.value("created_at"), row.value("updated_at"));
    EXPECT_EQ(backupsAfterDebounce(), 1) << "a personal change asks for the backup";

    MarineServiceCard* card = cardNamed(screen, "Kostas Rigging");
    EXPECT_FALSE(card->findChild<QLabel*>("serviceVerified"));
    card->findChild<QPushButton*>("serviceCallButton")->click();
    card->findChild<QPushButton*>("serviceWebsiteButton")->click();
    ASSERT_TRUE(test::waitUntil([&] { return m_launcher.launched.size() == 2; }));
    EXPECT_EQ(m_launcher.launched, (QStringList{"tel:+306941234567", "https://rigging.example"}));

    // The region chosen vanishes with the entry's change and falls back to all.
    choose(screen, "servicesRegion", "Σαρωνικός");
    ASSERT_EQ(cards(screen).size(), 1);
    trigger(cards(screen).front(), "serviceEditAction");
    settle();
    ASSERT_TRUE(dialog());
    EXPECT_EQ(dialog()->findChild<QLineEdit*>("serviceNameField")->text(), "Kostas Rigging");
    fill("serviceRegionField", "Αργοσαρωνικός");
    press("serviceSaveButton");
    // The edit moves the only entry out of the chosen region, so the region is no longer among the
    // choices. Waiting for the filter to change shows that the reload is through before the box
    // and the cards are checked.
    ASSERT_TRUE(test::waitUntil([&] { return screen->filter().region == "all"; }));
    EXPECT_EQ(stored("Kostas Rigging").value("region").toText(), "Αργοσαρωνικός");
    EXPECT_EQ(screen->findChild<QComboBox*>("servicesRegion")->currentData().toString(), "all");
    // The 75 catalogue rows and the personal one.
    EXPECT_EQ(cards(screen).size(), 76);
    // Again 1 and not 2: the count covers what was asked for since the last call.
    EXPECT_EQ(backupsAfterDebounce(), 1);

    // The answer has to be queued before the action, since the confirmation is asked while the
    // action runs.
    Dialogs::answerNextConfirmForTesting(true);
    trigger(cardNamed(screen, "Kostas Rigging"), "serviceDeleteAction");
    ASSERT_TRUE(test::waitUntil([&] { return !cardNamed(screen, "Kostas Rigging"); }));
    EXPECT_EQ(Dialogs::requestsForTesting().back().title, "Delete service?");
    EXPECT_EQ(Dialogs::requestsForTesting().back().message, "Kostas Rigging");
    // Removal only clears is_active, so the row is still found by name in the table although its
    // card is gone.
    EXPECT_EQ(stored("Kostas Rigging").value("is_active").toInt(), 0) << "the row stays, removed";
    EXPECT_EQ(backupsAfterDebounce(), 1);
}

TEST_F(MarineServicesScreenTest, AForgedEditOrRemovalOfAnOfficialRowChangesNothing)
{
    MarineServicesScreen* screen = open();
    const QString name = QStringLiteral("Tsavliris Salvage Group");
    const Row official = stored(name);
    // stored() gives an empty row for an unknown name, and then the refusals below would pass
    // without testing anything.
    ASSERT_FALSE(official.columns().isEmpty());
    const Rows before = database().query("SELECT * FROM marine_services ORDER BY id");

    screen->edit(official);
    settle();
    EXPECT_FALSE(dialog()) << "no dialog for an official row";
    // The queued yes acts as a probe: had remove() asked, the answer would have been used up and
    // the pending count would be 0.
    Dialogs::answerNextConfirmForTesting(true);
    screen->remove(official);
    settle();
    EXPECT_EQ(Dialogs::pendingAnswersForTesting(), 1) << "not even asked";

    // Straight at the records, as a forged call would come: the guard in SQL refuses.
    const qint64 id = official.value("id").toInt();
    // A result of 0 means that no row was changed.
    EXPECT_EQ(test::taskResult(MarineServiceRecords::update(service(), id, screenTestEntry("Mine now", "other"))), 0);
    EXPECT_EQ(test::taskResult(MarineServiceRecords::remove(service(), id)), 0);
    // Compares the whole table, so a change to some other row would be noticed too.
    EXPECT_EQ(database().query("SELECT * FROM marine_services ORDER BY id"), before);
}

TEST_F(MarineServicesScreenTest, TheCardButtonsOpenTheirAddressesAndARefusalIsShown)
{
    // A made-up search address, so the expected map addresses do not depend on the default.
    Preferences::instance().setString(PreferenceKeys::mapSearchAddress.name, "https://maps.test/search?q=");
    MarineServicesScreen* screen = open();
    MarineServiceCard* card = cardNamed(screen, "108 — Λιμενικό / Hellenic Coast Guard – ΕΚΣΕΔ");
    ASSERT_TRUE(card);
    QStringList buttons;
    for (QPushButton* button : card->findChildren<QPushButton*>())
        buttons << button->objectName();
    // The order counts as well: the buttons are clicked in this order below, and the launched
    // addresses are expected in the same one.
    EXPECT_EQ(buttons,
              (QStringList{"serviceAlternateButton", "serviceCallButton", "serviceMapButton", "serviceEmailButton",
                           "serviceWebsiteButton"}));
    for (const QString& button : buttons)
        card->findChild<QPushButton*>(button)->click();
    // This entry has a full address, unlike the rescue centre, whose map search has just its
    // region to go by.
    MarineServiceCard* port = cardNamed(screen, "Λιμενική Αρχή Πειραιά / Piraeus Port Authority");
    port->findChild<QPushButton*>("serviceMapButton")->click();
    // Five addresses from the first card and one from the port authority.
    ASSERT_TRUE(test::waitUntil([&] { return m_launcher.launched.size() == 6; }));
    EXPECT_EQ(
        m_launcher.launched.mid(0, 5),
        (QStringList{"tel:+302104112500", "tel:108", "https://maps.test/search?q=%CE%95%CE%BB%CE%BB%CE%AC%CE%B4%CE%B1",
                     "mailto:jrccpgr@hcg.gr", "https://www.hcg.gr"}));
    // Decoded before comparing, which keeps the address, city and region readable.
    EXPECT_EQ(QUrl::fromPercentEncoding(m_launcher.launched[5].toUtf8()),
              "https://maps.test/search?q=Ακτή Μιαούλη 50, Πειραιάς 18536, Αττική");

    // From here on the fake launcher refuses, and the screen has to tell the user which address
    // failed.
    m_launcher.opens = false;
    card->findChild<QPushButton*>("serviceCallButton")->click();
    ASSERT_TRUE(test::waitUntil([&] { return !TransientBar::visibleText(screen).isEmpty(); }));
    EXPECT_EQ(TransientBar::visibleText(screen), "Unable to open tel:108");
}

TEST_F(MarineServicesScreenTest, TheDirectoryLooksRightInBothLanguagesAndThemes)
{
    // Stored before a screen opens, so both languages show a personal card with each field filled.
    // The fields go by position: name, category, region, city, address, phone, email, website,
    // notes; region comes before city.
    test::taskResult(MarineServiceRecords::add(
        service(),
        MarineServiceEntry{"Kostas Rigging", "sailmaker", "Αττική", "Πειραιάς", "Ακτή Θεμιστοκλέους 10",
                           "+30 694 1234567", "k@rig.example", "rig.example", "Masts and standing rigging"}));
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("el")}) {
        SCOPED_TRACE(language.toStdString());
        LanguageController::instance().setLanguage(language);
        // The screen is built in the light theme and switched to dark while open. Light colours
        // found afterwards belong to a widget that did not follow the switch.
        test::switchTheme(ThemeMode::Light);
        MarineServicesScreen* screen = open();
        EXPECT_EQ(screen->findChild<QPushButton*>("servicesNewContact")->text().isEmpty(), false);
        EXPECT_TRUE(screen->findChild<QPushButton*>("servicesNewContact")->isVisibleTo(screen));
        search(screen, language == "en" ? "Rigging" : "Πειραιά");
        test::saveThemeShot(&RootNavigator::instance(), QStringLiteral("marine_services_%1_light").arg(language));
        test::switchTheme(ThemeMode::Dark);
        EXPECT_EQ(test::lightColoursShown(screen), QStringList());
        test::saveThemeShot(&RootNavigator::instance(), QStringLiteral("marine_services_%1_dark").arg(language));
        screen->findChild<QPushButton*>("servicesNewContact")->click();
        settle();
        ASSERT_TRUE(dialog());
        // The dialog was opened in the dark theme, so its colours would be right without any
        // switching. Going to light and back makes it follow two real changes.
        test::switchTheme(ThemeMode::Light);
        test::switchTheme(ThemeMode::Dark);
        // Looks through the whole navigator, so the screen behind the dialog is checked along with
        // it.
        EXPECT_EQ(test::lightColoursShown(&RootNavigator::instance()), QStringList())
            << "the dialog follows a switch while open";
        test::saveThemeShot(&RootNavigator::instance(), QStringLiteral("marine_services_dialog_%1_dark").arg(language));
        press("serviceCancelButton");
        EXPECT_FALSE(dialog());
        // The next language needs a newly built screen, and the old one must be gone before it
        // opens.
        RootNavigator::resetForTesting();
        test::runDeferredDeletes();
    }
}

TEST(MarineServiceSummaryLabelTest, ASummaryIsCutWithAnEllipsisAfterThreeLines)
{
    // Eight repeats make the text far longer than three lines of 240 pixels.
    const QString longText
        = QStringLiteral("Ιδιωτική ρυμούλκηση και ναυαγιαίρεση / Private towage & salvage. ").repeated(8);
    MarineServiceSummaryLabel label(longText);
    const QStringList lines = label.lines(240);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines.last().endsWith(QChar(0x2026))) << lines.last().toStdString();
    // The height matches the three lines kept and not the full text, so a long summary cannot
    // stretch its card.
    EXPECT_EQ(label.heightForWidth(240), 3 * label.fontMetrics().lineSpacing());
    // A text that fits stays whole, on one line and without an ellipsis.
    EXPECT_EQ(MarineServiceSummaryLabel(QStringLiteral("Port authority for vessel assistance.")).lines(600),
              QStringList{"Port authority for vessel assistance."});
}

// A phone or a website the card's buttons could not use keeps the dialog open with the message
// under the field, in sight, and nothing stored; in both languages and themes.
TEST_F(MarineServicesScreenTest, AnUnusablePhoneOrWebsiteIsRefusedAtItsFieldInSight)
{
    // Each language meets both themes, four rounds in all.
    const struct {
        const char* language;
        ThemeMode mode;
        const char* phoneMessage;
        const char* websiteMessage;
    } looks[] = {
        {"en", ThemeMode::Light, "Enter a valid phone number, e.g. +30 210 1234567.",
         "Enter a valid website, e.g. www.marina.gr."},
        {"el", ThemeMode::Dark, "Βάλε έγκυρο τηλέφωνο, π.χ. +30 210 1234567.",
         "Βάλε έγκυρη ιστοσελίδα, π.χ. www.marina.gr."},
        {"en", ThemeMode::Dark, "Enter a valid phone number, e.g. +30 210 1234567.",
         "Enter a valid website, e.g. www.marina.gr."},
        {"el", ThemeMode::Light, "Βάλε έγκυρο τηλέφωνο, π.χ. +30 210 1234567.",
         "Βάλε έγκυρη ιστοσελίδα, π.χ. www.marina.gr."},
    };
    // isVisible alone is not enough, since it stays true for a widget scrolled or clipped out of
    // view. The visible part must reach all four edges of the widget, so a field that is half cut
    // off fails.
    const auto inSight = [](QWidget* widget) {
        return widget->isVisible() && widget->visibleRegion().boundingRect() == widget->rect();
    };
    for (const auto& look : looks) {
        SCOPED_TRACE(std::string(look.language) + (look.mode == ThemeMode::Dark ? " dark" : " light"));
        LanguageController::instance().setLanguage(QLatin1String(look.language));
        test::switchTheme(look.mode);
        MarineServicesScreen* screen = open();
        screen->findChild<QPushButton*>("servicesNewContact")->click();
        settle();
        ASSERT_TRUE(dialog());
        fill("serviceNameField", "Kostas Rigging");
        // The website is filled in before the phone, yet the phone must get the focus: what counts
        // is the order in the form, not the order of typing.
        fill("serviceWebsiteField", "not a site");
        fill("servicePhoneField", "not a phone");
        press("serviceSaveButton");
        ASSERT_TRUE(dialog()) << "the dialog stays open";
        auto* phone = dialog()->findChild<QLineEdit*>("servicePhoneField");
        auto* website = dialog()->findChild<QLineEdit*>("serviceWebsiteField");
        QLabel* phoneMessage = fieldMessageLabel(phone);
        // Both messages are expected after one press, so checking does not stop at the first
        // faulty field.
        QLabel* websiteMessage = fieldMessageLabel(website);
        ASSERT_TRUE(phoneMessage && websiteMessage);
        EXPECT_EQ(phoneMessage->text(), QString::fromUtf8(look.phoneMessage));
        EXPECT_EQ(websiteMessage->text(), QString::fromUtf8(look.websiteMessage));
        EXPECT_TRUE(phone->hasFocus()) << "the first faulty field";
        EXPECT_TRUE(inSight(phone) && inSight(phoneMessage));
        EXPECT_EQ(phone->text(), "not a phone") << "what was typed stays";
        EXPECT_TRUE(stored("Kostas Rigging").columns().isEmpty());
        // Light colours are a fault only in the dark rounds.
        if (look.mode == ThemeMode::Dark) {
            EXPECT_EQ(test::lightColoursShown(dialog()), QStringList());
        }
        test::saveThemeShot(RootNavigator::instance().window(),
                            QStringLiteral("marine_service_refused_%1_%2")
                                .arg(QLatin1String(look.language), look.mode == ThemeMode::Dark ? "dark" : "light"));

        // Corrected, it saves and the messages go.
        fill("servicePhoneField", "+30 210 1234567");
        fill("serviceWebsiteField", "www.rigging.example");
        press("serviceSaveButton");
        EXPECT_FALSE(dialog());
        ASSERT_TRUE(test::waitUntil([&] { return cardNamed(screen, "Kostas Rigging"); }));
        EXPECT_EQ(stored("Kostas Rigging").value("website").toText(), "www.rigging.example");
        // All four rounds use one database, and the next one checks that no row of this name is
        // stored after the refusal.
        database().execute("DELETE FROM marine_services WHERE name = ?", {QStringLiteral("Kostas Rigging")});
        backupsAfterDebounce();
        RootNavigator::resetForTesting();
        test::runDeferredDeletes();
    }
}
