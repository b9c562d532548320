#pragma once

#include <QPromise>
#include <QThreadPool>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

namespace pelorin {

// Runs work on the global thread pool and resumes the awaiting coroutine on the UI thread with
// its result; an exception thrown by work reaches the awaiting side unchanged. For CPU-bound
// steps (key derivation, the cipher) that would otherwise freeze the screen.
template <typename T> QCoro::Task<T> runOffUiThread(std::function<T()> work)
{
    struct Outcome {
        std::optional<T> value;
        std::exception_ptr error;
    };
    auto outcome = std::make_shared<Outcome>();
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> finished = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([work = std::move(work), outcome, promise] {
        try {
            outcome->value.emplace(work());
        } catch (...) {
            outcome->error = std::current_exception();
        }
        promise->finish();
    });
    co_await std::move(finished);
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    co_return std::move(*outcome->value);
}

} // namespace pelorin
