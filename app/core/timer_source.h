#pragma once

#include <chrono>
#include <coroutine>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

namespace pelorin {

// A running timer; destroying it or calling cancel() stops it.
class Timer {
public:
    virtual ~Timer() = default;
    virtual void cancel() = 0;
    virtual bool isActive() const = 0;
};

// The one source of delays, debounces, retries and periodic refreshes. Tests install a fake
// that moves time instead of sleeping.
class TimerSource {
public:
    virtual ~TimerSource() = default;
    virtual std::unique_ptr<Timer> singleShot(std::chrono::milliseconds delay, std::function<void()> fire) = 0;
    virtual std::unique_ptr<Timer> periodic(std::chrono::milliseconds interval, std::function<void()> fire) = 0;

    // Awaitable pause; destroying the awaiting coroutine cancels the timer.
    QCoro::Task<> delay(std::chrono::milliseconds duration);

    static TimerSource& instance();
    // Pass nullptr to go back to Qt timers. The caller keeps ownership.
    static void setInstanceForTesting(TimerSource* source);
};

// Qt event-loop timers.
class QtTimerSource final : public TimerSource {
public:
    std::unique_ptr<Timer> singleShot(std::chrono::milliseconds delay, std::function<void()> fire) override;
    std::unique_ptr<Timer> periodic(std::chrono::milliseconds interval, std::function<void()> fire) override;
};

} // namespace pelorin
