/*
 * Marks a job's gate open, then resumes its waiters from a moved-out list.
 */
#include "app/core/serial_queue.h"

namespace pelorin {

void SerialQueue::Gate::open()
{
    m_open = true;
    auto waiters = std::move(m_waiters);
    for (auto handle : waiters)
        handle.resume();
}

} // namespace pelorin
