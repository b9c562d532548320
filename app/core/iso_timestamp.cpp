#include "app/core/iso_timestamp.h"

#include "app/core/errors.h"

#include <QRegularExpression>

namespace pelorin {

namespace {

const QRegularExpression& isoTimestampPattern()
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d)(?:[ T](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?( ?[zZ]| ?([-+])(\d\d)(?::?(\d\d))?)?)?$)"));
    return pattern;
}

int isoCaptureInt(const QRegularExpressionMatch& match, int group)
{
    const QString text = match.captured(group);
    return text.isEmpty() ? 0 : text.toInt();
}

QString isoPadded(qint64 value, int width)
{
    return QString::number(value).rightJustified(width, QLatin1Char('0'));
}

} // namespace

IsoTimestamp::IsoTimestamp(const QDateTime& moment, int extraMicroseconds)
    : m_moment(moment.timeSpec() == Qt::UTC || !moment.isValid() ? moment : moment.toLocalTime())
    , m_micros(qBound(0, extraMicroseconds, 999))
{
}

std::optional<IsoTimestamp> IsoTimestamp::tryParse(const QString& text)
{
    const QRegularExpressionMatch match = isoTimestampPattern().match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const int year = match.captured(1).toInt();
    if (year < 1)
        return std::nullopt; // QDate has no year 0 and the records never hold such years
    const int month = isoCaptureInt(match, 2);
    const int day = isoCaptureInt(match, 3);
    const QString fraction = match.captured(7);
    int micros = 0;
    for (int i = 0; i < 6; ++i)
        micros = micros * 10 + (i < fraction.size() ? fraction.at(i).digitValue() : 0);

    // Out-of-range fields roll over, so "2025-01-32" reads as 1 February.
    qint64 msOfDay = ((qint64(isoCaptureInt(match, 4)) * 60 + isoCaptureInt(match, 5)) * 60
                      + isoCaptureInt(match, 6)) * 1000 + micros / 1000;
    const bool zoned = !match.captured(8).isEmpty();
    if (zoned && !match.captured(9).isEmpty()) {
        const qint64 offsetMinutes = qint64(isoCaptureInt(match, 10)) * 60 + isoCaptureInt(match, 11);
        msOfDay -= (match.captured(9) == QLatin1String("-") ? -offsetMinutes : offsetMinutes) * 60000;
    }
    qint64 dayCarry = msOfDay / 86400000;
    msOfDay %= 86400000;
    if (msOfDay < 0) {
        msOfDay += 86400000;
        --dayCarry;
    }
    const QDate date = QDate(year, 1, 1).addMonths(month - 1).addDays(day - 1 + dayCarry);
    if (!date.isValid())
        return std::nullopt;
    const QTime time = QTime::fromMSecsSinceStartOfDay(int(msOfDay));
    const QDateTime moment = zoned ? QDateTime(date, time, Qt::UTC) : QDateTime(date, time);
    if (!moment.isValid())
        return std::nullopt;
    return IsoTimestamp(moment, micros % 1000);
}

IsoTimestamp IsoTimestamp::parse(const QString& text)
{
    if (auto parsed = tryParse(text))
        return *parsed;
    throw FormatError(QStringLiteral("Invalid date format: ") + text);
}

QString IsoTimestamp::toIsoString() const
{
    if (!isValid())
        return {};
    const QDate date = m_moment.date();
    const QTime time = m_moment.time();
    const int year = date.year();
    QString text = year >= 0 && year <= 9999
        ? isoPadded(year, 4)
        : (year < 0 ? QStringLiteral("-") : QStringLiteral("+")) + isoPadded(qAbs(year), 6);
    text += QLatin1Char('-') + isoPadded(date.month(), 2) + QLatin1Char('-') + isoPadded(date.day(), 2)
        + QLatin1Char('T') + isoPadded(time.hour(), 2) + QLatin1Char(':') + isoPadded(time.minute(), 2)
        + QLatin1Char(':') + isoPadded(time.second(), 2) + QLatin1Char('.') + isoPadded(time.msec(), 3);
    if (m_micros != 0)
        text += isoPadded(m_micros, 3);
    if (isUtc())
        text += QLatin1Char('Z');
    return text;
}

} // namespace pelorin
