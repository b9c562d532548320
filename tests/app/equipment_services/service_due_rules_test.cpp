/*
 * Checks how the last service and its interval become a state, a remaining amount and a badge in
 * English or Greek. The helpers build a PlannedService from a row, ServiceDueRules::judge weighs
 * it against the current engine hours and the current time, and ServiceDueRules::badge words the
 * result. Day counts depend on local midnights, so the fixture pins the time zone before each
 * test.
 */
#include "app/equipment_services/service_due_rules.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

using namespace pelorin;

namespace {

class ServiceDueRulesTest : public test::TestEnvironment {
protected:
    void SetUp() override
    {
        TestEnvironment::SetUp();
        pinTimeZone();
    }
};

// The hours interval is fixed at 200, so a service last done at 1000 hours is due at 1200. The
// months and date are there for the case where both kinds of interval are set.
PlannedService hoursService(SqlValue lastHours, SqlValue intervalMonths = SqlValue(), SqlValue lastDate = SqlValue())
{
    return PlannedService::fromRow(Row{{"interval_hours", 200},
                                       {"interval_months", intervalMonths},
                                       {"last_service_hours", lastHours},
                                       {"last_service_date", lastDate}});
}

// A null hours interval makes judge count in days.
PlannedService monthsService(const QString& lastDate, SqlValue months)
{
    return PlannedService::fromRow(
        Row{{"interval_hours", SqlValue()}, {"interval_months", months}, {"last_service_date", lastDate}});
}

QDateTime local(int y, int mo, int d, int h = 0, int mi = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi));
}

} // namespace

// Due at 1200: 1169 leaves 31 hours and is Ok, 1180 leaves 20 and is Soon, 1200 leaves 0 and is
// still Soon, and 1201 is the first overdue hour.
TEST_F(ServiceDueRulesTest, HoursBadgesAroundTheThirtyHourMargin)
{
    struct Case {
        qint64 current;
        ServiceDue::State state;
        const char* english;
        const char* greek;
    };
    const Case cases[] = {
        {1169, ServiceDue::State::Ok, "🟢 31 h left", "🟢 Απομένουν 31 h"},
        {1180, ServiceDue::State::Soon, "🟡 20 h left", "🟡 Απομένουν 20 h"},
        {1200, ServiceDue::State::Soon, "🟡 0 h left", "🟡 Απομένουν 0 h"},
        {1201, ServiceDue::State::Overdue, "🔴 +1h overdue", "🔴 +1h πέρασε"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        const ServiceDue due = ServiceDueRules::judge(hoursService(1000), c.current, local(2025, 1, 1));
        EXPECT_EQ(due.state, c.state);
        EXPECT_EQ(ServiceDueRules::badge(due, "en"), QString::fromUtf8(c.english));
        EXPECT_EQ(ServiceDueRules::badge(due, "el"), QString::fromUtf8(c.greek));
    }
}

TEST_F(ServiceDueRulesTest, ServicesWithoutAStateShowNoBadge)
{
    const QDateTime now = local(2025, 6, 1);
    // Hours interval never recorded with hours: no state, even with a months interval and a date.
    const ServiceDue neverHours = ServiceDueRules::judge(hoursService(SqlValue(), 12, "2025-01-01"), 5000, now);
    EXPECT_EQ(neverHours.state, ServiceDue::State::None);
    EXPECT_TRUE(ServiceDueRules::badge(neverHours, "en").isEmpty());
    EXPECT_EQ(ServiceDueRules::judge(monthsService("2025-01-01", 0), 0, now).state, ServiceDue::State::None);
    EXPECT_EQ(ServiceDueRules::judge(monthsService("2025-01-01", SqlValue()), 0, now).state, ServiceDue::State::None);
    EXPECT_EQ(ServiceDueRules::judge(monthsService("not a date", 1), 0, now).state, ServiceDue::State::None);
    // Recorded at 0 hours still counts from 0.
    EXPECT_EQ(ServiceDueRules::judge(hoursService(0), 0, now).amount, 200);
}

TEST_F(ServiceDueRulesTest, MonthsCarryPastTheEndOfTheMonth)
{
    // 31 January plus one month would be 31 February. February 2025 has 28 days, so the 3 extra
    // days carry to 3 March; in 2024 it has 29, giving 2 March. QDate::addMonths would stop at the
    // end of February instead.
    EXPECT_EQ(ServiceDueRules::dueDate(QDate(2025, 1, 31), 1), QDate(2025, 3, 3));
    EXPECT_EQ(ServiceDueRules::dueDate(QDate(2024, 1, 31), 1), QDate(2024, 3, 2));
    EXPECT_EQ(ServiceDueRules::dueDate(QDate(2024, 8, 31), 6), QDate(2025, 3, 3));
    EXPECT_EQ(ServiceDueRules::dueDate(QDate(2024, 11, 15), 14), QDate(2026, 1, 15));
}

// The count is the time to the due midnight in whole 24-hour days, with the fraction dropped
// towards zero. 23 h 59 min before or after that midnight both give 0, so the service turns
// overdue a full 24 hours after it. On the short day, midnight is 23 hours past and still 0, while
// 01:00 is 24 hours past and gives +1.
TEST_F(ServiceDueRulesTest, DaysCountWholeDaysToTheDueMidnight)
{
    struct Case {
        const char* what;
        const char* lastDate;
        int months;
        QDateTime now;
        const char* english;
        const char* greek;
    };
    // Due 3 March 2025, then due 30 March 2025, the day Athens moves to summer time: that day has
    // 23 hours, so its ending midnight is less than a whole day past the due midnight.
    const Case cases[] = {
        {"midnight a day before", "2025-02-03", 1, local(2025, 3, 2), "🟡 1", "🟡 1 μέρες"},
        {"just after that midnight", "2025-02-03", 1, local(2025, 3, 2, 0, 1), "🟡 0", "🟡 0 μέρες"},
        {"late on the due day", "2025-02-03", 1, local(2025, 3, 3, 23, 59), "🟡 0", "🟡 0 μέρες"},
        {"midnight ending the due day", "2025-02-03", 1, local(2025, 3, 4), "🔴 +1d", "🔴 +1 μέρες"},
        {"far ahead", "2025-02-03", 1, local(2025, 1, 1), "🟢 61", "🟢 61 μέρες"},
        {"a yearly service done yesterday", "2025-01-01", 12, local(2025, 1, 2), "🟢 364", "🟢 364 μέρες"},
        {"a day before the change", "2025-01-30", 2, local(2025, 3, 29), "🟡 1", "🟡 1 μέρες"},
        {"end of the 23-hour day", "2025-01-30", 2, local(2025, 3, 31), "🟡 0", "🟡 0 μέρες"},
        {"a whole day after the due midnight", "2025-01-30", 2, local(2025, 3, 31, 1), "🔴 +1d", "🔴 +1 μέρες"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ServiceDue due = ServiceDueRules::judge(monthsService(c.lastDate, c.months), 0, c.now);
        EXPECT_FALSE(due.inHours);
        EXPECT_EQ(ServiceDueRules::badge(due, "en"), QString::fromUtf8(c.english));
        EXPECT_EQ(ServiceDueRules::badge(due, "el"), QString::fromUtf8(c.greek));
    }
}
