#include "app/account/current_user.h"
#include "app/account/document_database.h"
#include "app/community/community_home_screen.h"
#include "app/community/community_onboarding_screen.h"
#include "app/community/community_onboarding_service.h"
#include "app/community/community_onboarding_steps.h"
#include "app/community/community_routes.h"
#include "app/core/clock.h"
#include "app/core/language_controller.h"
#include "app/core/preference_keys.h"
#include "app/core/preferences.h"
#include "app/maritime_cv/maritime_cv_storage.h"
#include "app/maritime_cv/maritime_identity_service.h"
#include "app/ui/dialogs.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/root_navigator.h"
#include "app/ui/route_names.h"
#include "cloud/standins/firestore_standin.h"
#include "tests/app/account/cloud_fixture.h"
#include "tests/app/community/community_pages.h"
#include "tests/app/ui/theme_switch_check.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/support/screen_test.h"
#include "tests/support/task_result.h"

#include <QLabel>
#include <QPushButton>

using namespace pelorin;

namespace {

// The registration page opened by its route over a plain root page, against pelorin-cloud's
// document database and profile function; CVs are the signed-in user's local copy.
class CommunityOnboardingScreenTest : public test::ScreenTest<test::CloudFixture> {
protected:
    // The base goes first, so the cloud fixture is up before a page is shown. The root page shown
    // here is the navigator's first level, which the depth checks below count on: 1 is the root
    // alone, 2 is one page over it.
    void SetUp() override
    {
        ScreenTest::SetUp();
        test::showCommunityRoot();
    }
    // Undoes SetUp in reverse: the screens close while the server and the account they work with
    // are still there, and the base is torn down last.
    void TearDown() override
    {
        closeScreens();
        test::resetCommunityPages();
        ScreenTest::TearDown();
    }

    // Writes a whole profile through the profile service and waits for it to be stored. The eight
    // keys are first filled with empty strings and the two names then put over theirs, so the
    // names are the one thing that differs between callers.
    static void saveIdentity(const QString& first, const QString& last)
    {
        JsonValue profile = JsonValue::object();
        for (const char* key : {"firstName", "lastName", "birthDate", "birthPlace", "nationality", "documentNumber",
                                "sex", "documentType"})
            profile.insert(QString::fromLatin1(key), QString());
        profile.insert(QStringLiteral("firstName"), first);
        profile.insert(QStringLiteral("lastName"), last);
        test::taskResult(MaritimeIdentityService::saveProfile(profile));
    }
    // Stores the JSON text as it stands, without parsing it, under a key built from the current
    // uid. Sign-in must therefore come first, and a CV saved for one account is not found under
    // another. An empty text serves as the case with no CV.
    static void saveCv(const char* json)
    {
        Preferences::instance().set(PreferenceKeys::maritimeCvDraft(CurrentUser::instance().uid()),
                                    QString::fromUtf8(json));
    }
    // Signed in with both steps done.
    void readyAccount()
    {
        // Has to precede the CV, whose preference key takes the uid of whoever is signed in at
        // that moment.
        signIn(QStringLiteral("ann@example.com"));
        saveIdentity(QStringLiteral("Ann"), QStringLiteral("Lee"));
        saveCv(R"({"crewTitle":"captain","years":"12"})");
    }

