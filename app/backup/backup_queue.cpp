/*
 * Runs backup attempts one at a time with coroutines. submit joins a waiting plan with an equal
 * request or appends a new one, starts drain when none is running and suspends on the plan's
 * shared Outcome. drain takes plans from the front, awaits each attempt and finishes its outcome,
 * which resumes the waiters. A plan leaves m_waiting before its attempt starts, so later requests
 * cannot join it.
 */
#include "app/backup/backup_queue.h"

#include <coroutine>
#include <utility>

namespace pelorin {

// The end of one attempt, which every request it serves waits for.
class BackupQueue::Outcome {
public:
    bool isDone() const { return m_done; }
    void finish(std::optional<QString> fileId, std::exception_ptr error)
    {
        m_done = true;
        m_fileId = std::move(fileId);
        m_error = std::move(error);
        // The member list is emptied first: a resumed coroutine runs at once inside this loop,
        // which therefore walks a list of its own.
        for (auto waiter : std::exchange(m_waiters, {}))
            waiter.resume();
    }
    void addWaiter(std::coroutine_handle<> handle) { m_waiters.push_back(handle); }
    QString take() const
    {
        if (m_error)
            std::rethrow_exception(m_error);
        return m_fileId.value_or(QString());
    }

private:
    bool m_done = false;
    std::optional<QString> m_fileId;
    std::exception_ptr m_error;
    std::vector<std::coroutine_handle<>> m_waiters;
};

struct BackupQueue::OutcomeAwaiter {
    std::shared_ptr<Outcome> outcome;
    bool await_ready() const noexcept { return outcome->isDone(); }
    void await_suspend(std::coroutine_handle<> handle) { outcome->addWaiter(handle); }
    void await_resume() const noexcept { }
};

QCoro::Task<QString> BackupQueue::submit(Request request, Attempt attempt)
{
    std::shared_ptr<Outcome> outcome;
    for (const Planned& planned : m_waiting)
        if (planned.request == request)
            outcome = planned.outcome;
    if (!outcome) {
        outcome = std::make_shared<Outcome>();
        m_waiting.push_back(Planned{std::move(request), std::move(attempt), outcome});
    }
    // The task starts at once, so an attempt that never suspends may be finished when this
    // returns; await_ready then skips the wait.
    if (!m_running)
        drain(m_alive, this);
    // A named awaiter: GCC 12 destroys a braced temporary co_await operand twice.
    OutcomeAwaiter awaiter{outcome};
    co_await awaiter;
    co_return outcome->take();
}

QCoro::Task<> BackupQueue::drain(std::shared_ptr<bool> alive, BackupQueue* queue)
{
    queue->m_running = true;
    while (*alive && !queue->m_waiting.empty()) {
        Planned next = std::move(queue->m_waiting.front());
        queue->m_waiting.erase(queue->m_waiting.begin());
        std::optional<QString> fileId;
        std::exception_ptr error;
        try {
            QCoro::Task<QString> run = next.attempt(next.request);
            fileId = co_await std::move(run);
        } catch (...) {
            error = std::current_exception();
        }
        // Touches only the plan held in this frame. A resumed waiter may destroy the queue, so
        // `alive` is tested again before `queue` is used.
        next.outcome->finish(std::move(fileId), std::move(error));
    }
    if (*alive)
        queue->m_running = false;
}

} // namespace pelorin
