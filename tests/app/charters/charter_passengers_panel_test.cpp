/*
 * Works the passenger panel, its edit dialog and the nationality chooser through clicks and typed
 * text, then compares the widgets with the rows in boat_charter_passengers. The fixture puts a
 * panel on a page of the global navigator, and the dialogs are found as the content of the topmost
 * overlay over that page. So openPanel() comes before openDialog(), and a dialog must be open
 * before chooseNationality(). Loading, saving and deleting finish after the click returns, which
 * is why the helpers wait before they hand anything back. Answers to confirm and date questions
 * are queued before the action that asks.
 */
#include "app/charters/charter_editor_dialog.h"
#include "app/charters/charter_editor_opening.h"
#include "app/charters/charter_passenger_dialog.h"
#include "app/charters/charter_passengers_panel.h"
#include "app/charters/charter_records.h"
#include "app/charters/charter_store.h"
#include "app/charters/manifest_nationalities.h"
#include "app/charters/nationality_chooser_dialog.h"
#include "app/core/asset_bundle.h"
#include "app/core/texts.h"
#include "app/store/database.h"
#include "app/store/records_notifier.h"
#include "app/ui/app_theme.h"
#include "app/ui/dialogs.h"
#include "app/ui/list_tile.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/root_navigator.h"
#include "app/ui/theme_controller.h"
#include "app/ui/transient_bar.h"
#include "tests/app/finance/finance_test.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/support/screen_test.h"
#include "tests/support/task_result.h"
#include "tests/support/widget_lookup.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// The passenger list of charter c-1 on a page of the navigator, over the account database in
// memory, with the nationality list of the template the build makes.
class CharterPassengersPanelTest : public test::ScreenTest<test::FinanceTest> {
protected:
    // The base class goes first because the clock and the database used below come from it. The
    // charter row needs the boat's numeric id, so the boat is added before it.
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The pinned day is what the birth date test expects as "today", 2025-06-14.
        time().setNow(QDateTime(QDate(2025, 6, 14), QTime(10, 0)));
        AssetBundle::instance().setRoot(qEnvironmentVariable("PELORIN_BIN_DIR") + QStringLiteral("/data/assets"));
        RootNavigator::instance().setRoot(new QWidget);
        RootNavigator::instance().show();
        const qint64 boatId = addBoat("b-1");
        test::addRow(db(), "boat_charters", Row{{"uuid", "c-1"}, {"boat_id", boatId}, {"start_date", "2025-06-01"}});
    }
    // Screens close while the fixture beneath them still stands. The nationality list and the
    // asset root are shared by the whole process, so they are reset here; otherwise a root pointed
    // at an empty folder by one test would outlast it.
    void TearDown() override
    {
        closeScreens();
        ManifestNationalities::resetForTesting();
        AssetBundle::resetForTesting();
        ScreenTest::TearDown();
    }

    // Makes page and panel point to a new page on each call, and the other helpers then work on
    // that one. The start date and port are passed in here and not read from the charter row, so
    // "Lavrio" in a dialog shows that the panel's inputs arrived. When it returns, loading has
    // ended and the list can be read.
    CharterPassengersPanel* openPanel(bool canEdit = true, const QString& language = "en",
                                      const QString& charterUuid = "c-1")
    {
        page = new QWidget;
        page->setObjectName("passengerTestPage");
        panel = new CharterPassengersPanel(service(), {charterUuid, "2025-06-01", "Lavrio", language, canEdit}, page);
        panel->setGeometry(20, 20, 600, 600);
        RootNavigator::instance().push(page);
        // EXPECT and not ASSERT, because GoogleTest's ASSERT macros can be used only in functions
        // that return void.
        EXPECT_TRUE(test::waitUntil([&] { return !panel->loading(); }));
        settle();
        return panel;
    }
    // Gives null when there is no page, no overlay, or an overlay with content of another type.
    // While the chooser lies over the passenger dialog, asking for the dialog therefore gives null
    // although it is still open.
    template <typename T> T* shown() const
    {
        ModalOverlay* overlay = page ? ModalOverlay::topmost(page) : nullptr;
        return overlay ? qobject_cast<T*>(overlay->content()) : nullptr;
    }
    // Returns null if the button is missing or no dialog appears within the wait, so callers
    // assert on the result before using it.
    CharterPassengerDialog* openDialog(const char* control = "addPassengerButton")
    {
        auto* button = panel->findChild<QAbstractButton*>(QLatin1String(control));
        EXPECT_TRUE(button) << control;
        if (!button)
            return nullptr;
        button->click();
        test::waitUntil([&] { return shown<CharterPassengerDialog>() != nullptr; }, 2000);
        settle();
        return shown<CharterPassengerDialog>();
    }
    static QLineEdit* field(QWidget* dialog, const char* key)
    {
        return dialog->findChild<QLineEdit*>(QStringLiteral("passengerField_") + QLatin1String(key));
    }
    // Selecting everything first makes the insert replace the old text. QLineEdit::insert() also
    // runs the field's validator, which setText() does not. A failed ASSERT leaves this helper
    // alone, and the calling test goes on.
    static void type(QWidget* dialog, const char* key, const QString& text)
    {
        QLineEdit* edit = field(dialog, key);
        ASSERT_TRUE(edit) << key;
        edit->selectAll();
        edit->insert(text);
    }
    void save(CharterPassengerDialog* dialog)
    {
        test::requiredChild<QPushButton>(dialog, "passengerSave")->click();
        // A save ends in one of two ways: the dialog closes, or it stays open with an error and is
        // no longer saving. The test for an open dialog comes first so that saving() is not called
        // on one that has closed and may be deleted.
        test::waitUntil([&] { return !shown<CharterPassengerDialog>() || !dialog->saving(); }, 2000);
        settle();
    }
    // Triggers the action inside the nationality field. The result is null when the chooser does
    // not open, which is what the test of the missing list expects.
    NationalityChooserDialog* chooseNationality(CharterPassengerDialog* dialog)
    {
        field(dialog, "nationality")->findChild<QAction*>("passengerChooseNationality")->trigger();
        test::waitUntil([&] { return shown<NationalityChooserDialog>() != nullptr; }, 2000);
        settle();
        return shown<NationalityChooserDialog>();
    }
    // Sets just the four fields that a new passenger lacks. Date, time, port, sex and notes
    // already have their starting values, so the form can be saved after this.
    void fill(CharterPassengerDialog* dialog)
    {
        type(dialog, "full_name", "Maria Papadopoulou");
        type(dialog, "document_number", "AK123456");
        test::requiredChild<QLineEdit>(dialog, "passengerField_nationality")->setText("GRC");
        test::requiredChild<QLineEdit>(dialog, "passengerField_birth_date")->setText("1990-05-17");
    }
    // The name breaks ties in created_at, so "Anna" comes before "Bob" even if both rows carry the
    // same time, and tests can use the index.
    Rows passengers() { return db().query("SELECT * FROM boat_charter_passengers ORDER BY created_at, full_name"); }
    // Writes straight to the store, past the dialog's checks, so that codes such as "grc" or "GR"
    // can be stored at all. Time and port differ from the starting values "11:00" and "Lavrio", so
    // a test can tell a kept value from a default. The tests call it before openPanel(), and the
    // first load then finds the row.
    void storePassenger(const QString& uuid, const QString& name, const QString& nationality)
    {
        CharterStore::savePassenger(db(),
                                    Row{{"uuid", uuid},
                                        {"charter_uuid", "c-1"},
                                        {"full_name", name},
                                        {"document_number", "X1"},
                                        {"sex", "F"},
                                        {"nationality", nationality},
                                        {"birth_date", "1980-01-02"},
                                        {"embarkation_date", "2025-06-01"},
                                        {"embarkation_time", "09:30"},
                                        {"embarkation_port", "Pireas"},
                                        {"notes", ""}});
    }
    QStringList cardTitles() const
    {
        QStringList titles;
        for (auto* tile : panel->findChildren<ListTile*>("passengerTile"))
            titles << tile->title();
        return titles;
    }
    QString heading() const { return panel->findChild<QLabel*>("passengersHeading")->text(); }

    // QPointer turns null when the page is destroyed, and shown() relies on that. The panel is a
    // child of the page and goes with it.
    QPointer<QWidget> page;
    QPointer<CharterPassengersPanel> panel;
};

