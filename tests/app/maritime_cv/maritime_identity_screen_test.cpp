/*
 * Drives the identity screen as a user would and checks what is shown, sent and stored. A test
 * signs in, opens the screen by its route, finds widgets by object name, acts on them and waits
 * for the message or state that follows. Profile calls are either scripted, which exposes the
 * exact request, or left to the real function, which proves that a saved value comes back. The
 * navigator, language and message bar are shared instances, so a test clears an old message before
 * expecting the same one again, and pops a page and runs its deferred deletion before opening the
 * next.
 */
#include "app/account/platform_callable.h"
#include "app/charters/crew_manifest_export.h"
#include "app/community/community_routes.h"
#include "app/core/language_controller.h"
#include "app/crew/crew_access_service.h"
#include "app/maritime_cv/maritime_identity_screen.h"
#include "app/maritime_cv/maritime_identity_service.h"
#include "app/maritime_cv/maritime_nationality_picker_dialog.h"
#include "app/ui/dialogs.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/root_navigator.h"
#include "app/ui/route_names.h"
#include "app/ui/switch.h"
#include "app/ui/transient_bar.h"
#include "tests/app/account/cloud_fixture.h"
#include "tests/app/community/community_pages.h"
#include "tests/app/ui/theme_switch_check.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/support/debug_capture.h"
#include "tests/support/screen_test.h"
#include "tests/support/scripted_function.h"
#include "tests/support/task_result.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace pelorin;

namespace {

using cloud::Json;

// Builds the app's own JsonValue for calls made from the client side; the scripted server answers
// below use cloud::Json instead.
JsonValue identityObject(std::initializer_list<std::pair<const char*, JsonValue>> members)
{
    JsonValue value = JsonValue::object();
    for (const auto& [key, item] : members)
        value.insert(QString::fromUtf8(key), item);
    return value;
}

// The signed-in user's identity screen, opened by its route over a plain root page, against
// pelorin-cloud's own profile, crew and manifest functions unless a test scripts one.
class MaritimeIdentityScreenTest : public test::ScreenTest<test::CloudFixture> {
protected:
    // The root page goes in after the base set-up and lies under the identity screen, so that a
    // test can pop the screen and open it again.
    void SetUp() override
    {
        ScreenTest::SetUp();
        test::showCommunityRoot();
    }
    // Runs in the reverse order of SetUp: the screens are closed while the base fixture still
    // stands, and its own tear-down comes last.
    void TearDown() override
    {
        closeScreens();
        test::resetCommunityPages();
        ScreenTest::TearDown();
    }

