/*
 * Converts stored time texts to microseconds since the epoch, and instants back to local dates,
 * without a full date-time parse for common values. micros first tries meterPlainTime, a strict
 * reader of fixed positions, then subtracts the zone offset that dayOffset reports for the day.
 * dayOffset rests on boundaryOffset, which caches the offset at UTC midnights, and remembers the
 * last run of days with one offset. Whatever the short way cannot settle goes to IsoTimestamp or
 * to Qt's local time.
 */
#include "app/equipment_services/meter_history_time.h"

#include "app/core/iso_timestamp.h"

#include <QDateTime>
#include <algorithm>
#include <ctime>

namespace pelorin {

namespace {

constexpr qint64 kMeterMsPerDay = 86400000;
constexpr qint64 kMeterMicrosPerDay = kMeterMsPerDay * 1000;

// Days since 1970-01-01 of a proleptic Gregorian date, as QDate counts them.
qint64 meterDaysFromCivil(qint64 year, int month, int day)
{
    // January and February count with the year before, so a leap day falls at the end of the
    // counted year.
    year -= month <= 2;
    const qint64 era = (year >= 0 ? year : year - 399) / 400;
    const qint64 yearOfEra = year - era * 400;
    // March becomes month 0 and February month 11. 1 March gives 0, and 1 January gives (153 * 10
    // + 2) / 5 = 306.
    const qint64 dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const qint64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era is 400 years, or 146097 days. For 1970-01-01 the year is 1969, the era 4 and the day
    // of era 135080, so 584388 + 135080 - 719468 = 0.
    return era * 146097 + dayOfEra - 719468;
}

// The proleptic Gregorian date of a day counted from 1970-01-01.
QDate meterCivilFromDays(qint64 days)
{
    return QDate::fromJulianDay(days + 2440588);
}

bool meterLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int meterDaysInMonth(int year, int month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && meterLeapYear(year) ? 29 : kDays[month - 1];
}

// A stored time in the records' own form with every field in range, as if it were UTC.
struct MeterPlainTime {
    qint64 wallMicros = 0;
    bool utc = false;
};

// Answers -1 at the first character that is not a digit, which the callers' range checks then
// refuse. The caller must know that the text reaches at + count.
int meterDigits(QByteArrayView text, qsizetype at, int count)
{
    int value = 0;
    for (qsizetype i = at; i < at + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// The stored bytes (UTF-8: every character taken apart here is ASCII).
std::optional<MeterPlainTime> meterPlainTime(QByteArrayView text)
{
    const qsizetype size = text.size();
    // The size test comes first, so the fixed positions read below exist: 10 characters for a
    // date, at least 19 with a time.
    if ((size != 10 && size < 19) || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    const int year = meterDigits(text, 0, 4);
    const int month = meterDigits(text, 5, 2);
    const int day = meterDigits(text, 8, 2);
    // The month's range is tested before meterDaysInMonth, which uses it as an array index.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > meterDaysInMonth(year, month))
        return std::nullopt;
    MeterPlainTime plain;
    const qint64 dayMicros = meterDaysFromCivil(year, month, day) * kMeterMicrosPerDay;
    if (size == 10) {
        plain.wallMicros = dayMicros;
        return plain;
    }
    if ((text[10] != 'T' && text[10] != ' ') || text[13] != ':' || text[16] != ':')
        return std::nullopt;
    const int hour = meterDigits(text, 11, 2);
    const int minute = meterDigits(text, 14, 2);
    const int second = meterDigits(text, 17, 2);
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return std::nullopt;
    qint64 fraction = 0;
    qsizetype at = 19;
    if (at < size && (text[at] == '.' || text[at] == ',')) {
        const qsizetype first = ++at;
        while (at < size && text[at] >= '0' && text[at] <= '9') {
            // Digits after the sixth are skipped, not rounded. Fewer are scaled up below: ".5"
            // gives 5, then 500000 microseconds.
            if (at - first < 6)
                fraction = fraction * 10 + (text[at] - '0');
            ++at;
        }
        if (at == first)
            return std::nullopt;
        for (qsizetype digits = at - first; digits < 6; ++digits)
            fraction *= 10;
    }
    if (at < size && (text[at] == 'Z' || text[at] == 'z')) {
        plain.utc = true;
        ++at;
    }
    // Anything left over, such as "+02:00", refuses the whole text and leaves it to IsoTimestamp.
    if (at != size)
        return std::nullopt;
    plain.wallMicros = dayMicros + ((qint64(hour) * 60 + minute) * 60 + second) * 1000000 + fraction;
    return plain;
}

// Rounds down where C++ division rounds toward zero, so times before 1970 land on the right day:
// -1 ms is day -1, not day 0. The divisor must be positive.
qint64 meterFloorDiv(qint64 value, qint64 by)
{
    const qint64 quotient = value / by;
    return value % by < 0 ? quotient - 1 : quotient;
}

} // namespace

std::optional<qint64> MeterHistoryTime::micros(const SqlValue& stored)
{
    if (stored.isNull())
        return std::nullopt;
    std::optional<QByteArrayView> utf8 = stored.utf8IfHeld();
    QByteArray converted;
    // The view points into converted, which therefore has to live as long as utf8 is used.
    if (!utf8 && stored.isText()) {
        converted = stored.toText().toUtf8();
        utf8 = QByteArrayView(converted);
    }
    if (const std::optional<MeterPlainTime> plain = utf8 ? meterPlainTime(*utf8) : std::nullopt) {
        if (plain->utc)
            return plain->wallMicros;
        // The offset of the wall time's own day gives the instant; it stands when that instant's
        // day and both its neighbours keep that one offset.
        const qint64 wallMs = meterFloorDiv(plain->wallMicros, 1000);
        if (const std::optional<int> guess = dayOffset(meterFloorDiv(wallMs, kMeterMsPerDay))) {
            const qint64 instant = plain->wallMicros - qint64(*guess) * 1000000;
            // The instant may fall on another UTC day than the wall time: 00:30 at offset 7200 is
            // 22:30 of the day before.
            const qint64 day = meterFloorDiv(meterFloorDiv(instant, 1000), kMeterMsPerDay);
            if (dayOffset(day) == guess && dayOffset(day - 1) == guess && dayOffset(day + 1) == guess)
                return instant;
        }
    }
    const std::optional<IsoTimestamp> parsed = IsoTimestamp::tryParse(stored.toText());
    if (!parsed || !parsed->isValid())
        return std::nullopt;
    return parsed->dateTime().toMSecsSinceEpoch() * 1000 + parsed->extraMicroseconds();
}

QDate MeterHistoryTime::localDate(qint64 micros)
{
    const qint64 ms = meterFloorDiv(micros, 1000);
    // The offset is looked up by the instant's UTC day, then added before the day is taken again,
    // so a late evening in UTC can give the next local date.
    if (const std::optional<int> offset = dayOffset(meterFloorDiv(ms, kMeterMsPerDay)))
        return meterCivilFromDays(meterFloorDiv(ms + qint64(*offset) * 1000, kMeterMsPerDay));
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toLocalTime().date();
}

std::optional<int> MeterHistoryTime::dayOffset(qint64 utcDay)
{
    if (m_plainOffset && utcDay >= m_plainFrom && utcDay <= m_plainTo)
        return m_plainOffset;
    const int start = boundaryOffset(utcDay);
    // Different offsets at the two midnights mean a change within this day, so no single offset
    // can be given.
    if (start != boundaryOffset(utcDay + 1))
        return std::nullopt;
    // Days checked one by one and next to each other with one offset make one run of days.
    if (m_plainOffset == start && (utcDay == m_plainTo + 1 || utcDay == m_plainFrom - 1)) {
        // Only a day touching the run may widen it, so the range never covers a day that was not
        // checked.
        m_plainFrom = std::min(m_plainFrom, utcDay);
        m_plainTo = std::max(m_plainTo, utcDay);
    } else {
        m_plainOffset = start;
        m_plainFrom = m_plainTo = utcDay;
    }
    return start;
}

int MeterHistoryTime::boundaryOffset(qint64 utcDay)
{
    auto known = m_boundaries.constFind(utcDay);
    if (known == m_boundaries.cend()) {
        // The C library's own answer, as Qt's local time gets it, without Qt's wrapping.
        const qint64 ms = utcDay * kMeterMsPerDay;
        const std::time_t seconds = std::time_t(ms / 1000);
        std::tm parts{};
        // tm_gmtoff is in seconds east of UTC, the same unit and sign as offsetFromUtc. Qt answers
        // when localtime_r fails.
        const int offset = localtime_r(&seconds, &parts)
            ? int(parts.tm_gmtoff)
            : QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toLocalTime().offsetFromUtc();
        known = m_boundaries.insert(utcDay, offset);
    }
    return *known;
}

} // namespace pelorin