TEST_F(CharterPassengersPanelTest, NewPassengerStartsFromTheCharterAndIsStoredWhenComplete)
{
    openPanel();
    EXPECT_EQ(heading(), "Passengers (0)");
    EXPECT_EQ(panel->findChild<QLabel*>("passengersEmpty")->text(), "No passengers registered yet.");

    CharterPassengerDialog* dialog = openDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->findChild<QLabel*>("passengerDialogTitle")->text(), "Add passenger");
    EXPECT_EQ(field(dialog, "embarkation_date")->text(), "2025-06-01");
    EXPECT_TRUE(field(dialog, "embarkation_date")->isReadOnly());
    EXPECT_EQ(field(dialog, "embarkation_port")->text(), "Lavrio");
    EXPECT_EQ(field(dialog, "embarkation_time")->text(), "11:00");
    EXPECT_EQ(field(dialog, "notes")->text(), "Guest");
    EXPECT_EQ(dialog->findChild<QComboBox*>("passengerSex")->currentText(), "M");

    // Saves the untouched form. The message names the four fields without a starting value,
    // nothing is written, and the dialog stays open, so the same one is filled in below.
    save(dialog);
    EXPECT_EQ(dialog->errorText(), "Please complete: Full name, ID / Passport, Nationality, Date of birth");
    EXPECT_TRUE(passengers().empty());

    fill(dialog);
    // Index 1 is "F", as the stored row shows; a new passenger starts on "M".
    dialog->findChild<QComboBox*>("passengerSex")->setCurrentIndex(1);
    save(dialog);
    EXPECT_EQ(shown<CharterPassengerDialog>(), nullptr);
    const Rows stored = passengers();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].value("sex").toText(), "F");
    EXPECT_EQ(stored[0].value("embarkation_port").toText(), "Lavrio");
    EXPECT_EQ(stored[0].value("charter_uuid").toText(), "c-1");
    EXPECT_EQ(heading(), "Passengers (1)");
    EXPECT_EQ(cardTitles(), QStringList{"Maria Papadopoulou"});
    EXPECT_EQ(panel->findChild<ListTile*>("passengerTile")->subtitle(), "GRC · AK123456");
}

