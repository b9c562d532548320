// Timestamps as records store them and as people and other programs write them: the stored
// forms are read on a quick path, the rest by the full pattern, and both read alike.

#include "app/core/iso_timestamp.h"

#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// A missing moment means the text must be refused. extraMicros holds the microseconds below the
// last whole millisecond, which a QDateTime cannot carry.
struct IsoCase {
    const char* text;
    std::optional<QDateTime> moment;
    int extraMicros = 0;
};

QDateTime local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms));
}

QDateTime utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

} // namespace

TEST(IsoTimestamp, StoredAndWrittenFormsReadAlike)
{
    // A fraction is cut after six digits, not rounded: .1234567891 gives 123 ms and 456 µs, not
    // 457. A day or hour past its range carries over, so 32 January is 1 February and 25:00 on 1
    // May is 01:00 on 2 May. Text with neither Z nor an offset is local time.
    const IsoCase cases[] = {
        {"2025-05-01", local(2025, 5, 1)},
        {"2025-05-01T10:00:00.000", local(2025, 5, 1, 10)},
        {"2025-05-01 10:20:30", local(2025, 5, 1, 10, 20, 30)},
        {"2025-05-01T10:00:00.123456Z", utc(2025, 5, 1, 10, 0, 0, 123), 456},
        {"2025-05-01T10:00:00,5z", utc(2025, 5, 1, 10, 0, 0, 500)},
        {"2025-05-01T10:00:00.1234567891Z", utc(2025, 5, 1, 10, 0, 0, 123), 456},
        {"2025-01-32T00:00:00Z", utc(2025, 2, 1)},
        {"2025-05-01T25:00:00Z", utc(2025, 5, 2, 1)},
        {"2025-05-01T10:00:00+02:00", utc(2025, 5, 1, 8)},
        {"2025-05-01T10:00:00 Z", utc(2025, 5, 1, 10)},
        {"20250501T100000Z", utc(2025, 5, 1, 10)},
        {"2025-05-01T10:00", local(2025, 5, 1, 10)},
        {"+002025-05-01", local(2025, 5, 1)},
        {"0000-01-01", std::nullopt},
        {"2025-05-01T10:00:00.", std::nullopt},
        {"2025-05-01T10:00:00Zx", std::nullopt},
        {"2025-05-01Z", std::nullopt},
        {"2025-5-01", std::nullopt},
        {"", std::nullopt},
        {"yesterday", std::nullopt},
    };
    for (const IsoCase& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<IsoTimestamp> parsed = IsoTimestamp::tryParse(QString::fromUtf8(c.text));
        // Ends the test at the first disagreement, because the checks below dereference c.moment.
        ASSERT_EQ(parsed.has_value(), c.moment.has_value());
        if (!parsed)
            continue;
        EXPECT_EQ(parsed->dateTime(), *c.moment);
        // QDateTime equality compares instants, so on a machine whose zone is UTC a local reading
        // would equal a UTC one. The kind of time is therefore checked apart.
        EXPECT_EQ(parsed->isUtc(), c.moment->timeSpec() == Qt::UTC);
        EXPECT_EQ(parsed->extraMicroseconds(), c.extraMicros);
    }
}
