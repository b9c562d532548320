/*
 * Checks that SerialQueue runs queued coroutines strictly one at a time, and that timers from
 * TimerSource follow the fake clock. Jobs write their start and end to a shared log, collect adds
 * what each caller received, and the tests move time forward by hand, so nothing waits in real
 * time.
 */
#include "app/core/serial_queue.h"
#include "app/core/timer_source.h"
#include "app/core/errors.h"
#include "tests/support/fake_time.h"
#include "tests/support/test_environment.h"

#include <QStringList>

using namespace pelorin;
using namespace std::chrono_literals;

namespace {

class SerialQueueTest : public test::TestEnvironment { };

// The name is taken by value because the coroutine outlives the call that started it; the log is a
// reference and must outlive the job.
QCoro::Task<int> job(QStringList& log, QString name, std::chrono::milliseconds length, bool fail, int value)
{
    log << name + QStringLiteral(" start");
    co_await TimerSource::instance().delay(length);
    log << name + QStringLiteral(" end");
    if (fail)
        throw StateError(name + QStringLiteral(" failed"));
    co_return value;
}

// Starts a queued job and records its outcome.
QCoro::Task<> collect(SerialQueue& queue, QStringList& log, QString name, std::chrono::milliseconds length, bool fail)
{
    try {
        // The lambda may be called long after run, once the earlier jobs are done, so it holds its
        // own copies of name, length and fail.
        const int value = co_await queue.run<int>(
            [&log, name, length, fail] { return job(log, name, length, fail, 7); });
        log << name + QStringLiteral(" -> ") + QString::number(value);
    } catch (const AppError& error) {
        log << name + QStringLiteral(" -> ") + error.text();
    }
}

} // namespace

TEST_F(SerialQueueTest, JobsRunOneAfterAnotherAndAFailureDoesNotBlockTheNext)
{
    SerialQueue queue;
    QStringList log;
    auto a = collect(queue, log, QStringLiteral("a"), 100ms, false);
    auto b = collect(queue, log, QStringLiteral("b"), 50ms, true);
    auto c = collect(queue, log, QStringLiteral("c"), 10ms, false);
    EXPECT_TRUE(queue.busy());
    EXPECT_EQ(log, QStringList{QStringLiteral("a start")});

    // One step per job, since a job's delay starts only when the job before it ends: b's 50 ms
    // begin at 100 and c's 10 ms at 150.
    time().advance(100ms);
    time().advance(50ms);
    time().advance(10ms);

    // Each job starts only after the one before it has ended; every caller gets its own outcome.
    QStringList steps;
    QStringList outcomes;
    for (const QString& line : log)
        (line.contains(QStringLiteral("->")) ? outcomes : steps) << line;
    EXPECT_EQ(steps, (QStringList{"a start", "a end", "b start", "b end", "c start", "c end"}));
    EXPECT_EQ(outcomes, (QStringList{"a -> 7", "b -> Bad state: b failed", "c -> 7"}));
    EXPECT_FALSE(queue.busy());
}

TEST_F(SerialQueueTest, ACancelledDelayNeverFires)
{
    int fired = 0;
    {
        // The returned handle owns the timer. Leaving the scope 1 ms before it is due cancels it.
        auto timer = TimerSource::instance().singleShot(1000ms, [&] { ++fired; });
        time().advance(999ms);
    }
    time().advance(10s);
    EXPECT_EQ(fired, 0);

    auto periodic = TimerSource::instance().periodic(60s, [&] { ++fired; });
    time().advance(180s);
    EXPECT_EQ(fired, 3);
}
