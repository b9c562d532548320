/*
 * Drives the listing composer through a live board screen. The tests sign in, seed drafts, a CV or
 * a published post where one is needed, open the board by its route, open the composer over it,
 * and fill its fields by object name. Saving and cancelling finish through the event loop, so
 * results are awaited before the board's model, the stored drafts, the server's data or the
 * transient message are checked. The fixture's helpers share the application's singletons
 * (navigator, preferences, language, dialogs), so what one step leaves there is what the next one
 * finds, and screens are closed before the fixture is torn down.
 */
#include "app/account/current_user.h"
#include "app/community/community_board_model.h"
#include "app/community/community_filter_panel.h"
#include "app/community/community_routes.h"
#include "app/community/listing_availability.h"
#include "app/community/listing_body.h"
#include "app/community/listing_composer.h"
#include "app/community/listing_composer_dialog.h"
#include "app/community/listing_draft_storage.h"
#include "app/community/marine_community_screen.h"
#include "app/community/marine_community_service.h"
#include "app/core/clock.h"
#include "app/core/language_controller.h"
#include "app/core/preference_keys.h"
#include "app/core/preferences.h"
#include "app/maritime_cv/maritime_cv_screen.h"
#include "app/maritime_cv/maritime_cv_storage.h"
#include "app/ui/dialogs.h"
#include "app/ui/field_message.h"
#include "app/ui/list_tile.h"
#include "app/ui/root_navigator.h"
#include "app/ui/route_names.h"
#include "app/ui/section_table.h"
#include "app/ui/switch.h"
#include "app/ui/transient_bar.h"
#include "tests/app/backup/drive_backup_fixture.h"
#include "tests/app/community/community_pages.h"
#include "tests/app/ui/theme_switch_check.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/support/screen_test.h"
#include "tests/support/scripted_function.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace pelorin;

namespace {

// The second account, for what a member other than kOwner gets to see.
const QString kOther = QStringLiteral("bob@example.com");

// Serves both as a stored draft and as the listing handed to publish. Id, category and title come
// from the caller; body and time are fixed, so order in a list comes from how a test arranges its
// drafts, not from updatedAt.
JsonValue composerTestDraft(const char* id, const char* category, const char* title)
{
    JsonValue draft = JsonValue::object();
    // At least one entry has to name std::pair: the nested braces of the others give the loop
    // nothing to deduce a type from and take it from the first.
    for (const auto& [key, value] : {std::pair{"id", id},
                                     {"category", category},
                                     {"specialty", ""},
                                     {"title", title},
                                     {"body", "Κείμενο"},
                                     {"updatedAt", "2026-12-01T10:00:00.000"}})
        draft.insert(QString::fromUtf8(key), QString::fromUtf8(value));
    return draft;
}

// The board opened by its route against pelorin-cloud, with the drive stand-in for the drafts.
class ListingComposerTest : public test::ScreenTest<test::DriveBackupFixture> {
protected:
    // The base fixture is set up first, then the root page that the board's route is pushed onto.
    void SetUp() override
    {
        ScreenTest::SetUp();
        test::showCommunityRoot();
    }
    // Mirrors SetUp: screens are closed while the base fixture still stands, and the base goes
    // last.
    void TearDown() override
    {
        closeScreens();
        test::resetCommunityPages();
        ScreenTest::TearDown();
    }

