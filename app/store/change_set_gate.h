#pragma once

#include <coroutine>
#include <vector>

#include <qcoro/qcorotask.h>

namespace pelorin {

// Holds a shared boat's reads back while a change set of its projection is open, so that no
// screen shows rows that may still roll back. Take the hold before the change set's
// transaction begins and let it go after that transaction has ended: waiting reads resume
// then. Work inside the change set reads through its executor and never waits here. The gate
// outlives every read waiting on it.
class ChangeSetGate {
public:
    class [[nodiscard]] Hold {
    public:
        explicit Hold(ChangeSetGate& gate);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        ChangeSetGate& m_gate;
    };

    ChangeSetGate() = default;
    ChangeSetGate(const ChangeSetGate&) = delete;
    ChangeSetGate& operator=(const ChangeSetGate&) = delete;

    Hold hold() { return Hold(*this); }
    bool held() const { return m_holds > 0; }
    // Completes once no hold is live; at once when none is.
    QCoro::Task<> settled();

private:
    struct Waiter {
        ChangeSetGate* gate;
        bool await_ready() const noexcept { return !gate->held(); }
        void await_suspend(std::coroutine_handle<> handle) { gate->m_waiters.push_back(handle); }
        void await_resume() const noexcept { }
    };

    void release();

    int m_holds = 0;
    std::vector<std::coroutine_handle<>> m_waiters;
};

} // namespace pelorin
