#pragma once

#include "app/equipment_services/planned_service.h"

#include <QDate>
#include <QDateTime>
#include <QString>

namespace pelorin {

// How far a planned service is from being due: by engine hours when it has an hours interval,
// by the calendar otherwise, against a margin of 30 hours or 30 days.
struct ServiceDue {
    enum class State { None, Ok, Soon, Overdue };
    State state = State::None;
    bool inHours = false;
    // Hours or days left; negative once overdue.
    qint64 amount = 0;
};

class ServiceDueRules {
public:
    static constexpr qint64 margin = 30;

    // The month moved on by `months` keeping the day; a day past the month's end carries into
    // the next month (31 January + 1 month is 3 March, 2 March in a leap year).
    static QDate dueDate(const QDate& last, qint64 months);

    // The state of a planned service at the unit's current hours and the given moment.
    // A service with an hours interval is judged by hours alone, so never recorded with hours it
    // has no state. Days count from now to the due date's local midnight, cut toward zero.
    static ServiceDue judge(const PlannedService& service, qint64 currentHours, const QDateTime& now);

    // The badge text of a state; empty for no state.
    static QString badge(const ServiceDue& due, const QString& language);
};

} // namespace pelorin