    // Pushes the route and reads the screen back as the navigator's current page. With settle
    // false it returns while the board is still loading, which is how a test can look at the state
    // before the load ends. A page of another type makes the cast null, which is recorded as a
    // failure and returned as null.
    MarineCommunityScreen* open(const MarineCommunityArguments& arguments, bool settle = true)
    {
        RootNavigator::instance().pushNamed(QLatin1String(routes::kMarineCommunity), arguments.toMap());
        auto* screen = qobject_cast<MarineCommunityScreen*>(RootNavigator::instance().currentPage());
        EXPECT_TRUE(screen);
        // An EXPECT lets the function run on, so a null screen has to be kept away from
        // boardSettled. ASSERT is no choice here, as it can't be used in a function that returns a
        // value.
        if (screen && settle) {
            EXPECT_TRUE(test::boardSettled(screen));
        }
        return screen;
    }
    // The composer open over the board, once it shows; a closed one waits hidden for deletion.
    static ListingComposerDialog* shownComposer()
    {
        for (ListingComposerDialog* dialog : RootNavigator::instance().findChildren<ListingComposerDialog*>()) {
            if (dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }
    // The wait's result is dropped on purpose of the second lookup: if no composer showed in time,
    // that lookup returns null and the caller's ASSERT stops the test.
    static ListingComposerDialog* composer()
    {
        test::waitUntil([] { return shownComposer() != nullptr; });
        return shownComposer();
    }
    static ListingComposerDialog* pressNewListing(MarineCommunityScreen* screen)
    {
        screen->findChild<QPushButton*>(QStringLiteral("newListingButton"))->click();
        return composer();
    }
    // A hidden dialog counts as gone even while its object still exists, so this says nothing
    // about deletion or about work that goes on after closing. Tests that need that work finished
    // wait for the task or the model as well.
    static bool composerGone()
    {
        return test::waitUntil([] { return shownComposer() == nullptr; });
    }
    // Finds a child by object name and type, null if either differs. The QWidget default suits
    // rows that are checked just for visibility.
    template <typename T = QWidget> static T* part(ListingComposerDialog* dialog, const char* name)
    {
        return dialog->findChild<T*>(QLatin1String(name));
    }
    // Picks an entry by its data, not its text, so it works in both languages. Data the box
    // doesn't offer gives index -1, which clears the selection.
    static void choose(ListingComposerDialog* dialog, const char* selector, const QString& data)
    {
        auto* box = part<QComboBox>(dialog, selector);
        const int index = box->findData(data);
        box->setCurrentIndex(index);
        // QComboBox emits activated for a user's pick but not for setCurrentIndex, so the signal
        // is sent by hand to make this count as one.
        emit box->activated(index);
    }
    // Replaces what the form was filled with: the insert takes the place of the selected title,
    // and setPlainText drops the old description.
    static void write(ListingComposerDialog* dialog, const QString& title, const QString& description)
    {
        auto* field = part<QLineEdit>(dialog, "composerTitleField");
        // As typed: an edit, which a programmatic setText is not.
        field->selectAll();
        field->insert(title);
        part<QPlainTextEdit>(dialog, "composerDescription")->setPlainText(description);
    }
    // Waits for an exact match, so a different message on show fails just like none at all.
    static bool messageShown(const QString& text)
    {
        return test::waitUntil([&] { return TransientBar::visibleText(&RootNavigator::instance()) == text; });
    }
    // Keeps the model's order, so comparing with a list checks the drafts' places as well as their
    // titles.
    static QStringList draftTitles(MarineCommunityScreen* screen)
    {
        QStringList titles;
        for (const JsonValue& draft : screen->model().drafts())
            titles << draft.value(QStringLiteral("title")).toString();
        return titles;
    }
    // Writes the CV straight to the preferences under the member's key, replacing an earlier one,
    // without going through the CV editor.
    static void saveCv(const QString& uid, const JsonValue& cv)
    {
        Preferences::instance().set(PreferenceKeys::maritimeCvDraft(uid), QString::fromUtf8(cv.serialize()));
    }
    // A CV of a deckhand with three available days from tomorrow on, or none when days is false.
    static JsonValue deckhandCv(bool days)
    {
        // These values come back in the form: deckhand in the title and specialty, cyclades as the
        // area, the summary as the description.
        JsonValue cv = JsonValue::parse(
            R"({"crewTitle":"deckhand","area":"cyclades","summary":"Three seasons on sailing yachts."})");
        if (days) {
            // Days are keyed by ISO date and counted from the application's clock. With today at
            // 2026-12-01 the keys are 2026-12-02 to 2026-12-04. Taking them from the clock keeps
            // them in the future, and two calls on the same day give equal CVs.
            JsonValue dates = JsonValue::object();
            const QDate today = Clock::instance().now().date();
            for (int day = 1; day <= 3; ++day)
                dates.insert(today.addDays(day).toString(Qt::ISODate), QStringLiteral("available"));
            cv.insert(QStringLiteral("dates"), dates);
        }
        return cv;
    }
};

} // namespace

// One board goes through a new draft, an edit and a cancel, so the counts build on one another:
// two seeded drafts, three after the save, still three after the edit and the cancel.
TEST_F(ListingComposerTest, TheNewListingButtonSavesADraftFirstAnEditedDraftInPlaceAndBringsItsCategoryIntoView)
{
    const QString uid = signIn(kOwner).user->uid;
    // Stored before the board opens, so that its first load reads them. The order given here is
    // the one the model is expected to show.
    test::taskResult(ListingDraftStorage::saveLocal(uid, {},
                                                    {composerTestDraft("1765000000000000", "discussion", "Δεύτερο"),
                                                     composerTestDraft("1764000000000000", "charters", "Πρώτο")}));
    // Not settled, so that the button can be seen disabled before the load is over.
    MarineCommunityScreen* screen = open(test::boardList(), false);
    auto* button = screen->findChild<QPushButton*>(QStringLiteral("newListingButton"));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->text().trimmed(), QStringLiteral("New listing"));
    EXPECT_FALSE(button->isEnabled());
    ASSERT_TRUE(test::boardSettled(screen));
    EXPECT_TRUE(button->isEnabled());
    ASSERT_EQ(draftTitles(screen), (QStringList{"Δεύτερο", "Πρώτο"}));

