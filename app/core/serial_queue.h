#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include <qcoro/qcorotask.h>

namespace pelorin {

// Runs jobs one after another: each starts when the previous one has ended. A failing job's
// error reaches its own caller and does not block the jobs behind it.
class SerialQueue {
public:
    template <typename T> QCoro::Task<T> run(std::function<QCoro::Task<T>()> job);

    // True while a job runs or waits.
    bool busy() const { return m_pending > 0; }

private:
    class Gate {
    public:
        bool isOpen() const { return m_open; }
        void open();
        void addWaiter(std::coroutine_handle<> handle) { m_waiters.push_back(handle); }

    private:
        bool m_open = false;
        std::vector<std::coroutine_handle<>> m_waiters;
    };

    struct GateAwaiter {
        std::shared_ptr<Gate> gate;
        bool await_ready() const noexcept { return !gate || gate->isOpen(); }
        void await_suspend(std::coroutine_handle<> handle) { gate->addWaiter(handle); }
        void await_resume() const noexcept { }
    };

    // Opens the job's gate however the job ends.
    struct Release {
        SerialQueue* queue;
        std::shared_ptr<Gate> gate;
        ~Release()
        {
            --queue->m_pending;
            gate->open();
        }
    };

    std::shared_ptr<Gate> m_tail;
    int m_pending = 0;
};

template <typename T> QCoro::Task<T> SerialQueue::run(std::function<QCoro::Task<T>()> job)
{
    auto previous = m_tail;
    auto mine = std::make_shared<Gate>();
    m_tail = mine;
    ++m_pending;
    Release release{this, mine};
    // A named awaiter: GCC 12 destroys a braced temporary co_await operand twice.
    GateAwaiter waitForPrevious{previous};
    co_await waitForPrevious;
    co_return co_await job();
}

} // namespace pelorin
