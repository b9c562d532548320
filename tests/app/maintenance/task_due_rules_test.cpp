/*
 * Checks the rules that turn a task's category, its last completion and a given moment into a due
 * date, a count of days left and a status word. The first test runs a table of cases through
 * withStatus, the second feeds it a row whose category is null, and the last covers which checks
 * belong to an outing and when they are listed. The moment is passed in, so the system clock takes
 * no part, but the dates are local ones and depend on the zone the fixture pins.
 */
#include "app/core/iso_timestamp.h"
#include "app/maintenance/task_due_rules.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

using namespace pelorin;

namespace {

class TaskDueRulesTest : public test::TestEnvironment {
protected:
    // A QDateTime built without a zone is read in the process's local one, so the zone is pinned
    // before a test body builds its first date. The summer time cases would otherwise change with
    // the machine.
    void SetUp() override
    {
        TestEnvironment::SetUp();
        pinTimeZone();
    }
};

QDateTime dueLocal(int y, int mo, int d, int h, int mi, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

// Writes a computed moment as completion text, so a case can say how long ago the work was done:
// 121 hours before 16 December 12:00 is 11 December 11:00.
QString dueText(const QDateTime& moment)
{
    return IsoTimestamp(moment).toIsoString();
}

} // namespace

// Ordinary tasks are due a fixed number of 24-hour periods after completion, and the days left are
// whole periods cut toward zero. The weekly case done 121 hours ago is due on 18 December at
// 11:00, 47 hours ahead, which gives 1. In this table an ordinary task with 0 to 2 days left is
// soon, with 4 or more ok, and with -1 overdue.
TEST_F(TaskDueRulesTest, JudgesEveryTaskAgainstOneClockReading)
{
    const QDateTime now = dueLocal(2026, 12, 16, 12, 0);
    struct Case {
        const char* what;
        const char* category;
        // Together with the daily category this selects another rule: due at the midnight that
        // ends the day of completion, counted in calendar days. Done today, that midnight is 12
        // hours off, yet the answer is 1 and ok. Without a readable completion the check is due
        // today instead of never.
        bool outingCheck;
        // Comes back unchanged as last_completed_at, even when it can't be read as a date.
        std::optional<QString> completed;
        // The last three cases bring their own moment. In October, 24 hours from the 24th at 12:00
        // end on the 25th at 11:00, which is 24.5 hours before 11:30 on the 26th, so the result is
        // -1; a due time of 12:00 would give 0.
        QDateTime at;
        std::optional<QString> nextDue;
        std::optional<qint64> daysLeft;
        const char* status;
    };
    const Case cases[] = {
        {"weekly done 5 d 1 h ago", "weekly", false, dueText(now.addSecs(-(5 * 24 + 1) * 3600)), now,
         "2026-12-18T11:00:00.000", 1, "soon"},
        {"weekly done 3 d ago", "weekly", false, dueText(now.addDays(-3)), now, "2026-12-20T12:00:00.000", 4, "ok"},
        {"daily done 30 h ago: -6 h truncates to 0", "daily", false, dueText(now.addSecs(-30 * 3600)), now,
         "2026-12-16T06:00:00.000", 0, "soon"},
        {"daily done 49 h ago", "daily", false, dueText(now.addSecs(-49 * 3600)), now, "2026-12-15T11:00:00.000", -1,
         "overdue"},
        {"monthly is 30 days", "monthly", false, "2026-11-26T12:00:00.000", now, "2026-12-26T12:00:00.000", 10, "ok"},
        {"a custom category is due after 30 days", "quarterly", false, "2026-11-16T12:00:00.000", now,
         "2026-12-16T12:00:00.000", 0, "soon"},
        {"yearly is 365 days", "yearly", false, "2025-12-18T12:00:00.000", now, "2026-12-18T12:00:00.000", 2, "soon"},
        {"never done", "weekly", false, std::nullopt, now, std::nullopt, std::nullopt, "never"},
        {"unreadable completion", "weekly", false, "last tuesday", now, std::nullopt, std::nullopt, "never"},
        {"a UTC completion keeps its zone", "daily", false, "2026-12-16T08:00:00.000Z", now, "2026-12-17T08:00:00.000Z",
         0, "soon"},
        {"outing check done yesterday 23:59", "daily", true, "2026-12-15T23:59:00.000", now, "2026-12-16T00:00:00.000",
         0, "soon"},
        {"outing check done today", "daily", true, "2026-12-16T00:01:00.000", now, "2026-12-17T00:00:00.000", 1, "ok"},
        {"outing check done today by UTC text", "daily", true, "2026-12-15T22:30:00.000Z", now,
         "2026-12-17T00:00:00.000", 1, "ok"},
        {"outing check never done", "daily", true, std::nullopt, now, "2026-12-16T00:00:00.000", 0, "soon"},
        {"outing check with an unreadable completion", "daily", true, "soon", now, "2026-12-16T00:00:00.000", 0,
         "soon"},
        {"a weekly outing check follows the ordinary rule", "weekly", true, "2026-12-15T23:59:00.000", now,
         "2026-12-22T23:59:00.000", 6, "ok"},
        // Summer time starts on 29 March 2026: periods of 24 hours end an hour later on the clock, and
        // the day from 13:00 on the 28th to 13:00 on the 29th is only 23 hours long.
        {"a week across the March change", "weekly", false, "2026-03-25T12:00:00.000", dueLocal(2026, 4, 1, 12, 30),
         "2026-04-01T13:00:00.000", 0, "soon"},
        {"a day across the March change", "daily", false, "2026-03-28T12:00:00.000", dueLocal(2026, 3, 28, 13, 0),
         "2026-03-29T13:00:00.000", 0, "soon"},
        {"a day across the October change", "daily", false, "2026-10-24T12:00:00.000", dueLocal(2026, 10, 26, 11, 30),
         "2026-10-25T11:00:00.000", -1, "overdue"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Row task{{QStringLiteral("id"), 7}, {QStringLiteral("category"), c.category}};
        const Row result = TaskDueRules::withStatus(task, c.completed, c.outingCheck, c.at);
        // A column the rules don't compute has to survive in the returned row.
        EXPECT_EQ(result.value(QStringLiteral("id")), SqlValue(7));
        EXPECT_EQ(result.value(QStringLiteral("last_completed_at")), SqlValue(c.completed));
        EXPECT_EQ(result.value(QStringLiteral("next_due")), SqlValue(c.nextDue));
        EXPECT_EQ(result.value(QStringLiteral("days_left")), SqlValue(c.daysLeft));
        EXPECT_EQ(result.value(QStringLiteral("status")).toText(), QString::fromLatin1(c.status));
    }
}

TEST_F(TaskDueRulesTest, AMissingCategoryCountsAsThirtyDays)
{
    // The category is present but null. 1 December plus 30 days is 31 December, 15 days after the
    // 16th at the same hour.
    const Row task{{QStringLiteral("category"), SqlValue()}};
    const Row result = TaskDueRules::withStatus(task, QStringLiteral("2026-12-01T12:00:00.000"), false,
                                                dueLocal(2026, 12, 16, 12, 0));
    EXPECT_EQ(result.value(QStringLiteral("next_due")).toText(), QStringLiteral("2026-12-31T12:00:00.000"));
    EXPECT_EQ(result.value(QStringLiteral("days_left")), SqlValue(15));
}

TEST(TaskDueRules, OutingChecksAreListedOnlyWhileTheBoatIsOutAndTheMachineryExists)
{
    const QStringList outingChecks = {"daily_engine_oil_check", "daily_generator_oil", "daily_weather_check",
                                      "daily_vhf_check",        "daily_compass_nav",   "daily_bilge_pumps",
                                      "weekly_charts_update"};
    // Being an outing check depends on the key alone. Being listed also needs the second argument,
    // which is false here, so even checks that need no machinery drop out.
    for (const QString& key : outingChecks) {
        EXPECT_TRUE(TaskDueRules::isOutingCheck(key)) << key.toStdString();
        EXPECT_FALSE(TaskDueRules::outingCheckListed(key, false, std::nullopt)) << key.toStdString();
    }
    EXPECT_FALSE(TaskDueRules::isOutingCheck(QStringLiteral("daily_fuel_level")));

    struct Case {
        const char* what;
        // No configuration and null counts give the same answer: an engine is assumed, a generator
        // is not. A count of 0 is a real answer and drops the engine check.
        std::optional<Row> config;
        bool engineOil;
        bool generatorOil;
    };
    const Case cases[] = {
        {"no configuration", std::nullopt, true, false},
        {"counts unset",
         Row{{QStringLiteral("engine_count"), SqlValue()}, {QStringLiteral("generator_count"), SqlValue()}}, true,
         false},
        {"one generator", Row{{QStringLiteral("engine_count"), 2}, {QStringLiteral("generator_count"), 1}}, true, true},
        {"no engine", Row{{QStringLiteral("engine_count"), 0}, {QStringLiteral("generator_count"), 0}}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TaskDueRules::outingCheckListed(QStringLiteral("daily_engine_oil_check"), true, c.config),
                  c.engineOil);
        EXPECT_EQ(TaskDueRules::outingCheckListed(QStringLiteral("daily_generator_oil"), true, c.config),
                  c.generatorOil);
        // This check doesn't look at the counts, so it stays listed even with no engine and no
        // generator.
        EXPECT_TRUE(TaskDueRules::outingCheckListed(QStringLiteral("daily_vhf_check"), true, c.config));
    }
}
