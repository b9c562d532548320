#pragma once

#include <functional>

#include <qcoro/qcorotask.h>

namespace pelorin {

// Where the account database's writes ask for the automatic backup. The backup side connects
// its requester and its awaiter at start; the store never sees what answers. Unconnected,
// requests are dropped and an awaited backup fails.
class BackupRequestPort {
public:
    using Requester = std::function<void()>;
    // Runs the verified backup now and ends when it is on the drive; throws what failed it.
    using Awaiter = std::function<QCoro::Task<>()>;

    static BackupRequestPort& instance();

    void connect(Requester requester) { m_requester = std::move(requester); }
    void connectAwaiter(Awaiter awaiter) { m_awaiter = std::move(awaiter); }
    void disconnect()
    {
        m_requester = nullptr;
        m_awaiter = nullptr;
    }

    // Returns at once; the requester decides when the backup runs.
    void request() const;
    // StateError when no awaiter is connected.
    QCoro::Task<> awaitBackup() const;

private:
    BackupRequestPort() = default;
    Requester m_requester;
    Awaiter m_awaiter;
};

} // namespace pelorin
