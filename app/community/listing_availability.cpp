/*
 * Turns a year of day states from a CV into one short line of text and back. fromCv packs the
 * states from the first of the current month, two bits a day, drops the trailing zero bytes and
 * adds the date and version prefix. decode takes the same path backwards, with strict checks on
 * the date and the base64, and also accepts the older list of offsets. Both ends share
 * availabilityWindowEnd and the bit order, so a change to either must be made on both sides.
 */
#include "app/community/listing_availability.h"

#include "app/community/listing_body.h"

#include <QByteArray>

#include <algorithm>

namespace pelorin {

namespace {

// A year's window is at most 366 days: 92 bytes, 124 characters.
constexpr qsizetype kAvailabilityMaxChars = 124;
constexpr qsizetype kAvailabilityMaxBytes = 92;
// The older form can mark offsets 0 to 89.
constexpr int kAvailabilityLegacyDays = 90;
const QString kAvailabilityVersion = QStringLiteral("v2:");

// Gives the two-bit code of a status word; a value that is no text or an unknown word gives 0,
// which leaves the day unmarked.
int availabilityCode(const JsonValue& status)
{
    if (!status.isString())
        return 0;
    const QString word = status.toString();
    for (const AvailabilityStatus known :
         {AvailabilityStatus::Available, AvailabilityStatus::Booked, AvailabilityStatus::Off}) {
        if (word == availabilityStatusWord(known))
            return int(known);
    }
    return 0;
}

// The end is exclusive: the first of the same month a year later. From 2025-03-01 the window has
// 365 days; a decoded text that starts on 2025-03-15 gets 351.
QDate availabilityWindowEnd(QDate firstDay)
{
    return QDate(firstDay.year(), firstDay.month(), 1).addMonths(12);
}

// Exactly four digits, a hyphen, two digits, a hyphen and two digits.
bool availabilityDayShape(QStringView text)
{
    if (text.size() != 10)
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool hyphen = i == 4 || i == 7;
        if (hyphen ? text[i] != QLatin1Char('-') : (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9')))
            return false;
    }
    return true;
}

// The date of a YYYY-MM-DD text. An impossible day gives none rather than rolling over.
std::optional<QDate> availabilityDay(QStringView text)
{
    if (!availabilityDayShape(text))
        return std::nullopt;
    const auto number = [&](qsizetype from, qsizetype count) {
        int value = 0;
        for (qsizetype i = from; i < from + count; ++i)
            value = value * 10 + (text[i].unicode() - '0');
        return value;
    };
    const QDate day(number(0, 4), number(5, 2), number(8, 2));
    return day.isValid() ? std::optional<QDate>(day) : std::nullopt;
}

// Strict base64url with padding: anything that does not encode back to the same text is refused.
std::optional<QByteArray> availabilityBytes(QStringView text)
{
    // 124 characters without padding would still decode to 93 bytes, so the byte limit is tested
    // again after decoding.
    if (text.size() > kAvailabilityMaxChars)
        return std::nullopt;
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return std::nullopt;
    }
    const QByteArray ascii = text.toLatin1();
    const auto decoded = QByteArray::fromBase64Encoding(
        ascii, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    // Encoding again catches loose bits: "AR==" would decode to the byte 1, whose own text is
    // "AQ==", so it is refused.
    if (!decoded || decoded.decoded.toBase64(QByteArray::Base64UrlEncoding) != ascii
        || decoded.decoded.size() > kAvailabilityMaxBytes)
        return std::nullopt;
    return decoded.decoded;
}

} // namespace

QString availabilityStatusWord(AvailabilityStatus status)
{
    switch (status) {
    case AvailabilityStatus::Available:
        return QStringLiteral("available");
    case AvailabilityStatus::Booked:
        return QStringLiteral("booked");
    case AvailabilityStatus::Off:
        return QStringLiteral("off");
    case AvailabilityStatus::None:
        break;
    }
    return {};
}

AvailabilityStatus PublishedCalendar::status(QDate day) const
{
    const qint64 offset = firstDay.daysTo(day);
    return offset >= 0 && offset < qint64(days.size()) ? days[offset] : AvailabilityStatus::None;
}

QString ListingAvailability::fromCv(const JsonValue& cv, QDate today)
{
    const JsonValue* dates = cv.isObject() ? cv.find(QStringLiteral("dates")) : nullptr;
    if (!dates || !dates->isObject())
        return {};
    const QDate first(today.year(), today.month(), 1);
    const qint64 days = first.daysTo(availabilityWindowEnd(first));
    // Rounded up to whole bytes: 365 or 366 days both need 92.
    QByteArray bytes((days + 3) / 4, '\0');
    // Each day of the window is looked up by its YYYY-MM-DD text: a key of another form names
    // none of them.
    for (const auto& [key, status] : dates->members()) {
        const std::optional<QDate> day = availabilityDay(key);
        const qint64 i = day ? first.daysTo(*day) : -1;
        if (i < 0 || i >= days)
            continue;
        // Four days share a byte, the earliest in the lowest bits: day 5 booked sets 2 << 2 = 8 in
        // byte 1. The strict key form gives a day one spelling, so two spellings cannot mix their
        // codes here.
        bytes[i / 4] = char(quint8(bytes[i / 4]) | (availabilityCode(status) << (2 * (i % 4))));
    }
    while (!bytes.isEmpty() && bytes.back() == '\0')
        bytes.chop(1);
    if (bytes.isEmpty())
        return {};
    // With 1 March 2025 available and 2 March booked, the byte is 1 + 8 = 9 and the text
    // "2025-03-01/v2:CQ==".
    return first.toString(Qt::ISODate) + QLatin1Char('/') + kAvailabilityVersion
        + QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding));
}