    ListingComposerDialog* dialog = pressNewListing(screen);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(part<QLabel>(dialog, "composerHeading")->text(), QStringLiteral("Create listing"));
    choose(dialog, "composerCategory", QStringLiteral("technical"));
    write(dialog, QStringLiteral("Ηλεκτρολόγος"), QStringLiteral("Γεννήτρια που σβήνει."));
    part<QPushButton>(dialog, "composerSave")->click();
    ASSERT_TRUE(composerGone());
    // The new draft may be in the model while the drive sync is still running. Waiting for both
    // keeps the sync from overlapping the checks and the second sync below.
    ASSERT_TRUE(test::waitUntil([&] { return draftTitles(screen).size() == 3 && !screen->model().syncingDrafts(); }));
    EXPECT_EQ(draftTitles(screen), (QStringList{"Ηλεκτρολόγος", "Δεύτερο", "Πρώτο"}));
    const JsonValue saved = screen->model().drafts().front();
    EXPECT_EQ(saved.value(QStringLiteral("category")).toString(), QStringLiteral("technical"));
    EXPECT_EQ(saved.value(QStringLiteral("body")).toString(), QStringLiteral("Γεννήτρια που σβήνει."));
    // The screen and its filter panel each hold a filter; both have to move to the saved category,
    // or the panel would show something other than what the board lists.
    EXPECT_EQ(screen->filter().category, QStringLiteral("technical"));
    EXPECT_EQ(screen->findChild<CommunityFilterPanel*>()->filter().category, QStringLiteral("technical"));
    // The drive holds it too: it travels to the member's other machines.
    const std::vector<JsonValue> synced = test::taskResult(ListingDraftStorage::sync(uid, kOwner));
    EXPECT_EQ(synced.size(), 3u);

    // The older draft edited: it keeps its id and its place.
    auto editing = test::startTask(composeListing(*screen, screen->model().drafts()[2]));
    dialog = composer();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(part<QLabel>(dialog, "composerHeading")->text(), QStringLiteral("Create listing"));
    EXPECT_EQ(part<QComboBox>(dialog, "composerCategory")->currentData(), QStringLiteral("charters"));
    write(dialog, QStringLiteral("Πρώτο, αλλαγμένο"), QStringLiteral("Κείμενο"));
    part<QPushButton>(dialog, "composerSave")->click();
    // The task ends after the dialog has closed and the draft has been stored, so the titles can
    // be compared at once. A closed dialog alone would be too early.
    ASSERT_TRUE(test::waitUntil([&] { return editing->done; }));
    EXPECT_EQ(draftTitles(screen), (QStringList{"Ηλεκτρολόγος", "Δεύτερο", "Πρώτο, αλλαγμένο"}));
    EXPECT_EQ(screen->model().drafts()[2].value(QStringLiteral("id")).toString(), QStringLiteral("1764000000000000"));
    // The category wasn't touched in the form; the filter moves from technical to charters because
    // that is the edited draft's own category.
    EXPECT_EQ(screen->filter().category, QStringLiteral("charters"));

