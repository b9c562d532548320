/*
 * Works out when a maintenance task is next due and how urgent that is. withStatus() is the way in
 * for a task row: it picks sameDay() or ordinary() and writes the result into the row's columns.
 * Whether an outing check is listed at all is a separate question, answered by
 * outingCheckListed(). Nothing is stored between calls, and the current time comes from the
 * caller.
 */
#include "app/maintenance/task_due_rules.h"

namespace pelorin {

namespace {

constexpr qint64 dueMsPerDay = 24LL * 60 * 60 * 1000;
// 86,400,000,000, too large for 32 bits, so the whole chain is computed in qint64.
constexpr qint64 dueMicrosPerDay = dueMsPerDay * 1000;

// A missing completion and an unreadable one both come out empty, which ordinary() reports as
// "never".
std::optional<IsoTimestamp> dueCompletion(const std::optional<QString>& text)
{
    return text ? IsoTimestamp::tryParse(*text) : std::nullopt;
}

// -1 is overdue, 0 to 2 are soon, 3 and up are ok.
QString dueStatus(qint64 daysLeft)
{
    if (daysLeft < 0)
        return QStringLiteral("overdue");
    if (daysLeft <= 2)
        return QStringLiteral("soon");
    return QStringLiteral("ok");
}

// The fallback stands in for a missing row or a null column only; a stored 0 stays 0, so an
// engine_count of 0 hides the engine oil check.
qint64 dueConfigCount(const std::optional<Row>& config, const char* column, qint64 fallback)
{
    if (!config)
        return fallback;
    const SqlValue value = config->value(QString::fromLatin1(column));
    return value.isNull() ? fallback : value.toInt();
}

} // namespace

bool TaskDueRules::isOutingCheck(const QString& taskKey)
{
    static const char* const keys[] = {
        "daily_engine_oil_check", "daily_generator_oil", "daily_weather_check",  "daily_vhf_check",
        "daily_compass_nav",      "daily_bilge_pumps",   "weekly_charts_update",
    };
    for (const char* key : keys) {
        if (taskKey == QLatin1String(key))
            return true;
    }
    return false;
}

// Does not check that the key is an outing check: any other key yields true while the boat is out.
bool TaskDueRules::outingCheckListed(const QString& taskKey, bool boatOut, const std::optional<Row>& config)
{
    if (!boatOut)
        return false;
    if (taskKey == QLatin1String("daily_engine_oil_check"))
        return dueConfigCount(config, "engine_count", 1) >= 1;
    if (taskKey == QLatin1String("daily_generator_oil"))
        return dueConfigCount(config, "generator_count", 0) >= 1;
    return true;
}

int TaskDueRules::periodDays(const QString& category)
{
    if (category == QLatin1String("daily"))
        return 1;
    if (category == QLatin1String("weekly"))
        return 7;
    if (category == QLatin1String("yearly"))
        return 365;
    return 30;
}

TaskDue TaskDueRules::ordinary(const QString& category, const std::optional<QString>& lastCompletedAt,
                               const QDateTime& now)
{
    const std::optional<IsoTimestamp> completed = dueCompletion(lastCompletedAt);
    if (!completed)
        return {std::nullopt, std::nullopt, QStringLiteral("never")};
    // Whole 24-hour periods: across a summer-time change the clock time shifts by the hour.
    const IsoTimestamp nextDue(completed->dateTime().addMSecs(periodDays(category) * dueMsPerDay),
                               completed->extraMicroseconds());
    // The clock reading has milliseconds only, so the completion's extra microseconds are added
    // separately.
    const qint64 microsLeft = now.msecsTo(nextDue.dateTime()) * 1000 + nextDue.extraMicroseconds();
    // A weekly task done 7.5 days ago has -0.5 days left, which truncates to 0 and reads "soon";
    // from 8 days on it is -1, "overdue".
    const qint64 daysLeft = microsLeft / dueMicrosPerDay;
    return {nextDue, daysLeft, dueStatus(daysLeft)};
}

// Compares calendar dates in local time, not elapsed hours: a check done at 23:30 is due again
// half an hour later.
TaskDue TaskDueRules::sameDay(const std::optional<QString>& lastCompletedAt, const QDateTime& now)
{
    const QDate today = now.toLocalTime().date();
    const std::optional<IsoTimestamp> completed = dueCompletion(lastCompletedAt);
    if (completed && completed->dateTime().toLocalTime().date() == today)
        return {IsoTimestamp(QDateTime(today.addDays(1), QTime(0, 0))), 1, QStringLiteral("ok")};
    return {IsoTimestamp(QDateTime(today, QTime(0, 0))), 0, QStringLiteral("soon")};
}

Row TaskDueRules::withStatus(Row task, const std::optional<QString>& lastCompletedAt, bool outingCheck,
                             const QDateTime& now)
{
    const SqlValue stored = task.value(QStringLiteral("category"));
    const QString category = stored.isNull() ? QStringLiteral("other") : stored.toText();
    // Both conditions matter: weekly_charts_update is an outing check, yet a weekly category keeps
    // it on the ordinary rule.
    const TaskDue due = outingCheck && category == QLatin1String("daily") ? sameDay(lastCompletedAt, now)
                                                                          : ordinary(category, lastCompletedAt, now);
    // Kept as received, even when the text did not parse and the status is "never".
    task.set(QStringLiteral("last_completed_at"), lastCompletedAt);
    task.set(QStringLiteral("next_due"), due.nextDue ? SqlValue(due.nextDue->toIsoString()) : SqlValue());
    task.set(QStringLiteral("days_left"), due.daysLeft);
    task.set(QStringLiteral("status"), due.status);
    return task;
}

} // namespace pelorin
