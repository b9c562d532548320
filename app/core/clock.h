#pragma once

#include "app/core/app_api.h"

#include <QDateTime>

namespace pelorin {

// The one source of "now". Tests install a fake through setInstanceForTesting.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0; // local time
    QDateTime nowUtc() const { return now().toUTC(); }

    PELORIN_APP_API static Clock& instance();
    // Pass nullptr to go back to the system clock. The caller keeps ownership.
    static void setInstanceForTesting(Clock* clock);
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

} // namespace pelorin
