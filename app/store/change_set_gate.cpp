#include "app/store/change_set_gate.h"

#include <utility>

namespace pelorin {

ChangeSetGate::Hold::Hold(ChangeSetGate& gate) : m_gate(gate)
{
    ++m_gate.m_holds;
}

ChangeSetGate::Hold::~Hold()
{
    m_gate.release();
}

void ChangeSetGate::release()
{
    if (--m_holds > 0)
        return;
    // A resumed read may start work that holds the gate again; the rest then wait once more.
    const std::vector<std::coroutine_handle<>> waiting = std::exchange(m_waiters, {});
    for (std::coroutine_handle<> handle : waiting)
        handle.resume();
}

QCoro::Task<> ChangeSetGate::settled()
{
    while (held()) {
        // A named awaiter: GCC 12 destroys a braced temporary co_await operand twice.
        Waiter waiter{this};
        co_await waiter;
    }
}

} // namespace pelorin