    // Opens the page by route name, as the app does, and returns it once its first read of the
    // steps has ended. It uses EXPECT rather than ASSERT because the ASSERT macros return without
    // a value and cannot stand in a function that returns one.
    static CommunityOnboardingScreen* open()
    {
        RootNavigator::instance().pushNamed(QLatin1String(routes::kCommunityOnboarding));
        auto* screen = qobject_cast<CommunityOnboardingScreen*>(RootNavigator::instance().currentPage());
        EXPECT_TRUE(screen);
        EXPECT_TRUE(test::waitUntil([&] { return !screen->isLoading(); }));
        // The loading flag falls before the rebuilt widgets are shown, so one more turn of the
        // event loop is needed before a caller looks for a button or a label.
        QCoreApplication::processEvents();
        return screen;
    }
    // Finds a descendant by object name and passes over those that are hidden. The test is
    // isVisibleTo rather than isVisible, so it asks about the widgets between the child and the
    // screen and not whether the screen itself is showing. Null means absent or hidden, and the
    // tests read it as "the page does not show this".
    template <typename T = QWidget> static T* child(QWidget* screen, const QString& name)
    {
        for (T* widget : screen->findChildren<T*>(name)) {
            if (widget->isVisibleTo(screen))
                return widget;
        }
        return nullptr;
    }
    static QPushButton* finishButton(QWidget* screen)
    {
        return child<QPushButton>(screen, QStringLiteral("onboardingFinishButton"));
    }
    // The two step cards name their buttons alike, so the card is found first and the search stays
    // inside it. Null when the card is not shown, as while the page is loading.
    static QPushButton* stepButton(QWidget* screen, const char* card)
    {
        QWidget* step = child(screen, QString::fromLatin1(card));
        return step ? step->findChild<QPushButton*>(QStringLiteral("onboardingStepButton")) : nullptr;
    }
    // Reads the current user's record straight from the database, past the service, because
    // status() gives two booleans and the tests also look at the timestamp and at unrelated
    // fields.
    DocumentSnapshot onboardingDocument()
    {
        DocumentDatabase database;
        return test::taskResult(database.get(CommunityOnboardingService::documentPath(CurrentUser::instance().uid())));
    }
    // The fault target for a completion write: a POST to the document database's host, with the
    // path left empty. Give it to failNext or delayNext before the finish starts, since they act
    // on the request that comes next.
    cloud::FaultTarget commits() const { return {cloud::FirestoreStandin::host, {}, "POST"}; }
};

JsonValue cvOf(const char* json)
{
    return JsonValue::parse(QByteArray(json));
}

} // namespace

