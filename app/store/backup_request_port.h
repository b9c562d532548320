#pragma once

#include <functional>

namespace pelorin {

// Where the account database's writes ask for the automatic backup. The backup side connects
// its requester at start; the store never sees what answers. Unconnected, requests are dropped.
class BackupRequestPort {
public:
    using Requester = std::function<void()>;

    static BackupRequestPort& instance();

    void connect(Requester requester) { m_requester = std::move(requester); }
    void disconnect() { m_requester = nullptr; }

    // Returns at once; the requester decides when the backup runs.
    void request() const;

private:
    BackupRequestPort() = default;
    Requester m_requester;
};

} // namespace pelorin
