#pragma once

#include <functional>

#include <qcoro/qcorotask.h>

namespace pelorin {

// Whether the signed-in account has started and finished the community registration, as the
// fleet shows it to an account without boats, and the fleet's start of a registration. The
// community area, above the boats, connects both at start; a call before that fails with a
// state error.
class CommunityStatusPort {
public:
    struct Status {
        bool completed = false;
        bool started = false;
    };
    using Reader = std::function<QCoro::Task<Status>()>;
    using Starter = std::function<QCoro::Task<>()>;

    static CommunityStatusPort& instance();

    void connect(Reader reader, Starter starter)
    {
        m_reader = std::move(reader);
        m_starter = std::move(starter);
    }
    // Also the reset between tests.
    void disconnect()
    {
        m_reader = nullptr;
        m_starter = nullptr;
    }

    QCoro::Task<Status> status();
    // Records that the signed-in account began the registration; a failed write raises.
    QCoro::Task<> start();

private:
    CommunityStatusPort() = default;
    Reader m_reader;
    Starter m_starter;
};

} // namespace pelorin