    // Cancel stores nothing.
    dialog = pressNewListing(screen);
    ASSERT_TRUE(dialog);
    write(dialog, QStringLiteral("Ακυρωμένο"), QStringLiteral("Κείμενο"));
    part<QPushButton>(dialog, "composerCancel")->click();
    ASSERT_TRUE(composerGone());
    // Lets queued events run first, so that a store set off by closing the dialog has a chance to
    // show in the count.
    QCoreApplication::processEvents();
    EXPECT_EQ(draftTitles(screen).size(), 3);
}

// The label depends on the language, the jobs mode and which side of it is shown. With no side
// chosen, jobs mode falls back to the general "new listing" wording, as the last case shows.
TEST_F(ListingComposerTest, TheButtonIsNamedByTheViewAndTheHubHasNone)
{
    signIn(kOwner);
    const struct {
        const char* language;
        bool jobsMode;
        std::optional<bool> seekingWork;
        const char* label;
    } cases[] = {
        {"en", true, true, "I’m seeking work"},    {"en", true, false, "I’m hiring crew"},
        {"el", true, true, "Αναζητώ εργασία"},     {"el", true, false, "Αναζητώ πλήρωμα"},
        {"el", true, std::nullopt, "Νέα αγγελία"},
    };
    for (const auto& c : cases) {
        // Set before the board is opened, so the button is built in the case's language.
        LanguageController::instance().setLanguage(QLatin1String(c.language));
        MarineCommunityScreen* screen = open(test::boardList(c.jobsMode, c.seekingWork));
        EXPECT_EQ(screen->findChild<QPushButton*>(QStringLiteral("newListingButton"))->text().trimmed(),
                  QString::fromUtf8(c.label));
        // The screen is popped and really deleted before the next case, so boards don't pile up on
        // the navigator.
        RootNavigator::instance().pop();
        test::runDeferredDeletes();
    }
    // Arguments left at their defaults open the hub rather than a list, and there the button isn't
    // hidden but absent.
    MarineCommunityArguments hub;
    MarineCommunityScreen* screen = open(hub);
    EXPECT_FALSE(screen->findChild<QPushButton*>(QStringLiteral("newListingButton")));
}

// Three composers in turn: a CV with available days, the same CV without them, and the hiring
// side, where the CV has no part.
TEST_F(ListingComposerTest, TheSeekingWorkViewIsFilledFromTheSavedCvAndTheSwitchSharesItsCalendar)
{
    const QString uid = signIn(kOwner).user->uid;
    saveCv(uid, deckhandCv(true));
    MarineCommunityScreen* screen = open(test::boardList(true, true));
    ListingComposerDialog* dialog = pressNewListing(screen);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(part<QLineEdit>(dialog, "composerTitleField")->text(), QStringLiteral("Seeking work as Deckhand"));
    EXPECT_EQ(part<QComboBox>(dialog, "composerArea")->currentData(), QStringLiteral("cyclades"));
    // isVisibleTo asks whether the row would show within the dialog, whatever the state of the
    // windows above it.
    EXPECT_FALSE(part(dialog, "composerRow_noCv")->isVisibleTo(dialog));

    auto* share = part<Switch>(dialog, "composerAvailability");
    share->click();
    // The click starts a load of the CV, and the switch's final state is known only when that has
    // ended.
    ASSERT_TRUE(test::waitUntil([&] { return !dialog->availabilityLoading(); }));
    EXPECT_TRUE(share->isChecked());
    // The expected text is made by the application's own encoder from an equal CV. The test thus
    // checks that the composer passes the calendar on, not how it is written.
    const QString calendar = ListingAvailability::fromCv(deckhandCv(true), Clock::instance().now().date());
    ASSERT_FALSE(calendar.isEmpty());
    EXPECT_EQ(dialog->values().availability, calendar);
    part<QPushButton>(dialog, "composerSave")->click();
    ASSERT_TRUE(
        test::waitUntil([&] { return screen->model().drafts().size() == 1 && !screen->model().syncingDrafts(); }));
    // The body opens with the seeking-work line, and the calendar follows on the second line
    // behind its Greek label, although the form is in English.
    const QString body = screen->model().drafts().front().value(QStringLiteral("body")).toString();
    EXPECT_TRUE(
        body.startsWith(ListingBody::kSeekingWorkLine + QStringLiteral("\nΔημόσιες διαθέσιμες ημέρες: ") + calendar))
        << body.toStdString();
    // Jobs mode leaves the filters alone.
    EXPECT_EQ(screen->filter().category, std::nullopt);

    // A CV without marked days: the switch stays off and says why.
    saveCv(uid, deckhandCv(false));
    dialog = pressNewListing(screen);
    ASSERT_TRUE(dialog);
    share = part<Switch>(dialog, "composerAvailability");
    share->click();
    ASSERT_TRUE(test::waitUntil([&] { return !dialog->availabilityLoading(); }));
    EXPECT_FALSE(share->isChecked());
    EXPECT_EQ(part<QLabel>(dialog, "composerError")->text(),
              QStringLiteral("Mark days in your CV calendar and save it first."));
    EXPECT_TRUE(part(dialog, "composerError")->isVisibleTo(dialog));
    part<QPushButton>(dialog, "composerCancel")->click();
    ASSERT_TRUE(composerGone());

    // The seeking-crew view reads no CV: nothing is filled.
    RootNavigator::instance().pop();
    test::runDeferredDeletes();
    screen = open(test::boardList(true, false));
    dialog = pressNewListing(screen);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(part<QLineEdit>(dialog, "composerTitleField")->text().isEmpty());
    EXPECT_EQ(part<QComboBox>(dialog, "composerArea")->currentData(), QString());
    EXPECT_FALSE(part(dialog, "composerRow_availability")->isVisibleTo(dialog));
}

// Follows the way out to the CV editor and back: the same composer stays alive meanwhile and takes
// in the CV when the editor's page is popped.
TEST_F(ListingComposerTest, WithoutASavedCvTheNoCvRowOpensTheEditorAndTheCvSavedThereFillsTheForm)
{
    const QString uid = signIn(kOwner).user->uid;
    // Opened without a side, so the form doesn't start as seeking work and the missing-CV row is
    // hidden until the listing type is changed.
    MarineCommunityScreen* screen = open(test::boardList(true));
    ListingComposerDialog* dialog = pressNewListing(screen);
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(part(dialog, "composerRow_noCv")->isVisibleTo(dialog));
    // Turns the form into a seeking-work one. With no CV stored, the row offering the editor
    // appears and the title stays empty.
    choose(dialog, "composerListingType", QStringLiteral("work"));
    ASSERT_TRUE(part(dialog, "composerRow_noCv")->isVisibleTo(dialog));
    EXPECT_TRUE(part<QLineEdit>(dialog, "composerTitleField")->text().isEmpty());

    part<ListTile>(dialog, "composerNoCv")->click();
    ASSERT_TRUE(
        test::waitUntil([] { return qobject_cast<MaritimeCvScreen*>(RootNavigator::instance().currentPage()); }));
    // Stored while the editor is still the current page, so that the CV is there when the composer
    // looks again. Days aren't needed, as the calendar plays no part here.
    saveCv(uid, deckhandCv(false));
    RootNavigator::instance().pop();
    // The form is filled some time after the pop, so the title is awaited; the other fields are
    // checked once it has arrived.
    ASSERT_TRUE(test::waitUntil([&] {
        return part<QLineEdit>(dialog, "composerTitleField")->text() == QStringLiteral("Seeking work as Deckhand");
    }));
    EXPECT_FALSE(part(dialog, "composerRow_noCv")->isVisibleTo(dialog));
    EXPECT_EQ(part<QComboBox>(dialog, "composerSpecialty")->currentData(), QStringLiteral("deckhand"));
    EXPECT_EQ(part<QPlainTextEdit>(dialog, "composerDescription")->toPlainText(),
              QStringLiteral("Three seasons on sailing yachts."));
}

TEST_F(ListingComposerTest, EditingAPublishedListingUpdatesItForEveryoneAndAFailedUpdateSaysSo)
{
    signIn(kOwner);
    // Published through the service before the board opens, so the board's first load brings it
    // in. The returned id is what marks the later edits as edits of a published listing.
    const CommunityPublishResult published = test::taskResult(
        MarineCommunityService::instance().publish(composerTestDraft("3000", "technical", "Ηλεκτρολόγος")));
    MarineCommunityScreen* screen = open(test::boardList());
    ASSERT_EQ(screen->model().posts().size(), 1u);
    const JsonValue post = screen->model().posts().front();

    // The third argument sends the save to the server instead of the drafts, and changes the
    // heading and the note under it.
    auto editing = test::startTask(composeListing(*screen, post, published.id));
    ListingComposerDialog* dialog = composer();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(part<QLabel>(dialog, "composerHeading")->text(), QStringLiteral("Edit listing"));
    EXPECT_EQ(part<QLabel>(dialog, "composerNote")->text(),
              QStringLiteral("Changes will appear on the published listing."));
    write(dialog, QStringLiteral("Ηλεκτρολόγος αύριο"), QStringLiteral("Νέο κείμενο"));
    part<QPushButton>(dialog, "composerSave")->click();
    ASSERT_TRUE(messageShown(QStringLiteral("Listing updated.")));
    ASSERT_TRUE(test::waitUntil([&] { return editing->done; }));
    EXPECT_EQ(screen->model().posts().front().value(QStringLiteral("title")).toString(),
              QStringLiteral("Ηλεκτρολόγος αύριο"));
    // An update of a published listing must not leave a draft behind.
    EXPECT_TRUE(screen->model().drafts().empty());

    // Another member's next load shows the change.
    signIn(kOther);
    // Asks the service anew as the other member, so the change is seen to have reached the server
    // and not just the owner's open board.
    const std::vector<JsonValue> seen = test::taskResult(MarineCommunityService::instance().list());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen.front().value(QStringLiteral("title")).toString(), QStringLiteral("Ηλεκτρολόγος αύριο"));
    EXPECT_EQ(seen.front().value(QStringLiteral("body")).toString(), QStringLiteral("Νέο κείμενο"));

