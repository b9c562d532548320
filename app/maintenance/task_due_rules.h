#pragma once

#include "app/core/iso_timestamp.h"
#include "app/core/row.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace pelorin {

// When a task is next due and how urgent it is, judged against one clock reading.
struct TaskDue {
    std::optional<IsoTimestamp> nextDue;
    std::optional<qint64> daysLeft;
    QString status; // "ok", "soon", "overdue" or "never"
};

// The one definition of a task's due state.
class TaskDueRules {
public:
    // The checks that only make sense while the boat is out.
    static bool isOutingCheck(const QString& taskKey);

    // Whether an outing check is listed: never while the boat is in; the engine oil check needs
    // an engine (none configured counts as one), the generator oil check a generator (none
    // configured counts as none).
    static bool outingCheckListed(const QString& taskKey, bool boatOut, const std::optional<Row>& config);

    // Days between completions: 1, 7, 30 or 365 by frequency, 30 for any other category.
    static int periodDays(const QString& category);

    // Due a whole number of 24-hour periods after the last completion, keeping its time of day;
    // days left truncate toward zero. No completion, or one that does not parse: "never".
    static TaskDue ordinary(const QString& category, const std::optional<QString>& lastCompletedAt,
                            const QDateTime& now);

    // A daily outing check is due at every local midnight: done today it is "ok" until tomorrow,
    // otherwise "soon" since the start of today.
    static TaskDue sameDay(const std::optional<QString>& lastCompletedAt, const QDateTime& now);

    // The task row with `last_completed_at`, `next_due`, `days_left` and `status` added; an
    // outing check of category "daily" follows the same-day rule, every other task the ordinary
    // one. A missing category counts as "other".
    static Row withStatus(Row task, const std::optional<QString>& lastCompletedAt, bool outingCheck,
                          const QDateTime& now);
};

} // namespace pelorin
