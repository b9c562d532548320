#pragma once

#include "app/core/errors.h"

#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelorin {

// Awaits work to its end and answers the text of its failure (errorText), or none when it
// succeeded: for screens that show a failure in their page instead of passing it on.
template <typename T> QCoro::Task<std::optional<QString>> failureText(QCoro::Task<T> work)
{
    try {
        co_await std::move(work);
    } catch (const std::exception& error) {
        co_return errorText(error);
    }
    co_return std::nullopt;
}

} // namespace pelorin