    // Saved unchanged, the update is still sent; refused, it is told and the posts stay.
    signIn(kOwner);
    // Takes over the marineCommunity function from here to the end of the test. No answer is
    // scripted, so the update fails. Being put in place after the real calls, it has recorded just
    // the update when its calls are counted.
    test::ScriptedFunction refusing(server(), "marineCommunity");
    auto failing = test::startTask(composeListing(*screen, screen->model().posts().front(), published.id));
    dialog = composer();
    ASSERT_TRUE(dialog);
    part<QPushButton>(dialog, "composerSave")->click();
    ASSERT_TRUE(messageShown(QStringLiteral("Update failed. Changes were not saved.")));
    ASSERT_TRUE(test::waitUntil([&] { return failing->done; }));
    ASSERT_EQ(refusing.calls().size(), 1u);
    EXPECT_EQ(refusing.lastCall().value("op", ""), "update");
    EXPECT_EQ(refusing.lastCall().value("postId", ""), published.id.toStdString());
    EXPECT_EQ(refusing.lastCall().value("title", ""), "Ηλεκτρολόγος αύριο");
    EXPECT_EQ(screen->model().posts().front().value(QStringLiteral("title")).toString(),
              QStringLiteral("Ηλεκτρολόγος αύριο"));
}

// Walks seven forms in two languages, fourteen passes, and takes pictures of each in light and
// dark. Beyond the pictures it checks that no light colours remain after the switch.
TEST_F(ListingComposerTest, EveryFormOfTheComposerFollowsTheLanguageAndAThemeSwitchWhileOpen)
{
    const QString uid = signIn(kOwner).user->uid;
    // Gives the seeking-work form something to fill in, as the post published next gives the edit
    // form something to open.
    saveCv(uid, deckhandCv(true));
    const CommunityPublishResult published = test::taskResult(
        MarineCommunityService::instance().publish(composerTestDraft("4000", "charters", "Catamaran 42 for July")));
    const struct {
        const char* shot;
        bool jobsMode;
        std::optional<bool> seekingWork;
        std::optional<QString> category;
        bool editPublished;
    } forms[] = {
        {"composer_crew_offer", true, std::nullopt, std::nullopt, false},
        {"composer_seeking_work", true, true, std::nullopt, false},
        {"composer_freelancers", false, std::nullopt, QStringLiteral("freelancers"), false},
        {"composer_technical", false, std::nullopt, QStringLiteral("technical"), false},
        {"composer_charters", false, std::nullopt, QStringLiteral("charters"), false},
        {"composer_discussion", false, std::nullopt, std::nullopt, false},
        {"composer_edit_published", false, std::nullopt, std::nullopt, true},
    };
    for (const char* language : {"en", "el"}) {
        LanguageController::instance().setLanguage(QLatin1String(language));
        for (const auto& form : forms) {
            // Names the pass in the trace and the pictures, for example composer_crew_offer_en,
            // with _light, _dark and so on added.
            const QString shot = QLatin1String(form.shot) + QLatin1Char('_') + QLatin1String(language);
            SCOPED_TRACE(shot.toStdString());
            // The pass before ended in dark, so the theme is put back before the screen is built.
            test::switchTheme(ThemeMode::Light);
            MarineCommunityScreen* screen = open(test::boardList(form.jobsMode, form.seekingWork));
            CommunityBoardFilter filter;
            filter.category = form.category;
            // Outside jobs mode the filter's category decides the form: it is the one setting that
            // differs between the freelancers, technical and charters passes.
            screen->setFilter(filter);
            // Declared outside the branches so that either way of starting leaves a probe to wait
            // on at the end of the pass.
            std::shared_ptr<test::TaskProbe<void>> composing;
            if (form.editPublished)
                composing = test::startTask(composeListing(*screen, screen->model().posts().front(), published.id));
            else
                composing = test::startTask(composeListing(*screen));
            ListingComposerDialog* dialog = composer();
            ASSERT_TRUE(dialog);
            test::saveThemeShot(RootNavigator::instance().window(), shot + QStringLiteral("_light"));
            test::switchTheme(ThemeMode::Dark);
            // Widgets already due for deletion go first, so that the colour check looks at what is
            // still on show.
            test::runDeferredDeletes();
            EXPECT_EQ(test::lightColoursShown(RootNavigator::instance().window()), QStringList());
            test::saveThemeShot(RootNavigator::instance().window(), shot + QStringLiteral("_dark"));
            // Forms that show the calendar row get one more picture, scrolled to it.
            if (QWidget* share = part(dialog, "composerRow_availability"); share->isVisible()) {
                part<QScrollArea>(dialog, "composerScroll")->ensureWidgetVisible(share);
                test::saveThemeShot(RootNavigator::instance().window(), shot + QStringLiteral("_dark_calendar"));
            }
            // The rows below, with a refused save's message.
            part<QPlainTextEdit>(dialog, "composerDescription")->clear();
            part<QPushButton>(dialog, "composerSave")->click();
            ASSERT_TRUE(part(dialog, "composerError")->isVisible());
            // The error adds height to the form. Handling events first lets the layout settle, so
            // that the scroll bar's maximum reaches the real end.
            QCoreApplication::processEvents();
            auto* scroll = part<QScrollArea>(dialog, "composerScroll");
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
            test::saveThemeShot(RootNavigator::instance().window(), shot + QStringLiteral("_dark_end"));
            part<QPushButton>(dialog, "composerCancel")->click();
            // composeListing holds a reference to the screen, so it has to finish before the
            // screen is popped and deleted.
            ASSERT_TRUE(test::waitUntil([&] { return composing->done; }));
            RootNavigator::instance().pop();
            test::runDeferredDeletes();
        }
    }
}

