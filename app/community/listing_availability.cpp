#include "app/community/listing_availability.h"

#include "app/community/listing_body.h"

#include <QByteArray>

#include <array>

namespace pelorin {

namespace {

// A year's window is at most 366 days: 92 bytes, 124 characters.
constexpr qsizetype kAvailabilityMaxChars = 124;
constexpr qsizetype kAvailabilityMaxBytes = 92;
constexpr int kAvailabilityLegacyDays = 90;
const QString kAvailabilityVersion = QStringLiteral("v2:");

int availabilityCode(const JsonValue& dates, const QString& day)
{
    const JsonValue* status = dates.find(day);
    if (!status || !status->isString())
        return 0;
    const QString word = status->toString();
    for (AvailabilityStatus known : {AvailabilityStatus::Available, AvailabilityStatus::Booked, AvailabilityStatus::Off}) {
        if (word == availabilityStatusWord(known))
            return int(known);
    }
    return 0;
}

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

// Strict base64url with padding: anything that does not encode back to the same text is refused.
std::optional<QByteArray> availabilityBytes(QStringView text)
{
    if (text.size() > kAvailabilityMaxChars)
        return std::nullopt;
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return std::nullopt;
    }
    const QByteArray ascii = text.toLatin1();
    const auto decoded = QByteArray::fromBase64Encoding(ascii, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.toBase64(QByteArray::Base64UrlEncoding) != ascii || decoded.decoded.size() > kAvailabilityMaxBytes)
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
    }
    return {};
}

QString ListingAvailability::fromCv(const JsonValue& cv, QDate today)
{
    const JsonValue* dates = cv.isObject() ? cv.find(QStringLiteral("dates")) : nullptr;
    if (!dates || !dates->isObject())
        return {};
    const QDate first(today.year(), today.month(), 1);
    const qint64 days = first.daysTo(availabilityWindowEnd(first));
    QByteArray bytes((days + 3) / 4, '\0');
    for (qint64 i = 0; i < days; ++i) {
        const int code = availabilityCode(*dates, first.addDays(i).toString(Qt::ISODate));
        bytes[i / 4] = char(quint8(bytes[i / 4]) | (code << (2 * (i % 4))));
    }
    while (!bytes.isEmpty() && bytes.back() == '\0')
        bytes.chop(1);
    if (bytes.isEmpty())
        return {};
    return first.toString(Qt::ISODate) + QLatin1Char('/') + kAvailabilityVersion
         + QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding));
}

std::optional<PublishedCalendar> ListingAvailability::decode(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('/'));
    if (parts.size() != 2)
        return std::nullopt;
    if (!availabilityDayShape(parts[0]))
        return std::nullopt;
    // An impossible day gives no calendar rather than rolling over into the next month.
    const QDate first(parts[0].left(4).toInt(), parts[0].mid(5, 2).toInt(), parts[0].mid(8, 2).toInt());
    if (!first.isValid())
        return std::nullopt;

    PublishedCalendar calendar;
    calendar.firstDay = first;
    if (parts[1].startsWith(kAvailabilityVersion)) {
        const std::optional<QByteArray> bytes = availabilityBytes(QStringView(parts[1]).mid(kAvailabilityVersion.size()));
        if (!bytes)
            return std::nullopt;
        const QDate end = availabilityWindowEnd(first);
        calendar.days.reserve(4 * bytes->size());
        for (qint64 i = 0; i < 4 * bytes->size(); ++i) {
            const QDate day = first.addDays(i);
            if (day >= end)
                break;
            const int code = (quint8(bytes->at(i / 4)) >> (2 * (i % 4))) & 3;
            if (code != 0)
                calendar.days.emplace_back(day, AvailabilityStatus(code));
        }
    } else {
        std::array<bool, kAvailabilityLegacyDays> listed{};
        for (const QString& piece : parts[1].split(QLatin1Char(','))) {
            bool ok = false;
            const int offset = piece.toInt(&ok);
            if (ok && offset >= 0 && offset < kAvailabilityLegacyDays)
                listed[offset] = true;
        }
        for (int offset = 0; offset < kAvailabilityLegacyDays; ++offset) {
            if (listed[offset])
                calendar.days.emplace_back(first.addDays(offset), AvailabilityStatus::Available);
        }
    }
    if (calendar.days.empty())
        return std::nullopt;
    return calendar;
}

std::optional<PublishedCalendar> ListingAvailability::publishedCalendar(const JsonValue& post)
{
    return decode(ListingBody::postField(post, ListingBody::kAvailabilityLabel));
}

} // namespace pelorin
