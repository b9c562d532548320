/*
 * Checks how marked days travel as one line of text and back. fromCv() turns a CV's dates map into
 * a window start, v2: and a Base64 payload; decode() turns such a line, or the older list of day
 * numbers, into a calendar, or into nothing when it is malformed; publishedCalendar() first finds
 * the line in a post's body. The payload holds two bits per day, four days to a byte with the
 * earliest in the lowest bits: 01 available, 10 booked, 11 off, 00 unmarked. The window runs for a
 * year from the first of today's month.
 */
#include "app/community/listing_availability.h"
#include "app/community/listing_body.h"
#include "tests/app/community/listing_test_printers.h"
#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

using namespace pelorin;

namespace {

constexpr auto kDayAvailable = AvailabilityStatus::Available;
constexpr auto kDayBooked = AvailabilityStatus::Booked;
constexpr auto kDayOff = AvailabilityStatus::Off;

// Builds the dates map from ISO day to status. The status is plain text so that a case can pass an
// unknown one such as "maybe".
JsonValue availabilityCv(std::initializer_list<std::pair<const char*, const char*>> days)
{
    JsonValue dates = JsonValue::object();
    for (const auto& [day, status] : days)
        dates.insert(QString::fromLatin1(day), status);
    JsonValue cv = JsonValue::object();
    cv.insert(QStringLiteral("dates"), dates);
    return cv;
}

// The calendar that marks these days.
PublishedCalendar availabilityCalendar(QDate first, std::initializer_list<std::pair<QDate, AvailabilityStatus>> marked)
{
    PublishedCalendar calendar{first, {}};
    for (const auto& [day, status] : marked) {
        // The offset is also the index of the day in the list, so a marked day must not lie before
        // first.
        const qint64 offset = first.daysTo(day);
        // The list grows just to the last marked day: the two days of CQ== give two entries,
        // although the byte has room for four.
        if (qint64(calendar.days.size()) <= offset)
            calendar.days.resize(offset + 1);
        calendar.days[offset] = status;
    }
    return calendar;
}

QString availabilityPayload(const QByteArray& bytes, QByteArray::Base64Options options = QByteArray::Base64UrlEncoding)
{
    // toBase64() keeps the trailing = signs unless told to omit them, and decode() insists on
    // them.
    return QString::fromLatin1(bytes.toBase64(options));
}

} // namespace

TEST(ListingAvailabilityTest, TheCvsDatesBecomeTheLineOfTheWindowThatStartsThisMonth)
{
    struct EncodeCase {
        const char* what;
        JsonValue cv;
        QDate today;
        // CQ== is the byte 0x09, in pairs 00 00 10 01: day 0 available, day 1 booked. AAw= is 0x00
        // 0x0C, where the pair for day 5, 6 December, is 11. The payload stops at the byte of the
        // last marked day.
        QString expected;
    };
    const EncodeCase cases[] = {
        {"day 0 available and day 1 booked", availabilityCv({{"2026-12-01", "available"}, {"2026-12-02", "booked"}}),
         QDate(2026, 12, 19), QStringLiteral("2026-12-01/v2:CQ==")},
        {"days outside the window and unknown states count for nothing",
         availabilityCv(
             {{"2026-11-30", "available"}, {"2027-12-01", "booked"}, {"2026-12-05", "maybe"}, {"2026-12-06", "off"}}),
         QDate(2026, 12, 1), QStringLiteral("2026-12-01/v2:AAw=")},
        {"nothing known in the window", availabilityCv({{"2026-11-30", "available"}}), QDate(2026, 12, 31), QString()},
        {"no dates map", JsonValue::object(), QDate(2026, 12, 1), QString()},
    };
    // With today on 19 December the window still starts on the 1st, so the past days 1 and 2
    // count.
    for (const EncodeCase& c : cases)
        EXPECT_EQ(ListingAvailability::fromCv(c.cv, c.today), c.expected) << c.what;
    EXPECT_EQ(ListingAvailability::decode(QStringLiteral("2026-12-01/v2:AAw=")),
              availabilityCalendar(QDate(2026, 12, 1), {{QDate(2026, 12, 6), kDayOff}}));

    // A window over a leap day holds 366 days: its last one sits in the 92nd byte.
    const QString leap = ListingAvailability::fromCv(
        availabilityCv({{"2027-03-01", "available"}, {"2028-02-29", "booked"}}), QDate(2027, 3, 10));
    // 29 February 2028 is day 365, and 365 / 4 puts it in byte 91. The 92 bytes fill 31 groups of
    // up to three, and 31 x 4 = 124 characters with padding.
    EXPECT_EQ(leap.size(), qsizetype(QStringLiteral("2027-03-01/v2:").size() + 124));
    EXPECT_EQ(ListingAvailability::decode(leap),
              availabilityCalendar(QDate(2027, 3, 1),
                                   {{QDate(2027, 3, 1), kDayAvailable}, {QDate(2028, 2, 29), kDayBooked}}));
}