TEST_F(ListingComposerTest, ADraftTheStoreRefusesIsToldAndLeavesTheFiltersAsTheyWere)
{
    const QString uid = signIn(kOwner).user->uid;
    MarineCommunityScreen* screen = open(test::boardList());
    // The stored drafts went bad after the board read them.
    Preferences::instance().set(PreferenceKeys::listingDrafts(uid), QStringLiteral("[]"));
    ListingComposerDialog* dialog = pressNewListing(screen);
    ASSERT_TRUE(dialog);
    choose(dialog, "composerCategory", QStringLiteral("charters"));
    write(dialog, QStringLiteral("Catamaran"), QStringLiteral("July"));
    part<QPushButton>(dialog, "composerSave")->click();
    ASSERT_TRUE(messageShown(QStringLiteral("Could not save draft.")));
    EXPECT_TRUE(screen->model().drafts().empty());
    // A successful save would have moved the filter to charters, as the first test shows. After a
    // refusal it stays unset.
    EXPECT_EQ(screen->filter().category, std::nullopt);
}

TEST_F(ListingComposerTest, ADraftComposedWhileAnotherAccountSignedInIsStoredForNeither)
{
    const QString ann = signIn(kOwner).user->uid;
    MarineCommunityScreen* screen = open(test::boardList());
    ListingComposerDialog* dialog = pressNewListing(screen);
    ASSERT_TRUE(dialog);
    choose(dialog, "composerCategory", QStringLiteral("technical"));
    write(dialog, QStringLiteral("Ηλεκτρολόγος"), QStringLiteral("Γεννήτρια που σβήνει."));
    // The account changes while the dialog is open and filled in, between composing and saving.
    const QString bob = signIn(QStringLiteral("bob@example.com")).user->uid;
    // With equal ids the two checks for stored drafts would look at the same account and prove
    // half as much.
    ASSERT_NE(bob, ann);
    part<QPushButton>(dialog, "composerSave")->click();
    ASSERT_TRUE(composerGone());
    ASSERT_TRUE(test::boardSettled(screen));
    // Something that must not happen can't be waited for, so a few rounds of events give a late
    // store or message the time to appear.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    // Looks everywhere the draft could have ended up: under both accounts on this machine and in
    // the drive's file. The last check adds that the member isn't told of a failure either.
    EXPECT_TRUE(test::taskResult(ListingDraftStorage::readLocal(ann)).empty());
    EXPECT_TRUE(test::taskResult(ListingDraftStorage::readLocal(bob)).empty());
    EXPECT_TRUE(filesNamed(QStringLiteral("Pelorin_ListingDrafts.json")).empty());
    EXPECT_TRUE(TransientBar::visibleText(&RootNavigator::instance()).isEmpty());
}

