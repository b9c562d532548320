/*
 * Drives runSignOutBackupFlow with a scripted backup and a scripted user. The first callback fails
 * a set number of times, the second hands out the row's next answer after each failure, and the
 * flow reports whether the sign-out goes ahead. Both callbacks count their calls, so a row also
 * fixes how often each is used.
 */
#include "app/account/signout_backup_flow.h"
#include "app/core/errors.h"
#include "tests/support/task_result.h"

#include <gtest/gtest.h>
#include <vector>

using namespace pelorin;

namespace {

struct FlowCase {
    const char* name;
    int failures; // the backup fails this many times, then succeeds
    std::vector<SignOutBackupChoice> choices; // the user's answer after each failure
    bool signsOut;
    int attempts;
};

class SignOutBackupFlowTest : public test::TestEnvironment, public ::testing::WithParamInterface<FlowCase> { };

} // namespace

TEST_P(SignOutBackupFlowTest, RunsTheBackupUntilItSucceedsOrTheUserGivesUp)
{
    const FlowCase& c = GetParam();
    int attempts = 0;
    std::vector<QString> seenErrors;
    std::size_t asked = 0;
    const bool signsOut = test::taskResult(runSignOutBackupFlow(
        [&]() -> QCoro::Task<> {
            // Counted before the throw, so failed attempts are included.
            ++attempts;
            if (attempts <= c.failures)
                throw StateError(QStringLiteral("Backup failed: attempt %1").arg(attempts));
            co_return;
        },
        [&](std::exception_ptr error) -> QCoro::Task<SignOutBackupChoice> {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                seenErrors.push_back(errorText(e));
            }
            // at() throws if the flow asks more often than the row has answers.
            co_return c.choices.at(asked++);
        }));
    EXPECT_EQ(signsOut, c.signsOut);
    EXPECT_EQ(attempts, c.attempts);
    // Together with at() above, this means that every answer was used exactly once.
    EXPECT_EQ(asked, c.choices.size());
    // The chooser gets each failure as it was raised.
    for (std::size_t i = 0; i < seenErrors.size(); ++i)
        EXPECT_EQ(seenErrors[i], QStringLiteral("Bad state: Backup failed: attempt %1").arg(i + 1));
}

// Skipping signs out without a successful backup, while cancelling does not sign out. In
// retryThenCancel five failures are allowed, but the cancel after the second ends the flow at two
// attempts.
INSTANTIATE_TEST_SUITE_P(
    Choices, SignOutBackupFlowTest,
    ::testing::Values(
        FlowCase{"succeeds", 0, {}, true, 1},
        FlowCase{"retryThenSucceeds", 2, {SignOutBackupChoice::retry, SignOutBackupChoice::retry}, true, 3},
        FlowCase{"retryTwiceThenSkip",
                 3,
                 {SignOutBackupChoice::retry, SignOutBackupChoice::retry, SignOutBackupChoice::skip},
                 true,
                 3},
        FlowCase{"cancel", 1, {SignOutBackupChoice::cancel}, false, 1},
        FlowCase{"retryThenCancel", 5, {SignOutBackupChoice::retry, SignOutBackupChoice::cancel}, false, 2}),
    [](const ::testing::TestParamInfo<FlowCase>& info) { return std::string(info.param.name); });
