#pragma once

#include <QStringList>
#include <functional>

#include <qcoro/qcorotask.h>

namespace pelorin {

// Where the bells get their count. The notification centre's area connects its counter at
// start, with the names of the change notices after which the count may be another (an
// invitation answered on any page); the bell never sees what answers. Unconnected, a count
// fails with a state error.
class NotificationBadgePort {
public:
    using Counter = std::function<QCoro::Task<int>()>;

    static NotificationBadgePort& instance();

    void connect(Counter counter, QStringList notices)
    {
        m_counter = std::move(counter);
        m_notices = std::move(notices);
    }
    // Whether a change notice of these tables may change the count.
    bool concerns(const QStringList& tables) const;

    // Asks the server as whoever is signed in; the caller checks that the account stayed.
    QCoro::Task<int> count() const;

private:
    NotificationBadgePort() = default;
    Counter m_counter;
    QStringList m_notices;
};

} // namespace pelorin
