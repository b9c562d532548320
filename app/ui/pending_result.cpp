/*
 * Stores a one-time value and wakes the coroutine suspended on it, through a queued call where an
 * application object exists and directly otherwise.
 */
#include "app/ui/pending_result.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace pelorin {

bool PendingResult::complete(QVariant value)
{
    if (m_complete)
        return false;
    m_complete = true;
    m_value = std::move(value);
    if (auto waiter = std::exchange(m_waiter, {})) {
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app, [waiter] { waiter.resume(); }, Qt::QueuedConnection);
        else
            waiter.resume();
    }
    return true;
}

QCoro::Task<QVariant> PendingResult::wait(std::shared_ptr<PendingResult> result)
{
    // The by-value shared_ptr lives in the coroutine frame and keeps the result alive until
    // m_value is read.
    co_await Awaiter{*result};
    co_return result->m_value;
}

} // namespace pelorin
