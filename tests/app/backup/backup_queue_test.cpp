/*
 * Checks how BackupQueue groups requests into attempts, using an attempt that finishes after one
 * second of fake time. Each started attempt takes the next number and returns it in its file name,
 * so equal results show that requests shared one attempt. Nothing finishes until a test advances
 * the clock, which lets requests be placed exactly before or after an attempt starts.
 */
#include "app/backup/backup_queue.h"
#include "app/core/errors.h"
#include "app/core/timer_source.h"
#include "tests/app/account/cloud_fixture.h"
#include "tests/support/test_environment.h"

#include <chrono>

using namespace pelorin;

namespace {

class BackupQueueTest : public test::TestEnvironment {
protected:
    // An attempt that takes one second of fake time and answers "file-<n>", or fails when told.
    BackupQueue::Attempt attempt()
    {
        return [this](BackupQueue::Request request) -> QCoro::Task<QString> {
            // The number is taken before the delay, so it gives the order in which attempts start.
            // It is kept in a local because m_started may have moved on by the time the result is
            // built.
            const int number = ++m_started;
            m_requests.push_back(request);
            co_await TimerSource::instance().delay(std::chrono::seconds(1));
            if (m_failing.contains(number))
                throw StateError(QStringLiteral("attempt %1 failed").arg(number));
            co_return QStringLiteral("file-%1").arg(number);
        };
    }

    std::shared_ptr<test::TaskProbe<QString>> submit(std::optional<QString> email = std::nullopt, bool force = false)
    {
        return test::startTask(m_queue.submit({std::move(email), force}, attempt()));
    }

    BackupQueue m_queue;
    int m_started = 0;
    std::vector<BackupQueue::Request> m_requests;
    // Numbers of the attempts that must fail, counted from 1. The list is read after the delay,
    // when the attempt ends.
    QList<int> m_failing;
};

} // namespace

TEST_F(BackupQueueTest, WaitingRequestsShareTheNextAttemptAndALaterRequestWaitsForTheOneAfter)
{
    // With nothing running, submit starts the attempt at once, before the clock moves.
    auto first = submit();
    EXPECT_EQ(m_started, 1);
    // Made while the first attempt runs: both wait, and share the next attempt.
    auto second = submit();
    auto third = submit();
    EXPECT_EQ(m_queue.waitingAttempts(), 1);

    time().advance(std::chrono::seconds(1));
    EXPECT_EQ(first->value, QStringLiteral("file-1"));
    // The end of the first attempt starts the second within the same advance; its own second has
    // not passed yet, so the second request is still open.
    EXPECT_EQ(m_started, 2);
    EXPECT_FALSE(second->done);
    // The shared attempt is running now, so this one waits for a third.
    auto fourth = submit();

    time().advance(std::chrono::seconds(1));
    EXPECT_EQ(second->value, QStringLiteral("file-2"));
    EXPECT_EQ(third->value, QStringLiteral("file-2"));
    EXPECT_FALSE(fourth->done);
    time().advance(std::chrono::seconds(1));
    EXPECT_EQ(fourth->value, QStringLiteral("file-3"));
    EXPECT_EQ(m_started, 3);
    EXPECT_FALSE(m_queue.isRunning());
}

TEST_F(BackupQueueTest, AFailureReachesEveryRequestOfItsAttemptAndDoesNotStopTheNext)
{
    // Attempt 1 serves the first request alone and attempt 2 serves the second and third, so one
    // failure has to reach two requests.
    m_failing = {1, 2};
    auto first = submit();
    auto second = submit();
    auto third = submit();
    time().advance(std::chrono::seconds(1));
    ASSERT_TRUE(first->done);
    EXPECT_EQ(test::errorTextOf(first->error), QStringLiteral("Bad state: attempt 1 failed"));
    // Attempt 2 is already running here, so this request falls to attempt 3, which is not in the
    // failing list.
    auto fourth = submit();
    time().advance(std::chrono::seconds(1));
    EXPECT_EQ(test::errorTextOf(second->error), QStringLiteral("Bad state: attempt 2 failed"));
    EXPECT_EQ(test::errorTextOf(third->error), QStringLiteral("Bad state: attempt 2 failed"));
    time().advance(std::chrono::seconds(1));
    EXPECT_EQ(fourth->value, QStringLiteral("file-3"));
}

TEST_F(BackupQueueTest, RequestsForAnotherAccountOrAForcedOverwriteGetTheirOwnAttempt)
{
    auto running = submit();
    auto plain = submit();
    auto forced = submit(std::nullopt, true);
    auto other = submit(QStringLiteral("bo@example.com"));
    auto plainAgain = submit();
    // Four requests wait but only three attempts: both plain ones share, although the forced one
    // and the one for another account came between them.
    EXPECT_EQ(m_queue.waitingAttempts(), 3);
    // Four attempts of one second run one after another, so a single advance of four seconds
    // completes them all.
    time().advance(std::chrono::seconds(4));
    EXPECT_EQ(plain->value, QStringLiteral("file-2"));
    EXPECT_EQ(plainAgain->value, QStringLiteral("file-2"));
    EXPECT_EQ(forced->value, QStringLiteral("file-3"));
    EXPECT_EQ(other->value, QStringLiteral("file-4"));
    ASSERT_EQ(m_requests.size(), 4u);
    // Requests are stored in start order from index 0, so index 2 belongs to file-3 and index 3 to
    // file-4.
    EXPECT_TRUE(m_requests[2].forceOverwrite);
    EXPECT_EQ(m_requests[3].email, QStringLiteral("bo@example.com"));
    Q_UNUSED(running);
}