TEST_F(ListingComposerTest, AnEditOfAPublishedListingConfirmedAfterAnotherAccountSignedInIsNotSent)
{
    signIn(kOwner);
    MarineCommunityScreen* screen = open(test::boardList());
    // Handed to the composer directly and not published, as no update is expected to get as far as
    // looking for it.
    JsonValue post = composerTestDraft("post-1", "technical", "Ηλεκτρολόγος");
    auto editing = test::startTask(composeListing(*screen, post, QStringLiteral("post-1")));
    ListingComposerDialog* dialog = composer();
    ASSERT_TRUE(dialog);
    write(dialog, QStringLiteral("Ηλεκτρολόγος, αλλαγμένο"), QStringLiteral("Κείμενο"));
    signIn(QStringLiteral("bob@example.com"));
    // Opening the board and signing in may have noted callers already. Emptying the table just
    // before the save means that a row found afterwards would come from the save.
    server().service().store().withDatabase(
        [](Database& db) { db.execute(QStringLiteral("DELETE FROM community_members")); });
    part<QPushButton>(dialog, "composerSave")->click();
    ASSERT_TRUE(test::waitUntil([&] { return editing->done; }));
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    // No call at all: the function notes every caller it serves.
    server().service().store().withDatabase([](Database& db) {
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM community_members")).toInt(), 0);
    });
    EXPECT_TRUE(TransientBar::visibleText(&RootNavigator::instance()).isEmpty());
}