TEST_F(CharterPassengersPanelTest, NationalityChooserFindsGreeceByAliasAndAccentFreeName)
{
    openPanel(true, "el");
    CharterPassengerDialog* dialog = openDialog();
    ASSERT_TRUE(dialog);
    NationalityChooserDialog* chooser = chooseNationality(dialog);
    ASSERT_TRUE(chooser);
    // The full list before anything is typed. The searches below have to narrow these 249 codes
    // down to one.
    EXPECT_EQ(chooser->shownCodes().size(), 249);
    auto* search = chooser->findChild<QLineEdit*>("nationalitySearch");
    EXPECT_EQ(search->placeholderText(), "Χώρα, εθνικότητα ή κωδικός");
    // An alias without its accent, the name with its accent, and the name in lower case without an
    // accent and with spaces around it. All three must lead to the same single code.
    for (const char* typed : {"ελληνας", "Ελλάδα", " ελλαδα "}) {
        search->setText(QString::fromUtf8(typed));
        EXPECT_EQ(chooser->shownCodes(), QStringList{"GRC"}) << typed;
    }
    // The tile is named after its code. With the language set to Greek, the Greek name is the
    // title and the English one the subtitle.
    auto* greece = chooser->findChild<ListTile*>("nationality_GRC");
    EXPECT_EQ(greece->title(), "Ελλάδα");
    EXPECT_EQ(greece->subtitle(), "Greece");
    greece->click();
    settle();
    EXPECT_EQ(shown<NationalityChooserDialog>(), nullptr);
    // The chooser lay over the dialog and did not replace it, so the pointer taken earlier still
    // serves and the picked code lands in its field.
    EXPECT_EQ(field(dialog, "nationality")->text(), "GRC");
}