TEST(ListingAvailabilityTest, OnlyAWellFormedLineGivesACalendar)
{
    // Byte 91 starts at day 4 x 91 = 364, the last one of a window of 365 days.
    QByteArray full(92, '\0');
    full[91] = char(0x01);
    // 93 bytes also encode to 124 characters, just without padding, so the length of the text does
    // not tell this payload from the accepted one.
    QByteArray tooMany(93, '\0');
    tooMany[92] = char(0x01);
    struct DecodeCase {
        const char* what;
        QString text;
        // No value means that the whole line is refused. CR== holds the same byte as CQ==, but
        // sets one of the four bits that the byte leaves over, so it is not taken as a second
        // spelling.
        std::optional<PublishedCalendar> expected;
    };
    const QDate december(2026, 12, 1);
    const DecodeCase cases[] = {
        {"worked example", QStringLiteral("2026-12-01/v2:CQ=="),
         availabilityCalendar(december, {{december, kDayAvailable}, {december.addDays(1), kDayBooked}})},
        {"a third part", QStringLiteral("2026-12-01/v2:CQ==/x"), std::nullopt},
        {"no separator", QStringLiteral("2026-12-01"), std::nullopt},
        {"month without its zero", QStringLiteral("2025-7-01/v2:CQ=="), std::nullopt},
        {"an impossible day does not roll over", QStringLiteral("2025-02-30/v2:CQ=="), std::nullopt},
        {"a space before the date", QStringLiteral(" 2026-12-01/v2:CQ=="), std::nullopt},
        {"124 characters", QStringLiteral("2026-12-01/v2:") + availabilityPayload(full),
         availabilityCalendar(december, {{december.addDays(364), kDayAvailable}})},
        {"125 characters", QStringLiteral("2026-12-01/v2:") + availabilityPayload(full) + QLatin1Char('A'),
         std::nullopt},
        {"93 bytes", QStringLiteral("2026-12-01/v2:") + availabilityPayload(tooMany), std::nullopt},
        {"padding left out", QStringLiteral("2026-12-01/v2:CQ"), std::nullopt},
        {"standard alphabet",
         QStringLiteral("2026-12-01/v2:") + availabilityPayload(QByteArray("\xfb\xef", 2), QByteArray::Base64Encoding),
         std::nullopt},
        {"url alphabet", QStringLiteral("2026-12-01/v2:") + availabilityPayload(QByteArray("\xfb\xef", 2)),
         availabilityCalendar(december,
                              {{december, kDayOff},
                               {december.addDays(1), kDayBooked},
                               {december.addDays(2), kDayOff},
                               {december.addDays(3), kDayOff},
                               {december.addDays(4), kDayOff},
                               {december.addDays(5), kDayOff},
                               {december.addDays(6), kDayBooked},
                               {december.addDays(7), kDayOff}})},
        {"bits past the last byte's use", QStringLiteral("2026-12-01/v2:CR=="), std::nullopt},
        {"no day marked", QStringLiteral("2026-12-01/v2:AA=="), std::nullopt},
        {"empty payload", QStringLiteral("2026-12-01/v2:"), std::nullopt},
        {"older form", QStringLiteral("2026-12-01/0,5,89,90,x"),
         availabilityCalendar(
             december,
             {{december, kDayAvailable}, {december.addDays(5), kDayAvailable}, {december.addDays(89), kDayAvailable}})},
        {"older form without a day", QStringLiteral("2026-12-01/90,-1"), std::nullopt},
    };
    // The bytes fb ef are --8= in the URL alphabet and ++8= in the standard one; only the first is
    // read. The older form lists offsets of available days: 0, 5 and 89 are taken, while 90, -1
    // and x are passed over.
    for (const DecodeCase& c : cases)
        EXPECT_EQ(ListingAvailability::decode(c.text), c.expected) << c.what;
}

TEST(ListingAvailabilityTest, BitsPastTheWindowsEndAreIgnored)
{
    // 92 bytes of "off" hold 368 days; the window from December holds 365.
    const QString text = QStringLiteral("2026-12-01/v2:") + availabilityPayload(QByteArray(92, char(0xff)));
    const auto calendar = ListingAvailability::decode(text);
    ASSERT_TRUE(calendar);
    // The pairs for days 365 to 367 are dropped without making the line invalid, unlike the
    // leftover bit in CR==.
    EXPECT_EQ(calendar->days, std::vector<AvailabilityStatus>(365, kDayOff));
    EXPECT_EQ(calendar->status(QDate(2027, 11, 30)), kDayOff);
    EXPECT_EQ(calendar->status(QDate(2027, 12, 1)), AvailabilityStatus::None);
    EXPECT_EQ(calendar->status(QDate(2026, 11, 30)), AvailabilityStatus::None);

    JsonValue post = JsonValue::object();
    // The line sits below another one, so it has to be found by its label and not by its place.
    post.insert(QStringLiteral("body"),
                QStringLiteral("Αγγελία: Αναζητώ εργασία\n") + ListingBody::kAvailabilityLabel + QStringLiteral(": ")
                    + text);
    EXPECT_EQ(ListingAvailability::publishedCalendar(post), calendar);
    EXPECT_EQ(ListingAvailability::publishedCalendar(JsonValue::object()), std::nullopt);
}
