/*
 * Awaits a change for a screen; the ScreenGuard made before the wait tells afterwards whether the
 * screen may still be used to show an error.
 */
#include "app/ui/awaited_change.h"

#include "app/ui/screen_guard.h"
#include "app/ui/transient_bar.h"

#include <QWidget>

namespace pelorin {

QCoro::Task<bool> awaitChangeOrShowError(QWidget* screen, QCoro::Task<> change)
{
    ScreenGuard guard(screen);
    try {
        co_await std::move(change);
    } catch (const std::exception& error) {
        if (guard.ok())
            TransientBar::showError(screen, error);
        co_return false;
    }
    co_return guard.ok();
}

} // namespace pelorin
