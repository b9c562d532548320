#include "app/equipment_services/meter_history_time.h"

#include "app/core/iso_timestamp.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// The instant as IsoTimestamp reads the text, the reference every quick reading must agree with.
std::optional<qint64> referenceMicros(const QString& text)
{
    const std::optional<IsoTimestamp> parsed = IsoTimestamp::tryParse(text);
    if (!parsed || !parsed->isValid())
        return std::nullopt;
    return parsed->dateTime().toMSecsSinceEpoch() * 1000 + parsed->extraMicroseconds();
}

// Texts around Athens' and New York's changes of offset, in every form the reader takes apart
// itself and in the forms it leaves to IsoTimestamp.
const char* const kMeterTimeTexts[] = {
    "2026-05-01T10:00:00.000",
    "2026-05-01 10:00:00",
    "2026-05-01",
    "2026-05-01T10:00:00.123456789",
    "2026-05-01T10:00:00.5Z",
    "2026-05-01T10:00:00z",
    "2025-12-31T23:30:00Z",
    "2025-07-01T20:59:00+00:00",
    "2025-07-01T20:59:00-04:30",
    "2025-03-30T02:59:59.999", // Athens: just before the hour that does not exist
    "2025-03-30T03:30:00.000", // Athens: inside it
    "2025-03-30T04:00:00.000",
    "2025-10-26T00:00:00.000",
    "2025-03-09T02:30:00.000", // New York: inside its missing hour
    "2024-02-29T12:00:00.000",
    "2025-02-29T12:00:00.000", // rolls over into March
    "2025-01-32",
    "2025-13-01T10:00:00.000",
    "2025-05-01T24:00:00.000",
    "2025-05-01T10:60:00.000",
    "1969-12-31T23:59:59.999Z",
    "1900-06-01T12:00:00.000",
    "0001-01-01T00:00:00.000Z",
    "0000-01-01T00:00:00.000",
    "2025-05-01T10:00",
    "2025-05-01T10:00:00.",
    "2025-05-01T10:00:00.000 ",
    "soon",
    "",
};

class MeterHistoryTimeTest : public test::TestEnvironment { };

} // namespace

TEST_F(MeterHistoryTimeTest, InstantsAndLocalDatesAgreeWithTheFullReadingInEveryZone)
{
    for (const char* zone : {"Europe/Athens", "America/New_York", "UTC"}) {
        pinTimeZone(zone);
        MeterHistoryTime times;
        // Twice over, so the second pass reads the days the first one remembered.
        for (int pass = 0; pass < 2; ++pass) {
            for (const char* text : kMeterTimeTexts) {
                SCOPED_TRACE(std::string(zone) + " " + text);
                const QString stored = QString::fromLatin1(text);
                const std::optional<qint64> expected = referenceMicros(stored);
                // As the database gives it and as a row made in memory holds it.
                EXPECT_EQ(times.micros(SqlValue::fromUtf8(stored.toUtf8())), expected);
                EXPECT_EQ(times.micros(SqlValue(stored)), expected);
                if (expected) {
                    EXPECT_EQ(times.localDate(*expected),
                              IsoTimestamp::tryParse(stored)->dateTime().toLocalTime().date());
                }
            }
        }
    }
}

TEST_F(MeterHistoryTimeTest, ANullTimeIsNoneAndANumberReadsAsItsText)
{
    pinTimeZone();
    MeterHistoryTime times;
    EXPECT_FALSE(times.micros(SqlValue()));
    EXPECT_EQ(times.micros(SqlValue(qint64(20250101))), referenceMicros(QStringLiteral("20250101")));
}

TEST_F(MeterHistoryTimeTest, AnHourThatHappensTwiceIsOneOfItsTwoInstants)
{
    // Which of the two the C library picks depends on its own earlier conversions, so either
    // stands; what must not happen is a third instant or none.
    struct TwiceCase {
        const char* zone;
        const char* text;
        qint64 earlierUtcMs; // the instant under the summer offset
    };
    const TwiceCase cases[] = {
        {"Europe/Athens", "2025-10-26T03:30:00.000",
         QDateTime(QDate(2025, 10, 26), QTime(0, 30), Qt::UTC).toMSecsSinceEpoch()},
        {"America/New_York", "2025-11-02T01:30:00.000",
         QDateTime(QDate(2025, 11, 2), QTime(5, 30), Qt::UTC).toMSecsSinceEpoch()},
    };
    for (const TwiceCase& c : cases) {
        SCOPED_TRACE(c.text);
        pinTimeZone(c.zone);
        MeterHistoryTime times;
        const std::optional<qint64> micros = times.micros(SqlValue::fromUtf8(QByteArray(c.text)));
        ASSERT_TRUE(micros);
        const qint64 earlier = c.earlierUtcMs * 1000;
        EXPECT_TRUE(*micros == earlier || *micros == earlier + qint64(3600) * 1000000) << *micros;
        EXPECT_EQ(times.localDate(*micros), QDate::fromString(QString::fromLatin1(c.text).left(10), Qt::ISODate));
    }
}

TEST_F(MeterHistoryTimeTest, ANewReadingSeesAChangedZone)
{
    pinTimeZone("Europe/Athens");
    MeterHistoryTime athens;
    const std::optional<qint64> lateUtc = athens.micros(SqlValue::fromUtf8(QByteArray("2025-12-31T23:30:00Z")));
    ASSERT_TRUE(lateUtc);
    EXPECT_EQ(athens.localDate(*lateUtc), QDate(2026, 1, 1));
    const SqlValue noon = SqlValue::fromUtf8(QByteArray("2025-06-01T12:00:00.000"));
    const std::optional<qint64> localNoon = athens.micros(noon);
    ASSERT_TRUE(localNoon);

    pinTimeZone("America/New_York");
    MeterHistoryTime newYork;
    EXPECT_EQ(newYork.localDate(*lateUtc), QDate(2025, 12, 31));
    // The same wall time is seven hours later in New York.
    EXPECT_EQ(*newYork.micros(noon) - *localNoon, qint64(7) * 3600 * 1000000);
}
