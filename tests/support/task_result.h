/*
 * Turns an asynchronous QCoro task into a blocking call for tests: a settle coroutine awaits the
 * task and stores its value or exception in the caller's locals, while taskResult runs the event
 * loop until done is set.
 */
#pragma once

#include "tests/support/test_environment.h"

#include <exception>
#include <optional>
#include <type_traits>

#include <qcoro/qcorotask.h>

namespace pelorin::test {

namespace detail {

template <typename T>
QCoro::Task<> settle(QCoro::Task<T> task, std::optional<T>& value, std::exception_ptr& error, bool& done)
{
    try {
        value.emplace(co_await std::move(task));
    } catch (...) {
        error = std::current_exception();
    }
    // Set last, once the value or the error is stored, so a caller that sees it finds the outcome
    // complete.
    done = true;
}

inline QCoro::Task<> settle(QCoro::Task<> task, std::exception_ptr& error, bool& done)
{
    try {
        co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
}

} // namespace detail

// The result of a task, or its error rethrown (QCoro::waitFor would wait forever on an error).
template <typename T> T taskResult(QCoro::Task<T> task)
{
    std::exception_ptr error;
    bool done = false;
    if constexpr (std::is_void_v<T>) {
        detail::settle(std::move(task), error, done);
        if (!waitUntil([&] { return done; }))
            throw std::runtime_error("task did not finish");
        if (error)
            std::rethrow_exception(error);
    } else {
        std::optional<T> value;
        detail::settle(std::move(task), value, error, done);
        if (!waitUntil([&] { return done; }))
            throw std::runtime_error("task did not finish");
        // The error is looked at first: after a throw the optional is still empty and must not be
        // dereferenced.
        if (error)
            std::rethrow_exception(error);
        return std::move(*value);
    }
}

} // namespace pelorin::test