    // Returns once loading has ended, whether it succeeded or not, so a test of a failed load can
    // use it too. It does not wait for the consent switches; tests that need them wait for
    // consentLoaded() themselves.
    MaritimeIdentityScreen* open()
    {
        RootNavigator::instance().pushNamed(QLatin1String(routes::kMaritimeIdentity));
        auto* screen = qobject_cast<MaritimeIdentityScreen*>(RootNavigator::instance().currentPage());
        EXPECT_TRUE(screen);
        EXPECT_TRUE(test::waitUntil([&] { return !screen->isLoading(); }));
        QCoreApplication::processEvents();
        return screen;
    }
    // Reports a missing widget as a test failure. To assert that a widget is absent, call
    // findChild directly.
    template <typename T> static T* child(MaritimeIdentityScreen* screen, const char* name)
    {
        T* widget = screen->findChild<T*>(QString::fromLatin1(name));
        EXPECT_TRUE(widget) << name;
        return widget;
    }
    static QString text(MaritimeIdentityScreen* screen, const char* field)
    {
        return child<QLineEdit>(screen, field)->text();
    }
    // Gives the label on show, not the stored value: a stored "passport" reads as "Passport" here.
    static QString choice(MaritimeIdentityScreen* screen, const char* box)
    {
        return child<QComboBox>(screen, box)->currentText();
    }
    // Needed before an action whose message may equal the one still on show; otherwise
    // messageShown would be satisfied by the old bar at once.
    static void clearMessage()
    {
        if (TransientBar* bar = TransientBar::find(&RootNavigator::instance()))
            bar->dismiss();
    }
    // Compares the whole text, so an expected error must include its prefix, code and message
    // exactly.
    static bool messageShown(const QString& message)
    {
        return test::waitUntil([&] { return TransientBar::visibleText(&RootNavigator::instance()) == message; });
    }
    // Selecting first makes the typed text replace what the field holds. Real key clicks also
    // raise textEdited, which setText does not.
    static void typeInto(MaritimeIdentityScreen* screen, const char* field, const QString& text)
    {
        QLineEdit* edit = child<QLineEdit>(screen, field);
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    // Only clicks. The save goes on after this returns, so the caller has to wait for its message
    // or for isSaving() to end.
    static void save(MaritimeIdentityScreen* screen) { child<QPushButton>(screen, "identitySaveButton")->click(); }

    // Runs as whoever is signed in at that moment, which is why crewBoat below changes accounts
    // between its calls.
    JsonValue crew(const QString& op, JsonValue arguments = JsonValue::object())
    {
        return test::taskResult(CrewAccessService::instance().call(op, std::move(arguments)));
    }
    // The owner's workspace named name with the member in its crew; answers its id.
    QString crewBoat(const char* name, const char* member)
    {
        // The boat is created and the invitation sent as the owner, but it is accepted as the
        // member. The member is therefore left signed in, and tests open the screen straight
        // afterwards without signing in again.
        signIn(QStringLiteral("owner@example.com"));
        // The boat's name doubles as the request id, so two boats with different names in one test
        // also get different request ids.
        const QString id = crew(QStringLiteral("createBoat"),
                                identityObject({{"requestId", QString::fromUtf8(name)}, {"name", name}}))
                               .value(QStringLiteral("id"))
                               .toString();
        crew(QStringLiteral("invite"),
             identityObject({{"boatId", id}, {"email", member}, {"role", "crew"}, {"crewTitle", "deckhand"}}));
        signIn(QString::fromUtf8(member));
        // Takes the first invitation listed without comparing boats, so no other open invitation
        // to this member may stand ahead of it.
        crew(QStringLiteral("acceptInvite"),
             identityObject({{"inviteId",
                              crew(QStringLiteral("listInvites"))
                                  .value(QStringLiteral("invites"))
                                  .items()
                                  .front()
                                  .value(QStringLiteral("id"))}}));
        return id;
    }
    // Asks the function directly, past the screen, to tell a stored consent from one that is
    // merely displayed. Anything but the boolean true counts as not allowed.
    bool serverConsent(const QString& boatId)
    {
        return test::taskResult(CrewManifestExport::call(QStringLiteral("consentStatus"),
                                                         {{QStringLiteral("boatId"), JsonValue(boatId)}}))
                   .value(QStringLiteral("allowed"))
            == JsonValue(true);
    }

    // Aims a fault at one function by host and path, so that for example crewManifest can fail
    // while the profile calls carry on.
    cloud::FaultTarget target(const char* function) const
    {
        return {server().functionsHost().toStdString(), std::string("/") + function};
    }
};

} // namespace

// Covers the whole round from stored profile to form to saved profile, with the exact request
// compared as text.
TEST_F(MaritimeIdentityScreenTest, StoredChoicesShowAsTheyAreAndASaveSendsThemBackWithTextsTrimmed)
{
    signIn(QStringLiteral("ann@example.com"));
    test::ScriptedFunction profiles(server(), "privateCrewProfile");
    // A save sends the complete profile, not just what changed. The number 12 stored as a document
    // number is not text, so it is read as empty and goes back as "". The lower-case "m" is kept
    // beside the regular "M" and is returned unchanged.
    const struct {
        const char* what;
        Json stored;
        QString sexShown;
        QString documentShown;
        const char* saved;
    } cases[] = {
        {"entries of the drop-downs",
         {{"firstName", " Ann "},
          {"lastName", "Lee"},
          {"birthDate", "1985-07-04"},
          {"nationality", "grc"},
          {"sex", "M"},
          {"documentType", "passport"}},
         QStringLiteral("M"),
         QStringLiteral("Passport"),
         R"({"op":"save","profile":{"firstName":"Ann","lastName":"Lee","birthDate":"1985-07-04","birthPlace":"","nationality":"GRC",)"
         R"("documentNumber":"","sex":"M","documentType":"passport"}})"},
        {"values outside the entries",
         {{"sex", "m"}, {"documentType", "seaman book"}, {"documentNumber", 12}},
         QStringLiteral("m"),
         QStringLiteral("seaman book"),
         R"({"op":"save","profile":{"firstName":"","lastName":"","birthDate":"","birthPlace":"","nationality":"",)"
         R"("documentNumber":"","sex":"m","documentType":"seaman book"}})"},
        {"nothing saved yet", Json::object(), QStringLiteral("Select"), QStringLiteral("Select"),
         R"({"op":"save","profile":{"firstName":"","lastName":"","birthDate":"","birthPlace":"","nationality":"",)"
         R"("documentNumber":"","sex":"","documentType":""}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The scripted answer must be in place before the screen opens, since opening is what
        // sends the "get".
        profiles.answer({{"profile", c.stored}});
        MaritimeIdentityScreen* screen = open();
        EXPECT_EQ(profiles.lastCall().dump(), R"({"op":"get"})");
        EXPECT_EQ(choice(screen, "identitySex"), c.sexShown);
        EXPECT_EQ(choice(screen, "identityDocumentType"), c.documentShown);
        // In the first case this is " Ann " with its spaces. The request carries "Ann", yet the
        // field must still read " Ann " after the save.
        const QString firstShown = text(screen, "identityFirstName");
        // An empty object is enough for a save to count as successful; the screen does not need
        // the profile echoed back.
        profiles.answer(Json::object());
        clearMessage();
        save(screen);
        EXPECT_TRUE(messageShown(QStringLiteral("Maritime profile saved.")));
        EXPECT_EQ(profiles.lastCall().dump(), std::string(c.saved));
        // The form keeps what was entered, untrimmed.
        EXPECT_EQ(text(screen, "identityFirstName"), firstShown);
        EXPECT_TRUE(child<QPushButton>(screen, "identitySaveButton")->isEnabled());
        RootNavigator::instance().pop();
        // Finishes off the popped page before the next case opens a screen of its own.
        test::runDeferredDeletes();
    }
}

TEST_F(MaritimeIdentityScreenTest, ABirthDateOrNationalityThatIsNoneIsRefusedBeforeAnythingIsSent)
{
    signIn(QStringLiteral("ann@example.com"));
    test::ScriptedFunction profiles(server(), "privateCrewProfile");
    // The first two cases pair a bad date with a valid code and the third does the opposite, so
    // each message has one possible cause.
    const struct {
        const char* birthDate;
        const char* nationality;
        QString message;
    } cases[] = {
        {"1985-7-04", "GRC", QStringLiteral("Date must be YYYY-MM-DD.")},
        {"2025-02-30", "GRC", QStringLiteral("Date must be YYYY-MM-DD.")},
        {"1985-07-04", "GR", QStringLiteral("Nationality must be ISO3 (e.g. GRC).")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.birthDate);
        profiles.answer(
            {{"profile", {{"firstName", "Ann"}, {"birthDate", c.birthDate}, {"nationality", c.nationality}}}});
        MaritimeIdentityScreen* screen = open();
        // A stored value is shown as it is stored.
        EXPECT_EQ(text(screen, "identityBirthDate"), QString::fromLatin1(c.birthDate));
        EXPECT_EQ(text(screen, "identityNationality"), QString::fromLatin1(c.nationality));
        // Counted after opening, so the initial "get" is already included and an unchanged count
        // means that the save sent nothing.
        const std::size_t calls = profiles.calls().size();
        clearMessage();
        save(screen);
        EXPECT_TRUE(messageShown(c.message));
        EXPECT_EQ(profiles.calls().size(), calls);
        EXPECT_FALSE(screen->isSaving());
        RootNavigator::instance().pop();
        test::runDeferredDeletes();
    }
}

// Without this block, a save after a failed read could replace the stored profile with an empty
// form.
TEST_F(MaritimeIdentityScreenTest, AProfileThatCouldNotBeReadCannotBeOverwrittenUntilATryReadsIt)
{
    signIn(QStringLiteral("ann@example.com"));
    test::ScriptedFunction profiles(server(), "privateCrewProfile");
    profiles.fail(cloud::CallableStatus::Unavailable, "down");
    MaritimeIdentityScreen* screen = open();
    EXPECT_TRUE(messageShown(QStringLiteral("Could not load profile. Check your connection.")));
    EXPECT_TRUE(screen->loadFailed());
    // Looked up directly because child() would report the expected absence as a failure.
    EXPECT_FALSE(screen->findChild<QLineEdit*>(QStringLiteral("identityFirstName")));
    EXPECT_FALSE(screen->findChild<QPushButton*>(QStringLiteral("identitySaveButton")));
    // With no button to click, save() is called on the screen itself to show that the guard does
    // not depend on the button being hidden. The one recorded call is the failed read.
    test::taskResult(screen->save());
    EXPECT_EQ(profiles.calls().size(), 1u);

    profiles.answer({{"profile", {{"firstName", "Ann"}, {"documentNumber", "AK123"}}}});
    // The click has to raise isLoading() before it returns, or the wait below would end at once
    // and loadFailed() would still be true.
    child<QPushButton>(screen, "retryButton")->click();
    ASSERT_TRUE(test::waitUntil([&] { return !screen->isLoading(); }));
    EXPECT_FALSE(screen->loadFailed());
    EXPECT_EQ(text(screen, "identityDocumentNumber"), QStringLiteral("AK123"));
}

TEST_F(MaritimeIdentityScreenTest, ARefusedSaveNamesTheCodeAndMessageAndKeepsTheForm)
{
    signIn(QStringLiteral("ann@example.com"));
    test::ScriptedFunction profiles(server(), "privateCrewProfile");
    profiles.answer({{"profile", Json::object()}});
    MaritimeIdentityScreen* screen = open();

    typeInto(screen, "identityFirstName", QStringLiteral("Ann"));
    // The message joins a translated prefix, the status code and the server's own text, here
    // "invalid-argument" and "First name is too long.".
    profiles.fail(cloud::CallableStatus::InvalidArgument, "First name is too long.");
    save(screen);
    EXPECT_TRUE(messageShown(QStringLiteral("Save failed: invalid-argument: First name is too long.")));
    EXPECT_EQ(text(screen, "identityFirstName"), QStringLiteral("Ann"));
    // The message alone does not prove that the save has ended, and the second save must not be
    // clicked while the first is running.
    ASSERT_TRUE(test::waitUntil([&] { return !screen->isSaving(); }));

    LanguageController::instance().setLanguage(QStringLiteral("el"));
    // With no server text the message still ends in a colon and a space. The prefix is Greek by
    // now, but the code stays as it is.
    profiles.fail(cloud::CallableStatus::PermissionDenied, "");
    clearMessage();
    save(screen);
    EXPECT_TRUE(messageShown(QStringLiteral("Αποτυχία αποθήκευσης: permission-denied: ")));
    EXPECT_EQ(text(screen, "identityFirstName"), QStringLiteral("Ann"));
}

// Nothing is scripted here, so the reopened form at the end shows what the profile function really
// stored.
TEST_F(MaritimeIdentityScreenTest, BothPickersFillTheirFieldsAndTheSavedProfileIsWhatTheNextOpeningShows)
{
    signIn(QStringLiteral("ann@example.com"));
    MaritimeIdentityScreen* screen = open();
    typeInto(screen, "identityFirstName", QStringLiteral("  Ann "));
    typeInto(screen, "identityLastName", QStringLiteral("Lee"));
    typeInto(screen, "identityDocumentNumber", QStringLiteral("AK123"));

    // The answer is queued before the picker is asked for, and the request it met is then examined
    // through requestsForTesting().
    Dialogs::answerNextDateForTesting(QDate(1985, 7, 4));
    test::taskResult(screen->pickBirthDate());
    EXPECT_EQ(text(screen, "identityBirthDate"), QStringLiteral("1985-07-04"));
    const DialogRequest asked = Dialogs::requestsForTesting().back();
    EXPECT_EQ(asked.kind, DialogRequest::Kind::Date);
    EXPECT_EQ(asked.title, QStringLiteral("Date of birth"));
    EXPECT_EQ(asked.initialDate, QDate(1990, 1, 1));
    // An empty answer stands for a cancelled dialog and leaves the field alone. The start date has
    // moved meanwhile: the empty field gave 1990-01-01, the filled one gives its own 1985-07-04.
    Dialogs::answerNextDateForTesting(std::nullopt);
    test::taskResult(screen->pickBirthDate());
    EXPECT_EQ(text(screen, "identityBirthDate"), QStringLiteral("1985-07-04"));
    EXPECT_EQ(Dialogs::requestsForTesting().back().initialDate, QDate(1985, 7, 4));

    // A tap on the field opens the nationality picker with its search focused.
    QTest::mouseClick(child<QLineEdit>(screen, "identityNationality"), Qt::LeftButton);
    // The click does not hand back the dialog, so it is looked for under the screen's window until
    // it appears.
    MaritimeNationalityPickerDialog* picker = nullptr;
    ASSERT_TRUE(test::waitUntil(
        [&] { return (picker = screen->window()->findChild<MaritimeNationalityPickerDialog*>()) != nullptr; }));
    auto* search = picker->findChild<QLineEdit*>(QStringLiteral("nationalityPickerSearch"));
    EXPECT_EQ(picker->shownCodes().size(), 82);
    // Typed into the search field without clicking it first. All the nationalities are listed
    // until then, and "ger" leaves three.
    QTest::keyClicks(search, QStringLiteral("ger"));
    EXPECT_EQ(picker->shownCodes(), (QStringList{"DZA", "DEU", "NGA"}));
    picker->findChild<QAbstractButton*>(QStringLiteral("nationalityEntry_DEU"))->click();
    ASSERT_TRUE(test::waitUntil([&] { return text(screen, "identityNationality") == QLatin1String("DEU"); }));
    // The closed picker must be gone before the next one is awaited, or the search for a picker
    // could find the old one.
    test::runDeferredDeletes();

    // Cancelling keeps the code.
    auto picking = test::startTask(screen->pickNationality());
    ASSERT_TRUE(test::waitUntil(
        [&] { return (picker = screen->window()->findChild<MaritimeNationalityPickerDialog*>()) != nullptr; }));
    // The task was started without waiting for its result, because it can only finish once this
    // button is clicked.
    picker->findChild<QPushButton*>(QStringLiteral("nationalityPickerCancel"))->click();
    ASSERT_TRUE(test::waitUntil([&] { return picking->done; }));
    EXPECT_EQ(text(screen, "identityNationality"), QStringLiteral("DEU"));

    // Index 2 of the entries "", M, F, X is F, and index 1 of the document types is "id". Qt emits
    // activated only for a user's choice, not for setCurrentIndex, so the test emits it by hand.
    auto* sex = child<QComboBox>(screen, "identitySex");
    sex->setCurrentIndex(2);
    emit sex->activated(2);
    auto* document = child<QComboBox>(screen, "identityDocumentType");
    document->setCurrentIndex(1);
    emit document->activated(1);

    save(screen);
    EXPECT_TRUE(messageShown(QStringLiteral("Maritime profile saved.")));
    // The reader fetches the profile itself, so a true result also shows that both names have
    // reached the server.
    EXPECT_TRUE(test::taskResult(MaritimeIdentityScreenProfileReader::read()));

    RootNavigator::instance().pop();
    test::runDeferredDeletes();
    MaritimeIdentityScreen* again = open();
    // The first name was typed as "  Ann " and comes back as "Ann", because this form is filled
    // from the trimmed profile. The birth place was never entered and stays empty.
    EXPECT_EQ(again->form(),
              (MaritimeIdentityForm{QStringLiteral("Ann"), QStringLiteral("Lee"), QStringLiteral("1985-07-04"),
                                    QString(), QStringLiteral("DEU"), QStringLiteral("AK123"), QStringLiteral("F"),
                                    QStringLiteral("id")}));
    EXPECT_EQ(text(again, "identityNationality"), QStringLiteral("DEU"));
    EXPECT_EQ(choice(again, "identitySex"), QStringLiteral("F"));
    EXPECT_EQ(choice(again, "identityDocumentType"), QStringLiteral("ID card"));
}

TEST_F(MaritimeIdentityScreenTest, TheReaderCountsTheStepDoneOnlyWithBothNamesAndFailsWithoutAProfile)
{
    signIn(QStringLiteral("ann@example.com"));
    test::ScriptedFunction profiles(server(), "privateCrewProfile");
    // Result and error text share one column, so both kinds of ending fit in one table. An empty
    // profile object means the step is not done, whereas a missing profile, or one that is plain
    // text, is an error rather than a "false".
    const struct {
        Json answer;
        const char* outcome;
    } cases[] = {
        {{{"profile", {{"firstName", " Ann "}, {"lastName", "\tLee "}}}}, "true"},
        {{{"profile", {{"firstName", "Ann"}, {"lastName", "  "}}}}, "false"},
        {{{"profile", {{"lastName", "Lee"}}}}, "false"},
        {{{"profile", Json::object()}}, "false"},
        {{{"profile", "Ann Lee"}}, "The crew profile answer holds no profile map."},
        {Json::object(), "The crew profile answer holds no profile map."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer.dump());
        profiles.answer(c.answer);
        // Started as a task so that an expected error can be inspected in the probe.
        auto probe = test::startTask(MaritimeIdentityScreenProfileReader::read());
        ASSERT_TRUE(test::waitUntil([&] { return probe->done; }));
        // The error is checked first because the value may only be read when there is none.
        const QString outcome = probe->error ? test::errorTextOf(probe->error)
                                             : (*probe->value ? QStringLiteral("true") : QStringLiteral("false"));
        EXPECT_EQ(outcome, QString::fromLatin1(c.outcome));
    }
}

TEST_F(MaritimeIdentityScreenTest, EachBoatHasItsConsentSwitchAndAFailedChangeLeavesItWhereItWas)
{
    // The markup in the name would show up as formatting if the title were treated as rich text;
    // it has to appear letter for letter.
    const QString aura = crewBoat("Aura <b>II</b>", "ann@example.com");
    const QString thalassa = crewBoat("Thalassa", "ann@example.com");
    MaritimeIdentityScreen* screen = open();
    // The consents arrive apart from the profile, so open() returning does not mean the switches
    // exist.
    ASSERT_TRUE(test::waitUntil([&] { return screen->consentLoaded(); }));
    auto* auraSwitch = child<Switch>(screen, qPrintable(QStringLiteral("identityConsent_") + aura));
    auto* thalassaSwitch = child<Switch>(screen, qPrintable(QStringLiteral("identityConsent_") + thalassa));
    // Names are shown as they are written.
    EXPECT_EQ(auraSwitch->title(), QStringLiteral("Aura <b>II</b>"));
    EXPECT_FALSE(auraSwitch->isChecked());

    auraSwitch->click();
    // Checked straight after the click, without waiting: the change is marked as running at once,
    // and the other boat's switch is locked until it ends.
    EXPECT_TRUE(screen->consentBusy());
    EXPECT_FALSE(thalassaSwitch->isEnabled());
    ASSERT_TRUE(test::waitUntil([&] { return !screen->consentBusy(); }));
    EXPECT_TRUE(auraSwitch->isChecked());
    EXPECT_TRUE(thalassaSwitch->isEnabled());
    // The server is asked about both boats, to show that consent for one does not spill over to
    // the other.
    EXPECT_TRUE(serverConsent(aura));
    EXPECT_FALSE(serverConsent(thalassa));

    // The fault hits one crewManifest call only, the change itself, so the consent query at the
    // end of this part gets a real answer.
    server().service().faults().failNext(target("crewManifest"), 503);
    thalassaSwitch->click();
    // The switch must not run ahead of the server: it still shows the old state right after the
    // click, and again after the failure.
    EXPECT_FALSE(thalassaSwitch->isChecked());
    EXPECT_TRUE(messageShown(QStringLiteral("Consent could not be saved.")));
    EXPECT_FALSE(screen->consentBusy());
    EXPECT_FALSE(thalassaSwitch->isChecked());
    EXPECT_FALSE(serverConsent(thalassa));

    // Reopened, the switches read the consents again.
    RootNavigator::instance().pop();
    test::runDeferredDeletes();
    MaritimeIdentityScreen* again = open();
    ASSERT_TRUE(test::waitUntil([&] { return again->consentLoaded(); }));
    EXPECT_TRUE(child<Switch>(again, qPrintable(QStringLiteral("identityConsent_") + aura))->isChecked());
}

// Two ways to end up without switches: an empty boat list counts as loaded, a failed one does not.
TEST_F(MaritimeIdentityScreenTest, WithoutBoatsOrWithAFailedBoatListOnlyTheHeadingAndExplanationShow)
{
    signIn(QStringLiteral("ann@example.com"));
    MaritimeIdentityScreen* screen = open();
    ASSERT_TRUE(test::waitUntil([&] { return screen->consentLoaded(); }));
    EXPECT_TRUE(child<QLabel>(screen, "identityConsentHeading"));
    EXPECT_TRUE(child<QLabel>(screen, "identityConsentExplanation"));
    EXPECT_TRUE(screen->findChildren<Switch*>().isEmpty());
    RootNavigator::instance().pop();
    test::runDeferredDeletes();

    // The same member now has a boat, so the missing switches below can only come from the failed
    // call.
    crewBoat("Aura", "ann@example.com");
    test::DebugCapture capture;
    // Set just before opening, so that it meets the consent request made by the new screen.
    server().service().faults().failNext(target("crewManifest"), 503);
    MaritimeIdentityScreen* failed = open();
    ASSERT_TRUE(test::waitUntil([&] { return capture.contains(QStringLiteral("Manifest consents not loaded: ")); }));
    EXPECT_FALSE(failed->consentLoaded());
    EXPECT_TRUE(failed->findChildren<Switch*>().isEmpty());
    // This failure goes to the debug lines only; the user gets no message, and the profile part
    // remains usable.
    EXPECT_TRUE(TransientBar::visibleText(&RootNavigator::instance()).isEmpty());
}

TEST_F(MaritimeIdentityScreenTest, NoProfileValueReachesTheDebugLines)
{
    signIn(QStringLiteral("ann@example.com"));
    // Capturing starts before the screen opens, so loading, typing and both saves are covered. The
    // typed values are unusual enough not to turn up in debug output by chance.
    test::DebugCapture capture;
    MaritimeIdentityScreen* screen = open();
    typeInto(screen, "identityFirstName", QStringLiteral("Zephyrine"));
    typeInto(screen, "identityDocumentNumber", QStringLiteral("QX998877"));
    save(screen);
    EXPECT_TRUE(messageShown(QStringLiteral("Maritime profile saved.")));
    ASSERT_TRUE(test::waitUntil([&] { return !screen->isSaving(); }));
    // A failed save takes a different path and may log an error, so it is checked as well as the
    // successful one.
    server().service().faults().failNext(target("privateCrewProfile"), 503);
    save(screen);
    EXPECT_TRUE(test::waitUntil([&] { return !screen->isSaving(); }));
    EXPECT_FALSE(capture.contains(QStringLiteral("Zephyrine")));
    EXPECT_FALSE(capture.contains(QStringLiteral("QX998877")));
}

TEST_F(MaritimeIdentityScreenTest, TheScreenFollowsTheThemeAndLanguageWhileOpen)
{
    const QString aura = crewBoat("Aura", "ann@example.com");
    // After the first, each case changes either the language or the theme but not both, so a
    // failure points to one of the two.
    const struct {
        const char* language;
        ThemeMode mode;
        const char* shot;
        QString title;
    } cases[] = {
        {"en", ThemeMode::Light, "maritime_identity_en_light", QStringLiteral("Maritime & Personal Details")},
        {"el", ThemeMode::Light, "maritime_identity_el_light", QStringLiteral("Ναυτικά & Προσωπικά Στοιχεία")},
        {"el", ThemeMode::Dark, "maritime_identity_el_dark", QStringLiteral("Ναυτικά & Προσωπικά Στοιχεία")},
        {"en", ThemeMode::Dark, "maritime_identity_en_dark", QStringLiteral("Maritime & Personal Details")},
    };
    MaritimeIdentityScreen* screen = open();
    ASSERT_TRUE(test::waitUntil([&] { return screen->consentLoaded(); }));
    typeInto(screen, "identityFirstName", QStringLiteral("Ann"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shot);
        LanguageController::instance().setLanguage(QString::fromLatin1(c.language));
        test::switchTheme(c.mode);
        // Widgets replaced by the switch are removed here, so the lookups below find the current
        // ones.
        test::runDeferredDeletes();
        // Light colours are only a fault in the dark theme, where they mean that a widget kept its
        // old palette.
        if (c.mode == ThemeMode::Dark) {
            EXPECT_TRUE(test::lightColoursShown(screen).isEmpty())
                << test::lightColoursShown(screen).join(QLatin1Char('\n')).toStdString();
        }
        // The typed name survives the switch, and the boat's switch is there again.
        EXPECT_EQ(text(screen, "identityFirstName"), QStringLiteral("Ann"));
        EXPECT_TRUE(child<Switch>(screen, qPrintable(QStringLiteral("identityConsent_") + aura)));
        EXPECT_TRUE(screen->findChild<QWidget*>(QStringLiteral("identityConsentHeading")));
        test::saveThemeShot(RootNavigator::instance().window(), QString::fromLatin1(c.shot));
        // Looked up afresh in each round, then scrolled to its end so that the second picture
        // shows the lower part of the form.
        auto* scroll = screen->findChild<QScrollArea*>();
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        test::saveThemeShot(RootNavigator::instance().window(), QString::fromLatin1(c.shot) + QStringLiteral("_end"));
    }

    // The picker, opened in the light theme, follows a switch to dark while it is open.
    test::switchTheme(ThemeMode::Light);
    // The last case left the language at English, which is what the picture names below rely on.
    QTest::mouseClick(child<QLineEdit>(screen, "identityNationality"), Qt::LeftButton);
    MaritimeNationalityPickerDialog* picker = nullptr;
    ASSERT_TRUE(test::waitUntil(
        [&] { return (picker = screen->window()->findChild<MaritimeNationalityPickerDialog*>()) != nullptr; }));
    test::saveThemeShot(RootNavigator::instance().window(), QStringLiteral("maritime_identity_picker_en_light"));
    test::switchTheme(ThemeMode::Dark);
    // Checks the picker itself, since it lies under the window and is not covered by the earlier
    // checks of the screen.
    EXPECT_TRUE(test::lightColoursShown(picker).isEmpty())
        << test::lightColoursShown(picker).join(QLatin1Char('\n')).toStdString();
    test::saveThemeShot(RootNavigator::instance().window(), QStringLiteral("maritime_identity_picker_switched_dark"));
    // Closes the picker so that it is not left open when the fixture is torn down.
    picker->findChild<QPushButton*>(QStringLiteral("nationalityPickerCancel"))->click();
}