TEST_F(CharterPassengersPanelTest, BirthDateComesFromACalendarUpToToday)
{
    openPanel();
    CharterPassengerDialog* dialog = openDialog();
    ASSERT_TRUE(dialog);
    // Queued before pickBirthDate() asks, so the task gets its answer without anyone using a
    // calendar.
    Dialogs::answerNextDateForTesting(QDate(1984, 3, 7));
    test::taskResult(dialog->pickBirthDate());
    EXPECT_EQ(field(dialog, "birth_date")->text(), "1984-03-07");
    ASSERT_EQ(Dialogs::requestsForTesting().size(), 1);
    EXPECT_EQ(Dialogs::requestsForTesting().front().title, "Date of birth");
    EXPECT_EQ(Dialogs::requestsForTesting().front().initialDate, QDate(2025, 6, 14))
        << "an empty field starts on today";

    // No value stands for cancel. The question is still recorded, and its initial date is now the
    // one in the field, 1984-03-07, instead of today.
    Dialogs::answerNextDateForTesting(std::nullopt);
    test::taskResult(dialog->pickBirthDate());
    EXPECT_EQ(field(dialog, "birth_date")->text(), "1984-03-07") << "cancel leaves the field";
    EXPECT_EQ(Dialogs::requestsForTesting().back().initialDate, QDate(1984, 3, 7));
}

TEST_F(CharterPassengersPanelTest, StoredCodesAreCheckedAgainOnSave)
{
    // Two codes that the dialog itself would not have stored as they are: "grc" is accepted and
    // becomes upper case on the next save, while "GR" is refused.
    storePassenger("p-1", "Anna", "grc");
    storePassenger("p-2", "Bob", "GR");
    openPanel();
    ASSERT_EQ(cardTitles(), (QStringList{"Anna", "Bob"}));
    auto tiles = panel->findChildren<ListTile*>("passengerTile");

    tiles[0]->click();
    test::waitUntil([&] { return shown<CharterPassengerDialog>() != nullptr; }, 2000);
    CharterPassengerDialog* dialog = shown<CharterPassengerDialog>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->findChild<QLabel*>("passengerDialogTitle")->text(), "Edit passenger");
    EXPECT_EQ(field(dialog, "embarkation_time")->text(), "09:30");
    EXPECT_EQ(field(dialog, "notes")->text(), "") << "a stored empty note stays empty";
    // Read before the save, to prove that an edit keeps the time of creation.
    const QString createdAt = passengers()[0].value("created_at").toText();
    save(dialog);
    EXPECT_EQ(shown<CharterPassengerDialog>(), nullptr);
    EXPECT_EQ(passengers()[0].value("nationality").toText(), "GRC");
    EXPECT_EQ(passengers()[0].value("created_at").toText(), createdAt);

    // Looked up again instead of taken from tiles: the save changes the list, and the tiles found
    // before it may be gone.
    panel->findChildren<ListTile*>("passengerTile")[1]->click();
    test::waitUntil([&] { return shown<CharterPassengerDialog>() != nullptr; }, 2000);
    dialog = shown<CharterPassengerDialog>();
    ASSERT_TRUE(dialog);
    save(dialog);
    EXPECT_EQ(dialog->errorText(), "Use a three-letter nationality code (e.g. GRC).");
    // The refused save leaves the stored row as it was. Opening an old passenger does not excuse
    // it from the check, even if nobody touched the code.
    EXPECT_EQ(passengers()[1].value("nationality").toText(), "GR");
}

TEST_F(CharterPassengersPanelTest, StoreRefusalIsTheDialogsError)
{
    // A charter without a uuid is refused by the store, after the dialog's own checks passed.
    openPanel(true, "en", "");
    CharterPassengerDialog* dialog = openDialog();
    ASSERT_TRUE(dialog);
    fill(dialog);
    save(dialog);
    // The same dialog must still be there, so that what was typed is not lost when the store says
    // no.
    ASSERT_EQ(shown<CharterPassengerDialog>(), dialog) << "the store took a passenger of a charter without an id";
    EXPECT_EQ(dialog->errorText(), "Missing passenger manifest fields.");
    // Both the flag and the button have to return to their idle state, or the user could not try
    // again after a refusal.
    EXPECT_FALSE(dialog->saving());
    EXPECT_TRUE(dialog->findChild<QPushButton*>("passengerSave")->isEnabled());
}

