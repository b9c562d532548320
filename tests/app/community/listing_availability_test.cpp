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

JsonValue availabilityCv(std::initializer_list<std::pair<const char*, const char*>> days)
{
    JsonValue dates = JsonValue::object();
    for (const auto& [day, status] : days)
        dates.insert(QString::fromLatin1(day), status);
    JsonValue cv = JsonValue::object();
    cv.insert(QStringLiteral("dates"), dates);
    return cv;
}

QString availabilityPayload(const QByteArray& bytes, QByteArray::Base64Options options = QByteArray::Base64UrlEncoding)
{
    return QString::fromLatin1(bytes.toBase64(options));
}

} // namespace

TEST(ListingAvailabilityTest, TheCvsDatesBecomeTheLineOfTheWindowThatStartsThisMonth)
{
    struct EncodeCase {
        const char* what;
        JsonValue cv;
        QDate today;
        QString expected;
    };
    const EncodeCase cases[] = {
        {"day 0 available and day 1 booked", availabilityCv({{"2026-12-01", "available"}, {"2026-12-02", "booked"}}), QDate(2026, 12, 19),
         QStringLiteral("2026-12-01/v2:CQ==")},
        {"days outside the window and unknown states count for nothing",
         availabilityCv({{"2026-11-30", "available"}, {"2027-12-01", "booked"}, {"2026-12-05", "maybe"}, {"2026-12-06", "off"}}),
         QDate(2026, 12, 1), QStringLiteral("2026-12-01/v2:AAw=")},
        {"nothing known in the window", availabilityCv({{"2026-11-30", "available"}}), QDate(2026, 12, 31), QString()},
        {"no dates map", JsonValue::object(), QDate(2026, 12, 1), QString()},
    };
    for (const EncodeCase& c : cases)
        EXPECT_EQ(ListingAvailability::fromCv(c.cv, c.today), c.expected) << c.what;
    EXPECT_EQ(ListingAvailability::decode(QStringLiteral("2026-12-01/v2:AAw=")), (PublishedCalendar{{{QDate(2026, 12, 6), kDayOff}}, QDate(2026, 12, 1)}));

    // A window over a leap day holds 366 days: its last one sits in the 92nd byte.
    const QString leap = ListingAvailability::fromCv(availabilityCv({{"2027-03-01", "available"}, {"2028-02-29", "booked"}}), QDate(2027, 3, 10));
    EXPECT_EQ(leap.size(), qsizetype(QStringLiteral("2027-03-01/v2:").size() + 124));
    EXPECT_EQ(ListingAvailability::decode(leap), (PublishedCalendar{{{QDate(2027, 3, 1), kDayAvailable}, {QDate(2028, 2, 29), kDayBooked}}, QDate(2027, 3, 1)}));
}

TEST(ListingAvailabilityTest, OnlyAWellFormedLineGivesACalendar)
{
    QByteArray full(92, '\0');
    full[91] = char(0x01);
    QByteArray tooMany(93, '\0');
    tooMany[92] = char(0x01);
    struct DecodeCase {
        const char* what;
        QString text;
        std::optional<PublishedCalendar> expected;
    };
    const QDate december(2026, 12, 1);
    const DecodeCase cases[] = {
        {"worked example", QStringLiteral("2026-12-01/v2:CQ=="), PublishedCalendar{{{december, kDayAvailable}, {december.addDays(1), kDayBooked}}, december}},
        {"a third part", QStringLiteral("2026-12-01/v2:CQ==/x"), std::nullopt},
        {"no separator", QStringLiteral("2026-12-01"), std::nullopt},
        {"month without its zero", QStringLiteral("2025-7-01/v2:CQ=="), std::nullopt},
        {"an impossible day does not roll over", QStringLiteral("2025-02-30/v2:CQ=="), std::nullopt},
        {"a space before the date", QStringLiteral(" 2026-12-01/v2:CQ=="), std::nullopt},
        {"124 characters", QStringLiteral("2026-12-01/v2:") + availabilityPayload(full), PublishedCalendar{{{december.addDays(364), kDayAvailable}}, december}},
        {"125 characters", QStringLiteral("2026-12-01/v2:") + availabilityPayload(full) + QLatin1Char('A'), std::nullopt},
        {"93 bytes", QStringLiteral("2026-12-01/v2:") + availabilityPayload(tooMany), std::nullopt},
        {"padding left out", QStringLiteral("2026-12-01/v2:CQ"), std::nullopt},
        {"standard alphabet", QStringLiteral("2026-12-01/v2:") + availabilityPayload(QByteArray("\xfb\xef", 2), QByteArray::Base64Encoding), std::nullopt},
        {"url alphabet", QStringLiteral("2026-12-01/v2:") + availabilityPayload(QByteArray("\xfb\xef", 2)),
         PublishedCalendar{{{december, kDayOff}, {december.addDays(1), kDayBooked}, {december.addDays(2), kDayOff}, {december.addDays(3), kDayOff},
                            {december.addDays(4), kDayOff}, {december.addDays(5), kDayOff}, {december.addDays(6), kDayBooked}, {december.addDays(7), kDayOff}},
                           december}},
        {"bits past the last byte's use", QStringLiteral("2026-12-01/v2:CR=="), std::nullopt},
        {"no day marked", QStringLiteral("2026-12-01/v2:AA=="), std::nullopt},
        {"empty payload", QStringLiteral("2026-12-01/v2:"), std::nullopt},
        {"older form", QStringLiteral("2026-12-01/0,5,89,90,x"),
         PublishedCalendar{{{december, kDayAvailable}, {december.addDays(5), kDayAvailable}, {december.addDays(89), kDayAvailable}}, december}},
        {"older form without a day", QStringLiteral("2026-12-01/90,-1"), std::nullopt},
    };
    for (const DecodeCase& c : cases)
        EXPECT_EQ(ListingAvailability::decode(c.text), c.expected) << c.what;
}

TEST(ListingAvailabilityTest, BitsPastTheWindowsEndAreIgnored)
{
    // 92 bytes of "off" hold 368 days; the window from December holds 365.
    const QString text = QStringLiteral("2026-12-01/v2:") + availabilityPayload(QByteArray(92, char(0xff)));
    const auto calendar = ListingAvailability::decode(text);
    ASSERT_TRUE(calendar);
    EXPECT_EQ(calendar->days.size(), 365u);
    EXPECT_EQ(calendar->days.rbegin()->first, QDate(2027, 11, 30));

    JsonValue post = JsonValue::object();
    post.insert(QStringLiteral("body"), QStringLiteral("Αγγελία: Αναζητώ εργασία\n") + ListingBody::kAvailabilityLabel + QStringLiteral(": ") + text);
    EXPECT_EQ(ListingAvailability::publishedCalendar(post), calendar);
    EXPECT_EQ(ListingAvailability::publishedCalendar(JsonValue::object()), std::nullopt);
}