std::optional<PublishedCalendar> ListingAvailability::decode(const QString& text)
{
    // Exactly two parts: the base64url alphabet has no "/".
    const qsizetype slash = text.indexOf(QLatin1Char('/'));
    if (slash < 0 || text.indexOf(QLatin1Char('/'), slash + 1) >= 0)
        return std::nullopt;
    const QStringView date = QStringView(text).left(slash);
    const QStringView encoded = QStringView(text).mid(slash + 1);
    const std::optional<QDate> day = availabilityDay(date);
    if (!day)
        return std::nullopt;
    const QDate first = *day;

    PublishedCalendar calendar;
    calendar.firstDay = first;
    if (encoded.startsWith(kAvailabilityVersion)) {
        const std::optional<QByteArray> bytes = availabilityBytes(encoded.mid(kAvailabilityVersion.size()));
        if (!bytes)
            return std::nullopt;
        // Bits for days at or after the window's end are ignored.
        const qint64 days = std::min<qint64>(4 * bytes->size(), first.daysTo(availabilityWindowEnd(first)));
        calendar.days.resize(days);
        // The byte 9 gives 9 & 3 = 1, available, then 9 >> 2 = 2, booked. Two bits cannot hold a
        // value outside the enum.
        for (qint64 i = 0; i < days; ++i)
            calendar.days[i] = AvailabilityStatus((quint8(bytes->at(i / 4)) >> (2 * (i % 4))) & 3);
    } else {
        calendar.days.resize(kAvailabilityLegacyDays);
        // Pieces that are no number from 0 to 89 are skipped, and a repeated offset changes
        // nothing.
        for (const QStringView piece : encoded.tokenize(QLatin1Char(','))) {
            bool ok = false;
            const int offset = piece.toInt(&ok);
            if (ok && offset >= 0 && offset < kAvailabilityLegacyDays)
                calendar.days[offset] = AvailabilityStatus::Available;
        }
    }
    // Unmarked days at the end are cut, so calendars that differ just in padding compare equal;
    // "CQ==" fills four days and keeps two.
    while (!calendar.days.empty() && calendar.days.back() == AvailabilityStatus::None)
        calendar.days.pop_back();
    if (calendar.days.empty())
        return std::nullopt;
    return calendar;
}

// A post without the line gives an empty text, which decode refuses for want of a slash.
std::optional<PublishedCalendar> ListingAvailability::publishedCalendar(const JsonValue& post)
{
    return decode(ListingBody::postField(post, ListingBody::kAvailabilityLabel));
}

} // namespace pelorin