TEST_F(CharterPassengersPanelTest, DeleteAsksFirst)
{
    storePassenger("p-1", "Anna", "GRC");
    openPanel();
    // The first answer is no: the row must survive, and the recorded question must name the
    // passenger and be marked destructive.
    Dialogs::answerNextConfirmForTesting(false);
    panel->findChild<QToolButton*>("deletePassengerButton")->click();
    settle();
    EXPECT_EQ(passengers().size(), 1u);
    ASSERT_EQ(Dialogs::requestsForTesting().size(), 1);
    EXPECT_EQ(Dialogs::requestsForTesting().front().title, "Delete passenger?");
    EXPECT_EQ(Dialogs::requestsForTesting().front().message, "Anna");
    EXPECT_TRUE(Dialogs::requestsForTesting().front().destructive);

    Dialogs::answerNextConfirmForTesting(true);
    panel->findChild<QToolButton*>("deletePassengerButton")->click();
    // The click returns before the row is deleted and the list is read again, so the titles are
    // polled until they are gone. Database and heading are compared after that.
    EXPECT_TRUE(test::waitUntil(
        [&] {
        settle();
        return cardTitles().isEmpty();
        },
        2000));
    EXPECT_TRUE(passengers().empty());
    EXPECT_EQ(heading(), "Passengers (0)");
}

TEST_F(CharterPassengersPanelTest, WithoutTheEditRightTheListIsReadOnly)
{
    storePassenger("p-1", "Anna", "GRC");
    openPanel(false);
    EXPECT_EQ(cardTitles(), QStringList{"Anna"});
    // Without the right the buttons are not created at all, rather than disabled. The tile is
    // still there, but a click on it opens nothing.
    EXPECT_EQ(panel->findChild<QPushButton*>("addPassengerButton"), nullptr);
    EXPECT_EQ(panel->findChild<QToolButton*>("deletePassengerButton"), nullptr);
    panel->findChild<ListTile*>("passengerTile")->click();
    settle();
    EXPECT_EQ(shown<CharterPassengerDialog>(), nullptr);
}

TEST_F(CharterPassengersPanelTest, MissingNationalityListShowsItsErrorEveryTime)
{
    QTemporaryDir empty;
    // Replaces the root given in SetUp() before the panel opens, so the template with the
    // nationalities cannot be found.
    AssetBundle::instance().setRoot(empty.path());
    openPanel();
    CharterPassengerDialog* dialog = openDialog();
    ASSERT_TRUE(dialog);
    // The second round shows that a failed load is not kept as an empty list: the chooser must
    // stay closed again, with the error in view.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(chooseNationality(dialog), nullptr);
        EXPECT_TRUE(TransientBar::visibleText(dialog).contains("passengers_manifest.xlsx"))
            << TransientBar::visibleText(dialog).toStdString();
    }
}

TEST_F(CharterPassengersPanelTest, EditorStepShowsTheListOfASavedCharterOnly)
{
    const Row charter = db().query("SELECT * FROM boat_charters WHERE uuid = 'c-1'").front();
    CharterEditorValues values = CharterEditorOpening::valuesFrom(charter, 1, "crewed", "en", QDate(2025, 6, 14), {},
                                                                  "unused");
    // The spaces show that the panel receives the trimmed port, "Lefkada".
    values.texts.insert("departure_port", "  Lefkada ");
    // Both dialogs get the same values, the uuid "c-1" included. They differ in the second flag
    // alone, so it is this flag, and not the uuid, that decides whether the step shows the list.
    CharterEditorDialog saved(service(), values, {true, true}, QSize(1280, 720));
    saved.goToStep(6);
    auto* shownPanel = saved.findChild<CharterPassengersPanel*>();
    ASSERT_TRUE(shownPanel);
    EXPECT_EQ(shownPanel->inputs().charterUuid, "c-1");
    EXPECT_EQ(shownPanel->inputs().startDate, "2025-06-01");
    EXPECT_EQ(shownPanel->inputs().departurePort, "Lefkada");
    EXPECT_TRUE(shownPanel->inputs().canEdit);
    ASSERT_TRUE(test::waitUntil([&] { return !shownPanel->loading(); }));

    CharterEditorDialog fresh(service(), values, {true, false}, QSize(1280, 720));
    fresh.goToStep(6);
    EXPECT_EQ(fresh.findChild<CharterPassengersPanel*>(), nullptr);
    EXPECT_EQ(fresh.findChild<QLabel*>("passengersText")->text(), "Save the charter before adding passengers.");
}

