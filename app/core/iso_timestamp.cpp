/*
 * Reads and writes the timestamps of records to the microsecond. Parsing first tries a quick scan
 * of the stored form and falls back to a regular expression; both fill the same IsoFields.
 * tryParse() then folds overflowing fields and the zone offset into a date and a time of day, from
 * which it builds a local or UTC QDateTime. The digits below a millisecond travel beside it until
 * toIsoString() joins them again.
 */
#include "app/core/iso_timestamp.h"

#include "app/core/errors.h"

#include <QRegularExpression>

namespace pelorin {

namespace {

const QRegularExpression& isoTimestampPattern()
{
    // isoMatchedFields() relies on the group numbers: 1 to 3 are the date, 4 to 6 the time, 7 the
    // fraction, 8 the whole zone, 9 its sign, 10 and 11 its hours and minutes. Being static, the
    // pattern is built once.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d)(?:[ T](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?( ?[zZ]| ?([-+])(\d\d)(?::?(\d\d))?)?)?$)"));
    return pattern;
}

int isoCaptureInt(const QRegularExpressionMatch& match, int group)
{
    const QString text = match.captured(group);
    // An optional group that did not take part is empty and counts as 0, so "2025-05-01T10" reads
    // as 10:00:00.
    return text.isEmpty() ? 0 : text.toInt();
}

// The parts of a timestamp text; the offset is east of UTC, in minutes.
struct IsoFields {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    // A view into the text being parsed, so the fields must not outlive that text.
    QStringView fraction;
    bool zoned = false;
    int offsetMinutes = 0;
};

IsoFields isoMatchedFields(const QRegularExpressionMatch& match)
{
    IsoFields fields;
    fields.year = match.captured(1).toInt();
    fields.month = isoCaptureInt(match, 2);
    fields.day = isoCaptureInt(match, 3);
    fields.hour = isoCaptureInt(match, 4);
    fields.minute = isoCaptureInt(match, 5);
    fields.second = isoCaptureInt(match, 6);
    fields.fraction = match.capturedView(7);
    fields.zoned = !match.capturedView(8).isEmpty();
    if (fields.zoned && !match.capturedView(9).isEmpty()) {
        // "+05:30" gives 330 and "-02" gives -120.
        const int minutes = isoCaptureInt(match, 10) * 60 + isoCaptureInt(match, 11);
        fields.offsetMinutes = match.capturedView(9) == QLatin1String("-") ? -minutes : minutes;
    }
    return fields;
}

// The two-digit ASCII number at text[at], or -1.
int isoTwoDigits(QStringView text, qsizetype at)
{
    // The caller makes sure that at + 1 lies inside the text. Comparing with '0' to '9' keeps out
    // the digits of other scripts.
    const char16_t high = text[at].unicode();
    const char16_t low = text[at + 1].unicode();
    if (high < u'0' || high > u'9' || low < u'0' || low > u'9')
        return -1;
    return (high - u'0') * 10 + (low - u'0');
}

// The form the records store, "2025-05-01", "2025-05-01T10:00:00.000" with an optional "Z",
// read without the pattern; nullopt for any other form, which the pattern then reads.
std::optional<IsoFields> isoStoredFields(QStringView text)
{
    const qsizetype size = text.size();
    // The size is tested first because positions up to 9 are read without a further check; the
    // test for 19 below does the same for positions up to 18.
    if (size < 10 || text[4] != u'-' || text[7] != u'-')
        return std::nullopt;
    IsoFields fields;
    const int century = isoTwoDigits(text, 0);
    const int years = isoTwoDigits(text, 2);
    fields.month = isoTwoDigits(text, 5);
    fields.day = isoTwoDigits(text, 8);
    if (century < 0 || years < 0 || fields.month < 0 || fields.day < 0)
        return std::nullopt;
    fields.year = century * 100 + years;
    if (size == 10)
        return fields;
    if (size < 19 || (text[10] != u'T' && text[10] != u' ') || text[13] != u':' || text[16] != u':')
        return std::nullopt;
    fields.hour = isoTwoDigits(text, 11);
    fields.minute = isoTwoDigits(text, 14);
    fields.second = isoTwoDigits(text, 17);
    if (fields.hour < 0 || fields.minute < 0 || fields.second < 0)
        return std::nullopt;
    qsizetype at = 19;
    if (at < size && (text[at] == u'.' || text[at] == u',')) {
        const qsizetype first = ++at;
        while (at < size && text[at] >= u'0' && text[at] <= u'9')
            ++at;
        if (at == first)
            return std::nullopt;
        fields.fraction = text.sliced(first, at - first);
    }
    if (at < size && (text[at] == u'Z' || text[at] == u'z')) {
        fields.zoned = true;
        ++at;
    }
    // Anything left over, such as "+02:00", hands the text to the pattern.
    if (at != size)
        return std::nullopt;
    return fields;
}

QString isoPadded(qint64 value, int width)
{
    return QString::number(value).rightJustified(width, QLatin1Char('0'));
}

} // namespace

// Converting other zones to local time leaves just two cases, which isUtc() and the "Z" of
// toIsoString() rely on. The bound keeps the extra part within the three digits written for it.
IsoTimestamp::IsoTimestamp(const QDateTime& moment, int extraMicroseconds)
    : m_moment(moment.timeSpec() == Qt::UTC || !moment.isValid() ? moment : moment.toLocalTime()),
      m_micros(qBound(0, extraMicroseconds, 999))
{
}

std::optional<IsoTimestamp> IsoTimestamp::tryParse(const QString& text)
{
    std::optional<IsoFields> fields = isoStoredFields(text);
    if (!fields) {
        const QRegularExpressionMatch match = isoTimestampPattern().match(text);
        if (!match.hasMatch())
            return std::nullopt;
        fields = isoMatchedFields(match);
    }
    if (fields->year < 1)
        return std::nullopt; // QDate has no year 0 and the records never hold such years
    int micros = 0;
    // Takes exactly six digits, filling with zeros or cutting: "5" gives 500000 and "1234567"
    // gives 123456.
    for (int i = 0; i < 6; ++i)
        micros = micros * 10 + (i < fields->fraction.size() ? fields->fraction.at(i).digitValue() : 0);

    // Out-of-range fields roll over, so "2025-01-32" reads as 1 February.
    qint64 msOfDay = ((qint64(fields->hour) * 60 + fields->minute) * 60 + fields->second) * 1000 + micros / 1000;
    // The offset is east of UTC, so it is subtracted; without an offset it is 0.
    msOfDay -= qint64(fields->offsetMinutes) * 60000;
    qint64 dayCarry = msOfDay / 86400000;
    msOfDay %= 86400000;
    // Division and remainder round toward zero, so a negative time must borrow a day.
    // "2025-05-01T01:00+02:00" comes to -3600000 ms, which becomes 82800000 with a carry of -1: 30
    // April, 23:00 UTC.
    if (msOfDay < 0) {
        msOfDay += 86400000;
        --dayCarry;
    }
    // Months are added from 1 January, so no month end is clipped before the days follow.
    // "2025-02-30" is 1 February plus 29 days, 2 March, and month 13 is January of the next year.
    const QDate date = QDate(fields->year, 1, 1).addMonths(fields->month - 1).addDays(fields->day - 1 + dayCarry);
    if (!date.isValid())
        return std::nullopt;
    const QTime time = QTime::fromMSecsSinceStartOfDay(int(msOfDay));
    const QDateTime moment = fields->zoned ? QDateTime(date, time, Qt::UTC) : QDateTime(date, time);
    if (!moment.isValid())
        return std::nullopt;
    // Of 123456 microseconds, 123 ms are already in the time of day and 456 go here.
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
    // Years beyond four digits take a sign and six digits, as 12025 gives "+012025", a form the
    // pattern reads back.
    QString text = year >= 0 && year <= 9999
        ? isoPadded(year, 4)
        : (year < 0 ? QStringLiteral("-") : QStringLiteral("+")) + isoPadded(qAbs(year), 6);
    text += QLatin1Char('-') + isoPadded(date.month(), 2) + QLatin1Char('-') + isoPadded(date.day(), 2)
        + QLatin1Char('T') + isoPadded(time.hour(), 2) + QLatin1Char(':') + isoPadded(time.minute(), 2)
        + QLatin1Char(':') + isoPadded(time.second(), 2) + QLatin1Char('.') + isoPadded(time.msec(), 3);
    // Padded because the digits continue the milliseconds: 123 ms and 7 µs give ".123007".
    if (m_micros != 0)
        text += isoPadded(m_micros, 3);
    if (isUtc())
        text += QLatin1Char('Z');
    return text;
}

} // namespace pelorin
