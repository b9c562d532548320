#pragma once

#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

namespace pelorin {

// The process-wide chain of drive backups. Attempts run one after another; a failed attempt
// never stops the next. Requests that are still waiting for their turn, with the same
// arguments, share one attempt and all receive its outcome; a request made while an attempt
// runs waits for the next one.
class BackupQueue {
public:
    // What makes two requests the same attempt.
    struct Request {
        std::optional<QString> email;
        bool forceOverwrite = false;
        bool operator==(const Request&) const = default;
    };
    using Attempt = std::function<QCoro::Task<QString>(Request)>;

    BackupQueue() = default;
    BackupQueue(const BackupQueue&) = delete;
    BackupQueue& operator=(const BackupQueue&) = delete;

    // Waits for the attempt that serves this request and answers its outcome.
    QCoro::Task<QString> submit(Request request, Attempt attempt);

    bool isRunning() const { return m_running; }
    int waitingAttempts() const { return int(m_waiting.size()); }

private:
    class Outcome;
    struct OutcomeAwaiter;
    struct Planned {
        Request request;
        Attempt attempt;
        std::shared_ptr<Outcome> outcome;
    };
    static QCoro::Task<> drain(std::shared_ptr<bool> alive, BackupQueue* queue);

    std::vector<Planned> m_waiting;
    bool m_running = false;
    // Cleared when the queue goes away, so a draining loop stops touching it.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

public:
    ~BackupQueue() { *m_alive = false; }
};

} // namespace pelorin
