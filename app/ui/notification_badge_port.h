#pragma once

#include <functional>

#include <qcoro/qcorotask.h>

namespace pelorin {

// Where the bells get their count. The notification centre's area connects its counter at
// start; the bell never sees what answers. Unconnected, a count fails with a state error.
class NotificationBadgePort {
public:
    using Counter = std::function<QCoro::Task<int>()>;

    static NotificationBadgePort& instance();

    void connect(Counter counter) { m_counter = std::move(counter); }

    // Asks the server as whoever is signed in; the caller checks that the account stayed.
    QCoro::Task<int> count() const;

private:
    NotificationBadgePort() = default;
    Counter m_counter;
};

} // namespace pelorin
