#pragma once

#include <functional>

#include <qcoro/qcorotask.h>

namespace pelorin {

// Whether the signed-in account has started and finished the community registration, as the
// fleet shows it to an account without boats. The community area, above the boats, connects
// its reader at start; a read asked for before that fails with a state error.
class CommunityStatusPort {
public:
    struct Status {
        bool completed = false;
        bool started = false;
    };
    using Reader = std::function<QCoro::Task<Status>()>;

    static CommunityStatusPort& instance();

    void connect(Reader reader) { m_reader = std::move(reader); }
    // Also the reset between tests.
    void disconnect() { m_reader = nullptr; }

    QCoro::Task<Status> status();

private:
    CommunityStatusPort() = default;
    Reader m_reader;
};

} // namespace pelorin
