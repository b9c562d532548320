#pragma once

#include <qcoro/qcorotask.h>

namespace pelorin {

// What start-up needs of the expiry reminders service: its one-time initialisation (time-zone
// data and the local-notification plugin). The service itself lives with the boats.
class ExpiryNotificationInitializer {
public:
    virtual ~ExpiryNotificationInitializer() = default;
    virtual QCoro::Task<> initialize() = 0;
};

} // namespace pelorin
