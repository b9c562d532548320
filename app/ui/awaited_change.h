#pragma once

#include "app/ui/screen_guard.h"
#include "app/ui/transient_bar.h"

#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelorin {

// Awaits a change a screen started. True when it finished and the screen still stands; when it
// failed, the screen (if it still stands) shows the error's text and the answer is false.
QCoro::Task<bool> awaitChangeOrShowError(QWidget* screen, QCoro::Task<> change);

// Awaits a read a screen started. Its value when it finished and the screen still stands; when
// it failed, the screen (if it still stands) shows the error's text and the answer is none.
template <typename T>
QCoro::Task<std::optional<T>> awaitReadOrShowError(QWidget* screen, QCoro::Task<T> read)
{
    ScreenGuard guard(screen);
    std::optional<T> value;
    try {
        value = co_await std::move(read);
    } catch (const std::exception& error) {
        if (guard.ok())
            TransientBar::showError(screen, error);
        co_return std::nullopt;
    }
    if (!guard.ok())
        co_return std::nullopt;
    co_return value;
}

} // namespace pelorin
