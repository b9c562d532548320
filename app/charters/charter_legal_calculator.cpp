/*
 * Turns charters into whole contract hours, and an hour total into legal days. For each charter
 * the clock period is tried first, and the stored day and hour columns are read only when that
 * period cannot be formed. Fractions of an hour are dropped charter by charter before adding,
 * while the rounding to days works on whatever total the caller passes in. Bad stored numbers and
 * overflow end in an exception, not in a partial total.
 */
#include "app/charters/charter_legal_calculator.h"

#include "app/core/errors.h"
#include "app/finance/finance_support.h"

#include <QRegularExpression>
#include <cmath>

namespace pelorin {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (year 0 included), for dates already
// checked to exist.
qint64 clcDaysFromCivil(qint64 year, unsigned month, unsigned day)
{
    // January and February count as the last months of the year before, which puts the leap day at
    // the very end of the counted year.
    year -= month <= 2;
    // Division truncates toward zero, so negative years are shifted first to round down: year -1
    // gives -400 / 400, era -1, and not 0.
    const qint64 era = (year >= 0 ? year : year - 399) / 400;
    const unsigned yearOfEra = unsigned(year - era * 400);
    // March becomes month 0 and February month 11. 1970-01-01 is month 10 of 1969 and gives day
    // 306; with era 4 and year 369 of it the sum is 584388 + 135080 - 719468, which is 0.
    const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + qint64(dayOfEra) - 719468;
}

// The month must be 1 to 12, as it indexes the table; clcInstant tests that before it calls.
unsigned clcDaysInMonth(qint64 year, unsigned month)
{
    static const unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// One end of the clock period as seconds since 1970 in UTC; none unless both texts are
// well formed and the date exists (2023-02-29 is refused, not carried into March).
std::optional<qint64> clcInstant(const Row& charter, const QString& prefix)
{
    const SqlValue dateValue = charter.value(prefix + QStringLiteral("_date"));
    const SqlValue timeValue = charter.value(prefix + QStringLiteral("_time"));
    // A missing or non-text cell means no clock period, not an error, so the caller can still fall
    // back on the stored duration.
    if (!dateValue.isText() || !timeValue.isText())
        return std::nullopt;
    static const QRegularExpression datePattern(QStringLiteral("^([0-9]{4})-([0-9]{2})-([0-9]{2})$"));
    static const QRegularExpression timePattern(QStringLiteral("^([01][0-9]|2[0-3]):([0-5][0-9])$"));
    const QRegularExpressionMatch date = datePattern.match(dateValue.toText());
    const QRegularExpressionMatch time = timePattern.match(timeValue.toText());
    if (!date.hasMatch() || !time.hasMatch())
        return std::nullopt;
    const qint64 year = date.captured(1).toLongLong();
    const unsigned month = date.captured(2).toUInt();
    const unsigned day = date.captured(3).toUInt();
    if (month < 1 || month > 12 || day < 1 || day > clcDaysInMonth(year, month))
        return std::nullopt;
    // No time zone enters here, so every day has exactly 86400 seconds.
    return clcDaysFromCivil(year, month, day) * 86400 + time.captured(1).toLongLong() * 3600
        + time.captured(2).toLongLong() * 60;
}

// A stored duration column: 0 when absent, else a finite number.
double clcStoredNumber(const Row& charter, const QString& column)
{
    // Only an absent value counts as 0. Text, infinity or NaN throws, naming the column.
    const SqlValue value = charter.value(column);
    if (value.isNull())
        return 0;
    if (!value.isNumber() || !std::isfinite(value.toReal()))
        throw FormatError(QStringLiteral("Invalid charter duration: ") + column);
    return value.toReal();
}

} // namespace

std::optional<std::chrono::seconds> charterClockDuration(const Row& charter)
{
    const std::optional<qint64> start = clcInstant(charter, QStringLiteral("start"));
    const std::optional<qint64> end = clcInstant(charter, QStringLiteral("end"));
    // Equal ends count as no period too, which sends legalCharterHours to the stored columns
    // instead of giving 0 hours.
    if (!start || !end || *end <= *start)
        return std::nullopt;
    return std::chrono::seconds(*end - *start);
}

qint64 legalCharterHours(const Rows& charters)
{
    qint64 total = 0;
    for (const Row& charter : charters) {
        qint64 hours = 0;
        if (const std::optional<std::chrono::seconds> period = charterClockDuration(charter)) {
            // Drops the part hour: noon on 4 May to 09:30 on 11 May is 165.5 hours and counts as
            // 165.
            hours = std::chrono::duration_cast<std::chrono::hours>(*period).count();
        } else {
            const double days = clcStoredNumber(charter, QStringLiteral("charter_days"));
            const double extra = clcStoredNumber(charter, QStringLiteral("charter_hours"));
            if (days < 0 || extra < 0)
                throw StateError(QStringLiteral("Negative charter duration"));
            // Days may be fractional: 1.5 days and 2.7 hours make 38.7, counted as 38. A product
            // too large for a double becomes infinity, which the next test also catches.
            const double counted = std::floor(days * 24 + extra);
            // 2^63 and above has no integer of our width.
            if (counted >= 9223372036854775808.0)
                throw FormatError(QStringLiteral("Invalid charter duration: charter_days"));
            hours = qint64(counted);
        }
        if (__builtin_add_overflow(total, hours, &total))
            throw FormatError(QStringLiteral("Invalid charter duration: charter_days"));
    }
    return total;
}

// The remainder decides: 35 hours leave 11 and give 1 day, 36 leave 12 and give 2. With fewer than
// 12 hours in all the result is 0.
qint64 legalCharterDays(qint64 hours)
{
    if (hours < 0)
        throw FinanceSupport::namedArgumentError(QStringLiteral("hours"), SqlValue(hours),
                                                 QStringLiteral("Must not be negative"));
    // floor(hours / 24 + 0.5) without a real number, so no total is too large for it.
    return hours / 24 + (hours % 24 >= 12 ? 1 : 0);
}

} // namespace pelorin
