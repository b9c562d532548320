/*
 * Checks when a crew member's dashboard shows the notice about an unfinished profile. The first
 * test covers the completeness rule alone; the others save a profile through the cloud function,
 * open a dashboard over a shared boat and wait for its check to settle. That check runs apart from
 * the loading of the dashboard's data, so each test waits for the profile state, or for the logged
 * failure, before it looks for the notice. Saving has to come before the step that triggers the
 * check.
 */
#include "app/account/platform_callable.h"
#include "app/boats/boat_database_scope.h"
#include "app/community/community_routes.h"
#include "app/dashboard/crew_profile_status.h"
#include "app/dashboard/dashboard_model.h"
#include "app/dashboard/dashboard_screen.h"
#include "app/marine_services/marine_services_routes.h"
#include "app/maritime_cv/maritime_cv_routes.h"
#include "app/maritime_cv/maritime_identity_screen.h"
#include "app/store/account_database.h"
#include "app/store/database.h"
#include "app/store/schema.h"
#include "app/ui/root_navigator.h"
#include "tests/app/account/cloud_fixture.h"
#include "tests/app/boats/boat_scope_fixture.h"
#include "tests/app/dashboard/dashboard_boats.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/support/debug_capture.h"
#include "tests/support/screen_test.h"
#include "tests/support/task_result.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// Starts from a complete profile and applies the changes, so each case names just what sets it
// apart. A null value removes the key, while an empty string stays in the profile as an empty
// value; the cases use both forms.
JsonValue crewProfile(std::initializer_list<std::pair<const char*, const char*>> changes)
{
    JsonValue profile(JsonValue::Members{{QStringLiteral("firstName"), "Maria"},
                                         {QStringLiteral("lastName"), "Pappa"},
                                         {QStringLiteral("birthDate"), "1990-03-05"},
                                         {QStringLiteral("birthPlace"), "Syros"},
                                         {QStringLiteral("nationality"), "GRC"},
                                         {QStringLiteral("documentNumber"), "AK123456"},
                                         {QStringLiteral("sex"), "F"},
                                         {QStringLiteral("documentType"), "id"}});
    for (const auto& [key, value] : changes) {
        // Tests the pointer and not the text, so "" takes the insert branch.
        if (value)
            profile.insert(QString::fromLatin1(key), value);
        else
            profile.remove(QString::fromLatin1(key));
    }
    return profile;
}

} // namespace