TEST_F(CharterPassengersPanelTest, PanelAndDialogsSpeakBothLanguagesInBothThemes)
{
    storePassenger("p-1", "Anna Georgiou", "GRC");
    storePassenger("p-2", "John Smith", "GBR");
    // The folder for screenshots. If the variable is not set, the test makes the same checks and
    // writes no pictures.
    const QString shots = qEnvironmentVariable("PELORIN_FINANCE_SHOTS");
    for (ThemeMode mode : {ThemeMode::Light, ThemeMode::Dark}) {
        ThemeController::instance().setMode(mode);
        const AppTheme theme = AppTheme::current();
        // Palette and style sheet belong to the whole application and are set before the panel is
        // built, so its widgets start out in the theme of this round.
        QApplication::setPalette(theme.palette());
        qApp->setStyleSheet(theme.styleSheet());
        for (const char* language : {"en", "el"}) {
            const QString name = QStringLiteral("%1_%2").arg(QLatin1String(language),
                                                             mode == ThemeMode::Dark ? "dark" : "light");
            SCOPED_TRACE(name.toStdString());
            openPanel(true, QLatin1String(language));
            EXPECT_EQ(heading(), pickText(QLatin1String(language), "Επιβάτες (2)", "Passengers (2)"));
            // Hides the fixture's save() inside this loop and writes a picture instead, with a
            // name such as passengers_panel_en_dark.png. That is why the dialog's save button is
            // clicked directly below.
            const auto save = [&](QWidget* widget, const char* what) {
                if (!shots.isEmpty())
                    widget->grab().save(
                        QDir(shots).filePath(QStringLiteral("passengers_%1_%2.png").arg(QLatin1String(what), name)));
            };
            save(&RootNavigator::instance(), "panel");
            CharterPassengerDialog* dialog = openDialog();
            ASSERT_TRUE(dialog);
            dialog->findChild<QPushButton*>("passengerSave")->click();
            settle();
            EXPECT_TRUE(
                dialog->errorText().startsWith(pickText(QLatin1String(language), "Συμπλήρωσε: ", "Please complete: ")));
            save(&RootNavigator::instance(), "dialog");
            NationalityChooserDialog* chooser = chooseNationality(dialog);
            ASSERT_TRUE(chooser);
            chooser->findChild<QLineEdit*>("nationalitySearch")
                ->setText(pickText(QLatin1String(language), "ην", "united"));
            settle();
            save(&RootNavigator::instance(), "chooser");
            RootNavigator::instance().pop();
            settle();
        }
    }
}

} // namespace

// The list follows the passengers' writes of its gateway, whichever page made them, and reads
// nothing for another table.
TEST_F(CharterPassengersPanelTest, APassengerStoredElsewhereShowsAndOtherWritesReadNothing)
{
    storePassenger("p-1", "Anna", "GRC");
    openPanel();
    // Watches the tile object itself. If the list were read again and its tiles rebuilt, the old
    // one would be deleted and this pointer would turn null.
    const QPointer<ListTile> tile = panel->findChild<ListTile*>("passengerTile");
    ASSERT_TRUE(tile);
    // Uses the panel's own gateway, so the table name alone is the reason for the panel to stay
    // still.
    RecordsNotifier::instance().announce({{QStringLiteral("boat_charter_apa")}, std::nullopt, &service()});
    settle();
    EXPECT_TRUE(tile) << "read again for the APA";

    // Goes through CharterRecords with the gateway, unlike storePassenger(), which writes to the
    // database directly. The panel is not told anything by the test; it has to notice the write
    // itself.
    test::taskResult(CharterRecords::saveCharterPassenger(service(),
                                                          Row{{"uuid", "p-2"},
                                                              {"charter_uuid", "c-1"},
                                                              {"full_name", "Nikos"},
                                                              {"document_number", "X2"},
                                                              {"sex", "M"},
                                                              {"nationality", "GRC"},
                                                              {"birth_date", "1981-02-03"},
                                                              {"embarkation_date", "2025-06-01"},
                                                              {"embarkation_time", "09:30"},
                                                              {"embarkation_port", "Lavrio"},
                                                              {"notes", ""}}));
    EXPECT_TRUE(test::waitUntil([&] {
        settle();
        return cardTitles().contains("Nikos");
    })) << "never showed the passenger";
    EXPECT_EQ(cardTitles().size(), 2);
}
