#pragma once

#include "app/core/sql_value.h"

#include <QDate>
#include <QHash>
#include <optional>

namespace pelorin {

// Readings' stored times as instants and local date-times, as IsoTimestamp reads them, with the
// zone asked once per day boundary. Where the offset is the same at a UTC day's start and at the
// next day's start, it holds for the whole day; a local time converts by that offset only when
// the day before and the day after hold it too, so no change of offset is near. Everything
// else (days with a change, texts other than a plain in-range "yyyy-MM-dd[THH:mm:ss[.f…][Z]]")
// takes IsoTimestamp's own way. One instance serves one read, so a change of zone is seen by
// the next read.
class MeterHistoryTime {
public:
    // Microseconds since the epoch of a stored time; none when it is NULL or does not parse.
    std::optional<qint64> micros(const SqlValue& stored);
    // The local date of an instant.
    QDate localDate(qint64 micros);

private:
    // Seconds east of UTC over the whole UTC day (days since the epoch), none when it changes.
    std::optional<int> dayOffset(qint64 utcDay);
    int boundaryOffset(qint64 utcDay);

    QHash<qint64, int> m_boundaries; // offset at each UTC midnight asked for
    // The last run of days found to keep one offset: a list's readings mostly follow one
    // another day by day.
    std::optional<int> m_plainOffset;
    qint64 m_plainFrom = 0;
    qint64 m_plainTo = 0;
};

} // namespace pelorin
