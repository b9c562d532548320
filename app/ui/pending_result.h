#pragma once

#include <QVariant>
#include <coroutine>
#include <memory>

#include <qcoro/qcorotask.h>

namespace pelorin {

// The one value a page or an overlay ends with, handed to the coroutine that waits for it.
// The first completion wins. The waiting coroutine resumes from the event loop, never inside
// the call that completed it, so a page that pops itself from a click handler finishes that
// handler before its opener's code runs on.
class PendingResult {
public:
    // Returns false when a value was already given.
    bool complete(QVariant value);
    bool isComplete() const { return m_complete; }

    // Waits for the value; a result that is already complete is returned at once.
    static QCoro::Task<QVariant> wait(std::shared_ptr<PendingResult> result);

private:
    struct Awaiter {
        PendingResult& result;
        bool await_ready() const noexcept { return result.m_complete; }
        void await_suspend(std::coroutine_handle<> handle) { result.m_waiter = handle; }
        void await_resume() const noexcept { }
    };

    bool m_complete = false;
    QVariant m_value;
    std::coroutine_handle<> m_waiter;
};

} // namespace pelorin