// Six refused saves run on one board. For each, the message must stand at the field at fault, the
// field must have the focus, and both must be scrolled into view.
TEST_F(ListingComposerTest, ASaveRefusedForAFieldSaysWhyAtThatFieldAndBringsItIntoView)
{
    signIn(kOwner);
    MarineCommunityScreen* screen = open(test::boardList(true, false));
    // The detail fields share one object name and are told apart by their Greek detailField
    // property. The visibility check skips those belonging to a form that isn't on show.
    const auto detail = [](ListingComposerDialog* dialog, const char* greek) -> QWidget* {
        for (QLineEdit* field : dialog->findChildren<QLineEdit*>(QStringLiteral("composerDetail"))) {
            if (field->property("detailField") == QString::fromUtf8(greek) && field->isVisibleTo(dialog))
                return field;
        }
        return nullptr;
    };
    // Type and field are functions of the dialog because each case gets a new one, which doesn't
    // exist yet when the table is built.
    struct Case {
        const char* name;
        // The body an earlier listing left, read back into the form.
        const char* body;
        std::function<void(ListingComposerDialog*)> type;
        std::function<QWidget*(ListingComposerDialog*)> field;
        const char* message;
    };
    const auto named = [](const char* name) {
        return [name](ListingComposerDialog* dialog) { return part(dialog, name); };
    };
    // Under the 2,000 limit by itself. The last case adds a pay text of 15 characters, so 1990 +
    // 15 = 2005 is already over it before the line's label is counted: the limit applies to the
    // composed body, not to the description field.
    const QString longText(1990, QLatin1Char('a'));
    const Case cases[] = {
        {"a blank title", "", [](ListingComposerDialog* d) { write(d, QStringLiteral("  "), QStringLiteral("Κείμενο")); },
         named("composerTitleField"), "Enter a title and description."},
        {"a blank description", "", [](ListingComposerDialog* d) { write(d, QStringLiteral("Ναύτης"), QStringLiteral(" \n ")); },
         named("composerDescription"), "Enter a title and description."},
        {"no openings", "",
         [&](ListingComposerDialog* d) {
             write(d, QStringLiteral("Ναύτης"), QStringLiteral("Κείμενο"));
             // Zero is just under the lowest number of openings accepted, 1.
             QTest::keyClicks(static_cast<QLineEdit*>(detail(d, "Αριθμός θέσεων")), QStringLiteral("0"));
         },
         [&](ListingComposerDialog* d) { return detail(d, "Αριθμός θέσεων"); }, "Enter between 1 and 999 openings."},
        {"a hundred years read back", "Ελάχιστα έτη εμπειρίας: 100\n\nΚείμενο",
         [](ListingComposerDialog* d) { write(d, QStringLiteral("Ναύτης"), QStringLiteral("Κείμενο")); },
         [&](ListingComposerDialog* d) { return detail(d, "Ελάχιστα έτη εμπειρίας"); }, "Enter minimum years of experience from 0 to 99."},
        {"another area without a port", "",
         [](ListingComposerDialog* d) {
             // Title and description are valid, so that the empty port is the one thing left to
             // refuse once the area is "other".
             write(d, QStringLiteral("Ναύτης"), QStringLiteral("Κείμενο"));
             choose(d, "composerArea", QStringLiteral("other"));
         },
         named("composerLocation"), "Enter your area or port."},
        {"a description too long with its lines", "",
         [&](ListingComposerDialog* d) {
             write(d, QStringLiteral("Ναύτης"), longText);
             part<QLineEdit>(d, "composerPay")->insert(QStringLiteral("100 € την ημέρα"));
         },
         named("composerDescription"), "The description and listing details must fit within 2,000 characters."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<JsonValue> existing;
        // Just the case with a body starts from an existing draft. Its "100" is read back into the
        // years field, and write replaces the description but not that detail, so the save meets
        // 100 against a highest value of 99.
        if (*c.body) {
            JsonValue draft = composerTestDraft("1766000000000000", "crew", "Ναύτης");
            draft.insert(QStringLiteral("body"), QString::fromUtf8(c.body));
            existing = draft;
        }
        auto composing = test::startTask(composeListing(*screen, existing));
        ListingComposerDialog* dialog = composer();
        ASSERT_TRUE(dialog);
        // A fixed size keeps the form taller than its visible part and the geometry checks below
        // the same from run to run.
        dialog->window()->resize(1280, 720);
        c.type(dialog);
        // The form starts at its top, the foot's message out of sight.
        part<QScrollArea>(dialog, "composerScroll")->verticalScrollBar()->setValue(0);
        part<QPushButton>(dialog, "composerSave")->click();
        // Lets the focus change, the new message's layout and the scrolling take effect before
        // positions are measured.
        QCoreApplication::processEvents();
        QWidget* field = c.field(dialog);
        ASSERT_TRUE(field);
        QLabel* message = fieldMessageLabel(field);
        ASSERT_TRUE(message);
        EXPECT_EQ(message->text(), QString::fromUtf8(c.message));
        EXPECT_TRUE(message->isVisibleTo(dialog));
        EXPECT_TRUE(field->hasFocus());
        // Field and message inside the scrolled form's visible part.
        auto* scroll = part<QScrollArea>(dialog, "composerScroll");
        const QRect seen = scroll->viewport()->rect();
        for (QWidget* shown : {field, static_cast<QWidget*>(message)}) {
            // Positions are turned into the viewport's coordinates, and contains asks for the
            // whole rectangle: a field or message cut off at the edge fails.
            const QRect at(shown->mapTo(scroll->viewport(), QPoint()), shown->size());
            EXPECT_TRUE(seen.contains(at)) << shown->objectName().toStdString();
        }
        // The foot of the form repeats the field's message word for word.
        EXPECT_EQ(part<QLabel>(dialog, "composerError")->text(), QString::fromUtf8(c.message));
        // The case's number is its distance from the start of the table, 0 for the first. This
        // works because c refers to the table's own element and not to a copy.
        test::saveThemeShot(RootNavigator::instance().window(),
                            QStringLiteral("composer_refused_%1").arg(int(&c - cases)));
        // Typed values stay; cancelling ends the case.
        part<QPushButton>(dialog, "composerCancel")->click();
        // Both the task and the dialog have to be finished, or the next case's composer() could
        // return this one while it is still visible.
        ASSERT_TRUE(test::waitUntil([&] { return composing->done; }));
        ASSERT_TRUE(composerGone());
    }
    EXPECT_TRUE(screen->model().drafts().empty());
}

TEST_F(ListingComposerTest, EscapeAsksBeforeItDiscardsWhatWasTyped)
{
    signIn(kOwner);
    MarineCommunityScreen* screen = open(test::boardList());
    // Nothing typed: Escape closes at once.
    ListingComposerDialog* dialog = pressNewListing(screen);
    ASSERT_TRUE(dialog);
    // The list of requests is compared with its length at this point, so questions asked earlier
    // don't matter.
    const qsizetype asked = Dialogs::requestsForTesting().size();
    // Sent to the field and not to the dialog, as a member's key press would be. The later presses
    // go through the description as well, so both editors must let Escape reach the dialog.
    QTest::keyClick(part<QLineEdit>(dialog, "composerTitleField"), Qt::Key_Escape);
    ASSERT_TRUE(composerGone());
    EXPECT_EQ(Dialogs::requestsForTesting().size(), asked);

    dialog = pressNewListing(screen);
    ASSERT_TRUE(dialog);
    write(dialog, QStringLiteral("Ηλεκτρολόγος"), QStringLiteral("Γεννήτρια"));
    // Kept editing: everything stays as typed.
    Dialogs::answerNextConfirmForTesting(false);
    QTest::keyClick(part<QPlainTextEdit>(dialog, "composerDescription"), Qt::Key_Escape);
    // No answer left means the question was asked and has taken it. The events handled next would
    // carry out a wrong close before the dialog is looked for.
    ASSERT_TRUE(test::waitUntil([] { return Dialogs::pendingAnswersForTesting() == 0; }));
    QCoreApplication::processEvents();
    // The same object must still be on show, not a new composer opened in its place.
    ASSERT_EQ(shownComposer(), dialog);
    ASSERT_EQ(Dialogs::requestsForTesting().size(), asked + 1);
    EXPECT_EQ(Dialogs::requestsForTesting().back().title, QStringLiteral("Discard changes?"));
    EXPECT_EQ(Dialogs::requestsForTesting().back().options, (QStringList{"Discard", "Keep editing"}));
    EXPECT_EQ(part<QLineEdit>(dialog, "composerTitleField")->text(), QStringLiteral("Ηλεκτρολόγος"));
    // Discarded: closed, nothing stored.
    Dialogs::answerNextConfirmForTesting(true);
    QTest::keyClick(part<QLineEdit>(dialog, "composerTitleField"), Qt::Key_Escape);
    ASSERT_TRUE(composerGone());
    QCoreApplication::processEvents();
    EXPECT_TRUE(screen->model().drafts().empty());
}
