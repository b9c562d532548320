#pragma once

#include "app/core/errors.h"
#include "app/core/timer_source.h"

#include <QString>
#include <chrono>
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

#include <qcoro/qcorotask.h>

namespace pelorin {

namespace service_time_limit_detail {

template <typename T> struct Race {
    std::optional<T> value;
    std::exception_ptr error;
    bool settled = false;
    bool timedOut = false;
    std::coroutine_handle<> waiter;

    void wake()
    {
        if (auto handle = std::exchange(waiter, {}))
            handle.resume();
    }
};

template <typename T> struct RaceAwaiter {
    std::shared_ptr<Race<T>> race;
    bool await_ready() const noexcept { return race->settled || race->timedOut; }
    void await_suspend(std::coroutine_handle<> handle) { race->waiter = handle; }
    void await_resume() const noexcept { }
};

// Runs on after a time-out so that the late result has somewhere to land and is dropped there.
template <typename T> QCoro::Task<> settleRace(QCoro::Task<T> task, std::shared_ptr<Race<T>> race)
{
    try {
        race->value.emplace(co_await std::move(task));
    } catch (...) {
        race->error = std::current_exception();
    }
    race->settled = true;
    if (!race->timedOut)
        race->wake();
}

} // namespace service_time_limit_detail

// The task's result, or TimeoutError when it has not ended within limit on the TimerSource.
// The task cannot be cancelled: it goes on and a late result is ignored. `what` names the
// operation for the message.
template <typename T>
QCoro::Task<T> withinServiceTimeLimit(QCoro::Task<T> task, std::chrono::seconds limit, QString what)
{
    using namespace service_time_limit_detail;
    auto race = std::make_shared<Race<T>>();
    settleRace(std::move(task), race);
    std::unique_ptr<Timer> deadline;
    if (!race->settled) {
        deadline = TimerSource::instance().singleShot(limit, [race] {
            if (race->settled)
                return;
            race->timedOut = true;
            race->wake();
        });
    }
    RaceAwaiter<T> awaiter{race};
    co_await awaiter;
    deadline.reset();
    if (!race->settled) {
        const qint64 seconds = limit.count();
        throw TimeoutError(QStringLiteral("%1 did not answer within %2 seconds.").arg(what).arg(seconds),
                           QStringLiteral("%1: καμία απάντηση μέσα σε %2 δευτερόλεπτα.").arg(what).arg(seconds));
    }
    if (race->error)
        std::rethrow_exception(race->error);
    co_return std::move(*race->value);
}

} // namespace pelorin
