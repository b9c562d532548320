/*
 * Makes timers from QTimer and builds the awaitable pause on top of them. delay() calls the
 * virtual singleShot of its own source, so a pause started on a fake source follows the fake's
 * time. instance() picks the source at each call: the installed one, or else the Qt one.
 */
#include "app/core/timer_source.h"

#include <QTimer>

namespace pelorin {

namespace {

TimerSource*& timerSourceOverride()
{
    static TimerSource* slot = nullptr;
    return slot;
}

class QtTimer final : public Timer {
public:
    QtTimer(std::chrono::milliseconds interval, bool repeat, std::function<void()> fire) : m_timer(new QTimer)
    {
        m_timer->setSingleShot(!repeat);
        m_timer->setTimerType(Qt::PreciseTimer);
        // With the QTimer as context, the connection and the callback it holds last until the
        // deferred deletion, not just until this handle ends.
        QObject::connect(m_timer, &QTimer::timeout, m_timer, [fire = std::move(fire)] { fire(); });
        m_timer->start(interval);
    }
    // The callback may destroy this handle while the QTimer is still emitting, so the QTimer
    // itself goes later.
    ~QtTimer() override
    {
        // Stopped first, as deleteLater acts only when control returns to the event loop and the
        // timer could fire before that.
        m_timer->stop();
        m_timer->deleteLater();
    }
    void cancel() override { m_timer->stop(); }
    bool isActive() const override { return m_timer->isActive(); }

private:
    QTimer* m_timer;
};

struct DelayAwaiter {
    TimerSource& source;
    std::chrono::milliseconds duration;
    std::unique_ptr<Timer> timer;

    // A zero or negative duration goes on at once, without a timer or a turn of the event loop.
    bool await_ready() const noexcept { return duration.count() <= 0; }
    void await_suspend(std::coroutine_handle<> handle)
    {
        // The handle is kept in the awaiter, which lives in the coroutine's frame: destroying the
        // frame destroys the timer, so a dead coroutine is not resumed.
        timer = source.singleShot(duration, [handle] { handle.resume(); });
    }
    void await_resume() noexcept { }
};

} // namespace

std::unique_ptr<Timer> QtTimerSource::singleShot(std::chrono::milliseconds delay, std::function<void()> fire)
{
    return std::make_unique<QtTimer>(delay, false, std::move(fire));
}

std::unique_ptr<Timer> QtTimerSource::periodic(std::chrono::milliseconds interval, std::function<void()> fire)
{
    return std::make_unique<QtTimer>(interval, true, std::move(fire));
}

QCoro::Task<> TimerSource::delay(std::chrono::milliseconds duration)
{
    // A named awaiter: GCC 12 destroys a braced temporary co_await operand twice.
    DelayAwaiter awaiter{*this, duration, nullptr};
    co_await std::move(awaiter);
}

TimerSource& TimerSource::instance()
{
    static QtTimerSource qt;
    TimerSource* fake = timerSourceOverride();
    return fake ? *fake : qt;
}

void TimerSource::setInstanceForTesting(TimerSource* source)
{
    // Affects later instance() calls only; timers already made stay with the source that made
    // them.
    timerSourceOverride() = source;
}

} // namespace pelorin