// Birth place and document type may be missing. A nationality needs three capital letters, a name
// of spaces counts as none, and sex must be M or F. The two bad birth dates fail for different
// reasons: "2024-3-05" has the wrong form, while "2024-02-30" has the right form but names a day
// that doesn't exist.
TEST(CrewProfileStatus, OnlyAProfileWithEverythingAManifestNeedsIsComplete)
{
    const struct {
        const char* what;
        JsonValue profile;
        bool complete;
    } cases[] = {
        {"complete", crewProfile({}), true},
        {"sex M", crewProfile({{"sex", "M"}}), true},
        {"no birth place or document type", crewProfile({{"birthPlace", nullptr}, {"documentType", ""}}), true},
        {"sex X", crewProfile({{"sex", "X"}}), false},
        {"no sex", crewProfile({{"sex", ""}}), false},
        {"nationality in lower case", crewProfile({{"nationality", "grc"}}), false},
        {"nationality of two letters", crewProfile({{"nationality", "GR"}}), false},
        {"birth month of one digit", crewProfile({{"birthDate", "2024-3-05"}}), false},
        {"birth date that is no date", crewProfile({{"birthDate", "2024-02-30"}}), false},
        {"blank first name", crewProfile({{"firstName", "  "}}), false},
        {"no last name", crewProfile({{"lastName", nullptr}}), false},
        {"no document number", crewProfile({{"documentNumber", ""}}), false},
        {"empty profile", JsonValue::object(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isCrewProfileComplete(c.profile), c.complete) << c.what;
}

namespace {

// A member's dashboard of a shared boat, over a projection of its own, with the member signed
// in to the stand-in's private crew profile function.
class CrewProfileNoticeTest : public test::ScreenTest<test::CloudFixture> {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        signIn(QStringLiteral("maria@example.com"));
        projection = std::make_unique<Database>(Database::openInMemory());
        // The tables must exist before the boat is added, and the boat's row id is what the
        // dashboard is opened with later.
        Schema::createDatabase(*projection);
        boatId = test::addDashboardBoat(*projection, QStringLiteral("boat-a"));
        service = test::projectionService(*projection);
        RootNavigator::instance().resize(900, 1000);
        RootNavigator::instance().setRoot(new QWidget);
        RootNavigator::instance().show();
    }
    void TearDown() override
    {
        // The screens go first because they work through the service, then the service, which was
        // built over the projection, and the projection last. Any other order would leave
        // something pointing at a destroyed object.
        closeScreens();
        service.reset();
        projection.reset();
        ScreenTest::TearDown();
    }

    // Goes through the same cloud function as the app, as the user signed in during SetUp(), and
    // takes the call's result before returning, so a dashboard opened next finds the new profile.
    void saveProfile(const JsonValue& profile)
    {
        JsonValue arguments = JsonValue::object();
        arguments.insert(QStringLiteral("op"), "save");
        arguments.insert(QStringLiteral("profile"), profile);
        test::taskResult(PlatformCallable(QStringLiteral("privateCrewProfile")).call(arguments));
    }
    // The scope is placed on the host before the dashboard is created as its child, so the
    // dashboard can find it from the start. The scope gets a plain pointer to the service, which
    // the fixture goes on owning. The wait covers the model's loading and says nothing about the
    // profile check. The returned pointer belongs to the host and is valid while that page exists.
    DashboardScreen* openShared(const QByteArray& record)
    {
        auto* host = new QWidget;
        BoatDatabaseScope::place(host, test::scopeFields(test::boatRecord(record), service.get()));
        auto* dashboard = new DashboardScreen(boatId, QStringLiteral("Aura"), QStringLiteral("en"), host);
        RootNavigator::instance().push(host);
        EXPECT_TRUE(test::waitUntil([&] { return !dashboard->model().loading(); }));
        return dashboard;
    }
    static bool noticeShown(DashboardScreen* dashboard)
    {
        // findChild() also finds a widget that is waiting for deletion, so a notice just taken
        // away would still be reported without this.
        test::runDeferredDeletes();
        return dashboard->findChild<QWidget*>(QStringLiteral("crewProfileNotice")) != nullptr;
    }

    std::unique_ptr<Database> projection;
    std::unique_ptr<AccountDatabase> service;
    qint64 boatId = 0;
};

// A plain member: not the owner, and not an owner previewing someone else's view.
constexpr char kMemberRecord[] = R"({"owner":false,"previewMemberId":null,"permissions":{"documents.read":true}})";

} // namespace

TEST_F(CrewProfileNoticeTest, AnIncompleteProfileShowsTheNoticeAndACompleteOneNone)
{
    saveProfile(crewProfile({{"sex", "X"}}));
    DashboardScreen* dashboard = openShared(kMemberRecord);
    // Waits for any outcome, because a missing notice during Pending would say nothing about the
    // rule.
    ASSERT_TRUE(
        test::waitUntil([&] { return dashboard->crewProfileState() != DashboardScreen::CrewProfileState::Pending; }));
    EXPECT_TRUE(noticeShown(dashboard));

    saveProfile(crewProfile({}));
    // A second dashboard is pushed on top of the first, so its state comes from a check of its own
    // and not from the earlier result.
    DashboardScreen* again = openShared(kMemberRecord);
    ASSERT_TRUE(
        test::waitUntil([&] { return again->crewProfileState() == DashboardScreen::CrewProfileState::Complete; }));
    EXPECT_FALSE(noticeShown(again));
}

// No profile is saved here, so the check ends as Incomplete, the state that brings up the notice
// for a member. Waiting for that state first matters: it shows that the notice is held back by the
// preview record and not merely because the answer has yet to come.
TEST_F(CrewProfileNoticeTest, AnOwnerPreviewingAMembersViewNeverSeesTheNotice)
{
    DashboardScreen* dashboard = openShared(
        R"({"owner":true,"previewMemberId":"member-1","permissions":{"documents.read":true}})");
    ASSERT_TRUE(test::waitUntil(
        [&] { return dashboard->crewProfileState() == DashboardScreen::CrewProfileState::Incomplete; }));
    EXPECT_FALSE(noticeShown(dashboard));
}

TEST_F(CrewProfileNoticeTest, AFailingCheckShowsNothingAndTheNextBuildAsksAgain)
{
    test::DebugCapture capture;
    // Must be queued before the dashboard opens, since opening it starts the check that is meant
    // to receive the 503. It applies to the next call alone, so the check after the reload gets a
    // real answer.
    server().service().faults().failNext({server().functionsHost().toStdString(), "/privateCrewProfile"}, 503);
    DashboardScreen* dashboard = openShared(kMemberRecord);
    // A failed check doesn't change the state, so the logged message is the one sign that the
    // attempt is over.
    ASSERT_TRUE(test::waitUntil([&] { return capture.contains(QStringLiteral("Crew profile status unavailable: ")); }));
    EXPECT_EQ(dashboard->crewProfileState(), DashboardScreen::CrewProfileState::Pending);
    EXPECT_FALSE(noticeShown(dashboard));

    // The state is still Pending, so rebuilding asks again. With no saved profile the answer is
    // Incomplete, and the notice appears.
    test::taskResult(dashboard->reload());
    ASSERT_TRUE(test::waitUntil(
        [&] { return dashboard->crewProfileState() == DashboardScreen::CrewProfileState::Incomplete; }));
    EXPECT_TRUE(noticeShown(dashboard));
}

TEST_F(CrewProfileNoticeTest, ATapOpensTheIdentityScreenAndItsCloseChecksTheProfileAgain)
{
    registerCommunityRoutes();
    registerMarineServicesRoutes();
    registerMaritimeCvRoutes();
    saveProfile(crewProfile({{"documentNumber", ""}}));
    DashboardScreen* dashboard = openShared(kMemberRecord);
    ASSERT_TRUE(test::waitUntil(
        [&] { return dashboard->crewProfileState() == DashboardScreen::CrewProfileState::Incomplete; }));
    ASSERT_TRUE(noticeShown(dashboard));
    // Kept to prove at the end that closing the identity screen leads back to this same page and
    // not to a new dashboard.
    QWidget* dashboardPage = RootNavigator::instance().currentPage();

    auto* notice = dashboard->findChild<QWidget*>(QStringLiteral("crewProfileNotice"));
    // The click goes to the middle of the notice, in the widget's own coordinates, as a real tap
    // would.
    QTest::mouseClick(notice, Qt::LeftButton, {}, QPoint(notice->width() / 2, notice->height() / 2));
    ASSERT_TRUE(test::waitUntil(
        [&] { return qobject_cast<MaritimeIdentityScreen*>(RootNavigator::instance().currentPage()); }));

    // Saved while the identity screen is on top, so the dashboard beneath still holds the
    // Incomplete result. Nothing here calls reload(): the pop has to start the new check by
    // itself, and the wait below would time out if it didn't.
    saveProfile(crewProfile({}));
    RootNavigator::instance().pop();
    ASSERT_TRUE(
        test::waitUntil([&] { return dashboard->crewProfileState() == DashboardScreen::CrewProfileState::Complete; }));
    EXPECT_FALSE(noticeShown(dashboard));
    EXPECT_EQ(RootNavigator::instance().currentPage(), dashboardPage);
}