// Checks the rule as a plain function, with no page or account. A CV is done when crewTitle is a
// non-empty string and at least one of years, summary and experienceHistory has content. Zero
// years is content, as number or as text, while null and blanks are not: a summary of three spaces
// fails, yet a title of two spaces passes.
TEST(CommunityOnboardingStepsTest, TheCvStepWantsATitleAndSomeExperience)
{
    const struct {
        const char* cv;
        bool done;
    } cases[] = {
        {R"({"crewTitle":"captain","years":0})", true},
        {R"({"crewTitle":"captain","years":"0"})", true},
        {R"({"crewTitle":"captain","summary":"Twelve seasons"})", true},
        {R"({"crewTitle":"captain","experienceHistory":"Aura 2020"})", true},
        // A title of blanks is a title: it is not trimmed.
        {R"({"crewTitle":"  ","summary":"Twelve seasons"})", true},
        {R"({"crewTitle":"captain","summary":"   "})", false},
        {R"({"crewTitle":"captain","summary":" ","experienceHistory":"","years":"  "})", false},
        {R"({"crewTitle":"","summary":"Twelve seasons"})", false},
        {R"({"summary":"Twelve seasons","years":4})", false},
        {R"({"crewTitle":null,"years":4})", false},
        {R"({"crewTitle":"captain","years":null})", false},
        {R"({"crewTitle":"captain"})", false},
        {R"({})", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(communityCvStepDone(cvOf(c.cv)), c.done) << c.cv;
}

TEST_F(CommunityOnboardingScreenTest, CompletionIsMergedWithTheServersTimeAndNeedsTheSameAccountThroughout)
{
    // Started as a task instead of awaited for its result, because the error it ends with is what
    // the test needs to read.
    auto nobody = test::startTask(CommunityOnboardingService::complete());
    ASSERT_TRUE(test::waitUntil([&] { return nobody->done; }));
    EXPECT_EQ(test::errorTextOf(nobody->error), QStringLiteral("Bad state: Sign in first."));

    signIn(QStringLiteral("ann@example.com"));
    const QString ann = CurrentUser::instance().uid();
    DocumentDatabase database;
    // A field the service knows nothing of. If completion replaced the record instead of merging
    // into it, the check on "note" below would find it gone.
    test::taskResult(
        database.set(CommunityOnboardingService::documentPath(ann), {{QStringLiteral("note"), DocumentValue("kept")}}));
    // Straight from nothing to completed: started comes with it.
    test::taskResult(CommunityOnboardingService::complete());
    // The first value is completed, the second started.
    EXPECT_EQ(test::taskResult(CommunityOnboardingService::status()), (CommunityOnboardingStatus{true, true}));
    const DocumentSnapshot stored = onboardingDocument();
    // An ASSERT, because the lines after it go through the pointer that field() returns, which
    // would be null for a missing field.
    ASSERT_TRUE(stored.field(QStringLiteral("completedAt")));
    EXPECT_EQ(stored.field(QStringLiteral("completedAt"))->kind(), DocumentValue::Kind::Timestamp);
    // The comparison is exact, so it depends on the clock standing still between the write and
    // this line.
    EXPECT_EQ(stored.field(QStringLiteral("completedAt"))->toTimestamp(), Clock::instance().nowUtc());
    EXPECT_EQ(stored.field(QStringLiteral("note"))->toString(), QStringLiteral("kept"));

    // Another account signs in while the write is on its way: the noted account is completed
    // and the caller hears of the change.
    signIn(QStringLiteral("bob@example.com"));
    const QString bob = CurrentUser::instance().uid();
    server().service().faults().delayNext(commits(), std::chrono::seconds(30));
    auto switched = test::startTask(CommunityOnboardingService::complete());
    // Waiting for the held request proves that the write for bob has left before cy signs in.
    // Without it the switch could come too early and the test would take another path.
    ASSERT_TRUE(test::waitUntil([&] { return server().service().faults().heldCount() == 1; }));
    signIn(QStringLiteral("cy@example.com"));
    server().service().faults().releaseHeld();
    ASSERT_TRUE(test::waitUntil([&] { return switched->done; }));
    EXPECT_EQ(test::errorTextOf(switched->error), QStringLiteral("Bad state: Account changed during onboarding."));
    // Read as cy: the write that was under way did not land in the record of the account that came
    // after it.
    EXPECT_EQ(test::taskResult(CommunityOnboardingService::status()), (CommunityOnboardingStatus{false, false}));
    signIn(QStringLiteral("bob@example.com"));
    // Signing in again with the same address must give back the same uid, or the status read next
    // would belong to some other record.
    ASSERT_EQ(CurrentUser::instance().uid(), bob);
    EXPECT_EQ(test::taskResult(CommunityOnboardingService::status()), (CommunityOnboardingStatus{true, true}));
}

TEST_F(CommunityOnboardingScreenTest, StepsFollowTheSavedIdentityAndCv)
{
    signIn(QStringLiteral("ann@example.com"));
    // Identity needs both names to be more than blanks. The CV step names what is lacking only
    // when a CV is saved and is not done, so the first row expects silence. In the editor's empty
    // CV the title is "other", which counts as a title, so the sentence asks for experience alone;
    // an empty title with no experience gets both parts joined by "and".
    const struct {
        const char* what;
        QString first;
        QString last;
        const char* cv;
        bool identity;
        bool cvDone;
        const char* missing; // what the CV step says the saved CV lacks; null: nothing said
    } cases[] = {
        {"nothing saved", {}, {}, "", false, false, nullptr},
        {"a blank last name", QStringLiteral("Ann"), QStringLiteral("  "), R"({"crewTitle":"captain","years":0})",
         false, true, nullptr},
        {"a summary of blanks", QStringLiteral("Ann"), QStringLiteral("Lee"),
         R"({"crewTitle":"captain","summary":"   "})", true, false,
         "Your saved CV still needs years of experience, work history or a professional summary."},
        {"an empty CV as the editor saves it", QStringLiteral("Ann"), QStringLiteral("Lee"),
         R"({"role":"","years":"","summary":"","experienceHistory":"","crewTitle":"other","rateUnit":"day"})", true,
         false, "Your saved CV still needs years of experience, work history or a professional summary."},
        {"an empty title", QStringLiteral("Ann"), QStringLiteral("Lee"),
         R"({"crewTitle":"","summary":"Twelve seasons"})", true, false,
         "Your saved CV still needs a professional role."},
        {"neither", QStringLiteral("Ann"), QStringLiteral("Lee"), R"({"crewTitle":""})", true, false,
         "Your saved CV still needs a professional role and years of experience, work history or a professional summary."},
        {"both done", QStringLiteral("Ann"), QStringLiteral("Lee"), R"({"crewTitle":"captain","years":0})", true, true,
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        saveIdentity(c.first, c.last);
        saveCv(c.cv);
        CommunityOnboardingScreen* screen = open();
        EXPECT_EQ(screen->identityDone(), c.identity);
        EXPECT_EQ(screen->cvDone(), c.cvDone);
        EXPECT_EQ(stepButton(screen, "onboardingStepIdentity")->text(),
                  c.identity ? QStringLiteral("Edit") : QStringLiteral("Complete"));
        EXPECT_EQ(stepButton(screen, "onboardingStepCv")->text(),
                  c.cvDone ? QStringLiteral("Edit") : QStringLiteral("Complete"));
        // Finishing needs both steps: the row with a blank last name has a finished CV and still
        // expects the button disabled.
        EXPECT_EQ(finishButton(screen)->isEnabled(), c.identity && c.cvDone);
        EXPECT_FALSE(child(screen, QStringLiteral("onboardingError")));
        auto* missing = child<QLabel>(screen, QStringLiteral("onboardingCvMissing"));
        // A label that is not shown and an expectation of null both become an empty string, so one
        // comparison covers the silent rows and the speaking ones.
        EXPECT_EQ(missing ? missing->text() : QString(), c.missing ? QString::fromUtf8(c.missing) : QString());
        if (missing) {
            EXPECT_TRUE(child(screen, QStringLiteral("onboardingStepCv"))->isAncestorOf(missing))
                << "said in the CV step";
        }
        RootNavigator::instance().pop();
        // The popped page is deleted later, not at once. Running those deletions here keeps one
        // row's page from lingering into the next.
        test::runDeferredDeletes();
    }

    // A profile that cannot be read counts as not done, and nothing is said.
    server().service().faults().failNext({server().functionsHost().toStdString(), "/privateCrewProfile"}, 503);
    CommunityOnboardingScreen* screen = open();
    EXPECT_FALSE(screen->identityDone());
    EXPECT_TRUE(screen->cvDone());
    EXPECT_FALSE(child(screen, QStringLiteral("onboardingError")));
}

TEST_F(CommunityOnboardingScreenTest, ReturningFromAStepPageReadsTheStepsAgain)
{
    signIn(QStringLiteral("ann@example.com"));
    // No identity is saved for this account, so the page opens with the CV done and the identity
    // missing.
    saveCv(R"({"crewTitle":"captain","years":"3"})");
    CommunityOnboardingScreen* screen = open();
    ASSERT_FALSE(screen->identityDone());
    stepButton(screen, "onboardingStepIdentity")->click();
    ASSERT_TRUE(test::waitUntil([&] {
        return RootNavigator::instance().currentPage()->objectName() == QStringLiteral("maritimeIdentityScreen");
    }));
    // Saved behind the identity page's back, in place of typing into it. The registration page is
    // covered at this point and takes up the change when the pop brings it back.
    saveIdentity(QStringLiteral("Ann"), QStringLiteral("Lee"));
    RootNavigator::instance().pop();
    // The rebuilt page's widgets show on a later turn of the event loop than the read that ends.
    ASSERT_TRUE(test::waitUntil(
        [&] { return screen->identityDone() && !screen->isLoading() && finishButton(screen) != nullptr; }));
    EXPECT_TRUE(finishButton(screen)->isEnabled());

    // The CV step opens the full editor.
    stepButton(screen, "onboardingStepCv")->click();
    ASSERT_TRUE(test::waitUntil([&] { return RootNavigator::instance().currentPage() != screen; }));
    EXPECT_EQ(RootNavigator::instance().currentPage()->objectName(), QStringLiteral("maritimeCvScreen"));
    // Up to here the CV was done, with a title and three years, which is why the finish button was
    // enabled above. Emptying the title undoes the step, so the return has a visible change to
    // show.
    saveCv(R"({"crewTitle":"","years":"3"})");
    RootNavigator::instance().pop();
    // Read again: the step now says what the saved CV lacks (the CV was not done before either).
    ASSERT_TRUE(test::waitUntil([&] {
        // The loading flag may still be false just after the pop, before the new read begins. The
        // label settles it, since it can appear only once the emptied title has been read.
        return !screen->isLoading() && child<QLabel>(screen, QStringLiteral("onboardingCvMissing")) != nullptr;
    }));
    EXPECT_FALSE(screen->cvDone());
    ASSERT_TRUE(finishButton(screen));
    EXPECT_FALSE(finishButton(screen)->isEnabled());
}

TEST_F(CommunityOnboardingScreenTest, OnlyASavedCompletionPutsTheHomeInThePagesPlace)
{
    readyAccount();
    CommunityOnboardingScreen* screen = open();
    ASSERT_TRUE(finishButton(screen)->isEnabled());

    // The write fails: the retry message, the button enabled again, the page stays.
    server().service().faults().failNext(commits(), 503);
    // The button is clicked, not finish() called, so the path from the widget to the write is
    // covered as well.
    finishButton(screen)->click();
    ASSERT_TRUE(test::waitUntil([&] { return child(screen, QStringLiteral("onboardingError")) != nullptr; }));
    EXPECT_EQ(child<QLabel>(screen, QStringLiteral("onboardingError"))->text(),
              QStringLiteral("Could not save registration to your account. Please retry."));
    EXPECT_FALSE(screen->isFinishing());
    EXPECT_TRUE(finishButton(screen)->isEnabled());
    EXPECT_EQ(RootNavigator::instance().currentPage(), screen);
    // The failed write left nothing behind: the account is neither completed nor started, and the
    // retry begins from the same state.
    EXPECT_EQ(test::taskResult(CommunityOnboardingService::status()), (CommunityOnboardingStatus{false, false}));

    // While the next try runs the button is busy and a second finish is refused.
    server().service().faults().delayNext(commits(), std::chrono::seconds(30));
    finishButton(screen)->click();
    // From here to releaseHeld() the completion is under way for as long as the checks need,
    // provided they take less than the 30 seconds of the delay.
    ASSERT_TRUE(test::waitUntil([&] { return server().service().faults().heldCount() == 1; }));
    EXPECT_TRUE(screen->isFinishing());
    EXPECT_FALSE(finishButton(screen)->isEnabled());
    EXPECT_TRUE(child(screen, QStringLiteral("onboardingFinishProgress")));
    // The message of the first failure goes when the new try starts, not when it succeeds.
    EXPECT_FALSE(child(screen, QStringLiteral("onboardingError")));
    // Called past the disabled button. It comes to its end while the first write is still held, so
    // it does not wait for that write.
    test::taskResult(screen->finish());
    server().service().faults().releaseHeld();
    ASSERT_TRUE(test::waitUntil(
        [&] { return qobject_cast<CommunityHomeScreen*>(RootNavigator::instance().currentPage()) != nullptr; }));
    auto* home = qobject_cast<CommunityHomeScreen*>(RootNavigator::instance().currentPage());
    EXPECT_FALSE(home->isEmbedded());
    // The root and the home. A home pushed on top of the registration page instead of taking its
    // place would make this 3, and going back from it would lead to a finished registration.
    EXPECT_EQ(RootNavigator::instance().depth(), 2);
    EXPECT_EQ(test::taskResult(CommunityOnboardingService::status()), (CommunityOnboardingStatus{true, true}));
}

// The failure arrives while the page is not the current one. The page has to keep the message and
// the enabled button in its own state, so that both are there when the cover goes.
TEST_F(CommunityOnboardingScreenTest, AFailedCompletionUnderAnotherPageLeavesTheRetryForTheReturn)
{
    readyAccount();
    CommunityOnboardingScreen* screen = open();
    server().service().faults().failNext(commits(), 503);
    auto* cover = new QWidget;
    RootNavigator::instance().push(cover);
    // finish() is called directly because the button lies under the cover. Waiting for its end
    // here makes the failure fall before the cover is popped.
    test::taskResult(screen->finish());
    RootNavigator::instance().popPage(cover);
    ASSERT_EQ(RootNavigator::instance().currentPage(), screen);
    EXPECT_FALSE(screen->isFinishing());
    EXPECT_TRUE(finishButton(screen)->isEnabled());
    ASSERT_TRUE(child<QLabel>(screen, QStringLiteral("onboardingError")));
    EXPECT_EQ(child<QLabel>(screen, QStringLiteral("onboardingError"))->text(),
              QStringLiteral("Could not save registration to your account. Please retry."));
}

// A completion that outlives its page: the record must still be written, but the code that would
// open the home must notice that its page is gone.
TEST_F(CommunityOnboardingScreenTest, ClosingThePageDuringCompletionPushesNothingAndStillCompletes)
{
    readyAccount();
    CommunityOnboardingScreen* screen = open();
    server().service().faults().delayNext(commits(), std::chrono::seconds(30));
    finishButton(screen)->click();
    ASSERT_TRUE(test::waitUntil([&] { return server().service().faults().heldCount() == 1; }));
    // The write is already held at the server when the page goes. `screen` must not be used after
    // this line, as the page may be deleted on any later turn of the event loop.
    RootNavigator::instance().pop();
    server().service().faults().releaseHeld();
    // There is no page left to ask, so the test polls the stored record until the "completed"
    // field turns up.
    ASSERT_TRUE(test::waitUntil([&] { return onboardingDocument().field(QStringLiteral("completed")) != nullptr; }));
    test::runDeferredDeletes();
    // Gives a late continuation its chance to run, so that a home wrongly pushed after the write
    // would be counted by the depth check.
    QCoreApplication::processEvents();
    EXPECT_EQ(RootNavigator::instance().depth(), 1);
    EXPECT_EQ(test::taskResult(CommunityOnboardingService::status()), (CommunityOnboardingStatus{true, true}));
}

TEST_F(CommunityOnboardingScreenTest, EachStateInBothLanguagesAndThemes)
{
    signIn(QStringLiteral("ann@example.com"));
    saveIdentity(QStringLiteral("Ann"), QStringLiteral("Lee"));
    const struct {
        const char* language;
        ThemeMode mode;
        const char* shot;
        QString title;
    } cases[] = {
        {"en", ThemeMode::Light, "onboarding_en_light", QStringLiteral("Maritime Community registration")},
        {"el", ThemeMode::Light, "onboarding_el_light", QStringLiteral("Εγγραφή Ναυτικής Κοινότητας")},
        {"el", ThemeMode::Dark, "onboarding_el_dark", QStringLiteral("Εγγραφή Ναυτικής Κοινότητας")},
        {"en", ThemeMode::Dark, "onboarding_en_dark", QStringLiteral("Maritime Community registration")},
    };
    // One step done, one not.
    CommunityOnboardingScreen* screen = open();
    // The page opened above stays open through the loop, so each row tests that a change of
    // language or theme reaches widgets that already exist, not that a new page is built
    // correctly.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shot);
        LanguageController::instance().setLanguage(QString::fromLatin1(c.language));
        test::switchTheme(c.mode);
        // A switch replaces widgets, and the old ones wait for deletion. Clearing them and taking
        // an event turn leaves the new look in place for the colour check and the picture.
        test::runDeferredDeletes();
        QCoreApplication::processEvents();
        if (c.mode == ThemeMode::Dark) {
            EXPECT_TRUE(test::lightColoursShown(screen).isEmpty())
                << test::lightColoursShown(screen).join(QLatin1Char('\n')).toStdString();
        }
        EXPECT_EQ(screen->findChild<NauticalAppBar*>()->title(), c.title);
        test::saveThemeShot(RootNavigator::instance().window(), QString::fromLatin1(c.shot));
    }

    // Loading, both done, finishing and the failure, in English light then switched to dark.
    LanguageController::instance().setLanguage(QStringLiteral("en"));
    test::switchTheme(ThemeMode::Light);
    // Completes the second step, so the refresh held below ends with both done and the finish
    // button can be clicked.
    saveCv(R"({"crewTitle":"captain","years":"12"})");
    server().service().faults().delayNext({server().functionsHost().toStdString(), "/privateCrewProfile"},
                                          std::chrono::seconds(30));
    // Started without waiting: the profile read is held, so waiting for the result here would sit
    // out the delay before the loading state could be looked at.
    auto refreshing = test::startTask(screen->refresh());
    ASSERT_TRUE(test::waitUntil([&] { return server().service().faults().heldCount() == 1; }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(child(screen, QStringLiteral("onboardingProgress")));
    // The progress indicator stands in place of the step cards, not beside them.
    EXPECT_FALSE(child(screen, QStringLiteral("onboardingStepIdentity")));
    test::saveThemeShot(RootNavigator::instance().window(), QStringLiteral("onboarding_loading_en_light"));
    server().service().faults().releaseHeld();
    ASSERT_TRUE(test::waitUntil([&] { return refreshing->done; }));
    QCoreApplication::processEvents();
    test::saveThemeShot(RootNavigator::instance().window(), QStringLiteral("onboarding_done_en_light"));

    // A failed finish, then one under way, switched to dark while shown.
    server().service().faults().failNext(commits(), 503);
    finishButton(screen)->click();
    ASSERT_TRUE(test::waitUntil([&] { return child(screen, QStringLiteral("onboardingError")) != nullptr; }));
    test::saveThemeShot(RootNavigator::instance().window(), QStringLiteral("onboarding_failed_en_light"));
    test::switchTheme(ThemeMode::Dark);
    test::runDeferredDeletes();
    EXPECT_TRUE(test::lightColoursShown(screen).isEmpty());
    // The failure belongs to the page's state, so the message must survive the rebuild that a
    // theme switch brings.
    EXPECT_TRUE(child(screen, QStringLiteral("onboardingError")));
    test::saveThemeShot(RootNavigator::instance().window(), QStringLiteral("onboarding_failed_switched_dark"));
    server().service().faults().delayNext(commits(), std::chrono::seconds(30));
    finishButton(screen)->click();
    ASSERT_TRUE(test::waitUntil([&] { return server().service().faults().heldCount() == 1; }));
    QCoreApplication::processEvents();
    test::saveThemeShot(RootNavigator::instance().window(), QStringLiteral("onboarding_finishing_en_dark"));
    server().service().faults().releaseHeld();
    // The released write ends with the home in the page's place. Waiting for it means that no
    // finish is still running when the fixture is torn down.
    ASSERT_TRUE(test::waitUntil(
        [&] { return qobject_cast<CommunityHomeScreen*>(RootNavigator::instance().currentPage()) != nullptr; }));
}

// What the saved CV still lacks, in the CV step's card, whole, in each language and theme.
TEST_F(CommunityOnboardingScreenTest, WhatTheSavedCvLacksIsShownWholeInBothLanguagesAndThemes)
{
    signIn(QStringLiteral("ann@example.com"));
    saveIdentity(QStringLiteral("Ann"), QStringLiteral("Lee"));
    // Title and experience are both empty, which gives the longest form of the sentence and so the
    // hardest one to fit.
    saveCv(R"({"role":"","years":"","summary":"","experienceHistory":"","crewTitle":"","rateUnit":"day"})");
    const struct {
        const char* language;
        ThemeMode mode;
        const char* missing;
    } looks[] = {
        {"en", ThemeMode::Light,
         "Your saved CV still needs a professional role and years of experience, work history or a professional summary."},
        {"el", ThemeMode::Dark,
         "Το αποθηκευμένο βιογραφικό δεν έχει ακόμα: ειδικότητα και έτη εμπειρίας, προϋπηρεσία ή επαγγελματική παρουσίαση."},
        {"el", ThemeMode::Light,
         "Το αποθηκευμένο βιογραφικό δεν έχει ακόμα: ειδικότητα και έτη εμπειρίας, προϋπηρεσία ή επαγγελματική παρουσίαση."},
        {"en", ThemeMode::Dark,
         "Your saved CV still needs a professional role and years of experience, work history or a professional summary."},
    };
    CommunityOnboardingScreen* screen = open();
    for (const auto& look : looks) {
        const QString name = QStringLiteral("%1_%2").arg(QLatin1String(look.language),
                                                         look.mode == ThemeMode::Dark ? "dark" : "light");
        SCOPED_TRACE(name.toStdString());
        LanguageController::instance().setLanguage(QString::fromLatin1(look.language));
        test::switchTheme(look.mode);
        test::runDeferredDeletes();
        QCoreApplication::processEvents();
        auto* missing = child<QLabel>(screen, QStringLiteral("onboardingCvMissing"));
        // Stops here if the label is absent, as the checks below go through the pointer.
        ASSERT_TRUE(missing);
        EXPECT_EQ(missing->text(), QString::fromUtf8(look.missing));
        EXPECT_TRUE(missing->isVisible());
        // The text wraps, so the height it needs depends on its width. A label lower than
        // heightForWidth() gives for its present width would cut off its last lines.
        EXPECT_GE(missing->height(), missing->heightForWidth(missing->width())) << "every line of it";
        QWidget* card = child(screen, QStringLiteral("onboardingStepCv"));
        // The label's corner is mapped into the card's coordinates, and its whole rectangle must
        // lie inside the card. A label tall enough for its text could still run over the card's
        // edge.
        EXPECT_TRUE(
            QRect(QPoint(0, 0), card->size()).contains(QRect(missing->mapTo(card, QPoint(0, 0)), missing->size())));
        if (look.mode == ThemeMode::Dark) {
            // Compared with an empty list, not tested with isEmpty(), so a failure prints the
            // entries that were found.
            EXPECT_EQ(test::lightColoursShown(screen), QStringList());
        }
        test::saveThemeShot(RootNavigator::instance().window(), QStringLiteral("onboarding_cv_missing_") + name);
    }
}
