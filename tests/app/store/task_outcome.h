#pragma once

#include "app/core/errors.h"

#include <QString>
#include <optional>
#include <type_traits>

#include <qcoro/qcorotask.h>

namespace pelorin::test {

// What a started task ended with, for tests that move fake time while it runs.
template <typename T> struct TaskOutcome {
    bool done = false;
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
    std::optional<QString> error; // the text a screen would show

    bool succeeded() const { return done && !error; }
};

template <typename T> QCoro::Task<> captureOutcome(QCoro::Task<T> task, TaskOutcome<T>& outcome)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            outcome.value = true;
        } else {
            outcome.value = co_await std::move(task);
        }
    } catch (const std::exception& error) {
        outcome.error = errorText(error);
    }
    outcome.done = true;
}

// Starts the task at once; the outcome fills in when it ends.
template <typename T> void start(QCoro::Task<T> task, TaskOutcome<T>& outcome)
{
    captureOutcome(std::move(task), outcome);
}

} // namespace pelorin::test
