/*
 * Checks the service that records how far an account has come with registration, without any page.
 * Each test calls start() or status() against the fixture's cloud and compares the pair of
 * completed and started, in that order. The second test also writes the record directly, to see
 * what a start leaves alone and which stored values count.
 */
#include "app/account/document_database.h"
#include "app/community/community_onboarding_service.h"
#include "app/account/current_user.h"
#include "tests/app/account/cloud_fixture.h"
#include "tests/support/task_result.h"

using namespace pelorin;

namespace {

class CommunityOnboardingServiceTest : public test::CloudFixture { };

} // namespace

TEST_F(CommunityOnboardingServiceTest, NobodySignedInHasNotStartedAndCannotStart)
{
    // With nobody signed in, asking for the status is no error and gives false for both, while
    // start() below fails.
    EXPECT_EQ(test::taskResult(CommunityOnboardingService::status()), (CommunityOnboardingStatus{false, false}));
    auto start = test::startTask(CommunityOnboardingService::start());
    ASSERT_TRUE(test::waitUntil([&] { return start->done; }));
    EXPECT_EQ(test::errorTextOf(start->error), QStringLiteral("Bad state: Sign in first."));
}

TEST_F(CommunityOnboardingServiceTest, StartIsMergedIntoTheAccountsRecordAndReadBack)
{
    signIn(QStringLiteral("ann@example.com"));
    const QString path = CommunityOnboardingService::documentPath(CurrentUser::instance().uid());
    EXPECT_EQ(test::taskResult(CommunityOnboardingService::status()), (CommunityOnboardingStatus{false, false}));

    // Fields the record already holds stay.
    DocumentDatabase database;
    test::taskResult(database.set(path, {{QStringLiteral("note"), DocumentValue("kept")}}));
    test::taskResult(CommunityOnboardingService::start());
    EXPECT_EQ(test::taskResult(CommunityOnboardingService::status()), (CommunityOnboardingStatus{false, true}));
    const DocumentSnapshot stored = test::taskResult(database.get(path));
    ASSERT_NE(stored.field(QStringLiteral("note")), nullptr);
    EXPECT_EQ(stored.field(QStringLiteral("note"))->toString(), QStringLiteral("kept"));

    // Only the boolean true counts.
    test::taskResult(database.set(
        path,
        {{QStringLiteral("started"), DocumentValue("true")}, {QStringLiteral("completed"), DocumentValue(true)}}));
    // "started" holds the text "true" and so reads as false. "completed" counts by itself: the
    // status does not infer started from it.
    EXPECT_EQ(test::taskResult(CommunityOnboardingService::status()), (CommunityOnboardingStatus{true, false}));
}
