#pragma once

#include "app/core/failure_text.h"
#include "app/ui/screen_guard.h"
#include "app/ui/transient_bar.h"

#include <QWidget>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelorin {

// Awaits a change a screen started. True when it finished and the screen still stands; when it
// failed, the screen (if it still stands) shows the error's text and the answer is false.
QCoro::Task<bool> awaitChangeOrShowError(QWidget* screen, QCoro::Task<> change);

// Awaits a read a screen started. Its value when it finished and the screen still stands; when
// it failed, the screen (if it still stands) shows the error's text and the answer is none.
template <typename T> QCoro::Task<std::optional<T>> awaitReadOrShowError(QWidget* screen, QCoro::Task<T> read)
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

// Awaits a call a page made while it shows itself busy, for pages that show a failure in the
// page itself. When the call failed, failed gets its text; when it succeeded, the page loads
// again through reload. Neither runs once the page is gone.
template <typename T>
QCoro::Task<> awaitCallThenReload(QWidget* page, QCoro::Task<T> call, std::function<void(const QString&)> failed,
                                  std::function<QCoro::Task<>()> reload)
{
    ScreenGuard guard(page);
    QCoro::Task<std::optional<QString>> running = failureText(std::move(call));
    const std::optional<QString> failure = co_await std::move(running);
    if (!guard.ok())
        co_return;
    if (failure) {
        failed(*failure);
        co_return;
    }
    QCoro::Task<> reloading = reload();
    co_await std::move(reloading);
}

} // namespace pelorin
