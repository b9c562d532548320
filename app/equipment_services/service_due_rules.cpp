/*
 * Judges how near a planned service is to falling due and words the result as a badge. judge takes
 * the hours path or the calendar path, both end in stateOf, and the signed amount travels on to
 * badge. Nothing is kept between calls.
 */
#include "app/equipment_services/service_due_rules.h"

#include "app/core/iso_timestamp.h"
#include "app/core/texts.h"

#include <cstdlib>

namespace pelorin {

namespace {

ServiceDue::State stateOf(qint64 left)
{
    // Nothing left still counts as Soon: -1 is Overdue, 0 to 30 is Soon, 31 is Ok.
    if (left < 0)
        return ServiceDue::State::Overdue;
    return left <= ServiceDueRules::margin ? ServiceDue::State::Soon : ServiceDue::State::Ok;
}

} // namespace

QDate ServiceDueRules::dueDate(const QDate& last, qint64 months)
{
    // Months count from 0 here so that the division carries whole years: October (9) plus 6 gives
    // 15, one year on with index 3, April.
    const qint64 monthIndex = qint64(last.month() - 1) + months;
    const int year = int(last.year() + monthIndex / 12);
    const int month = int(monthIndex % 12) + 1;
    return QDate(year, month, 1).addDays(last.day() - 1);
}

ServiceDue ServiceDueRules::judge(const PlannedService& service, qint64 currentHours, const QDateTime& now)
{
    if (const std::optional<qint64>& intervalHours = service.intervalHours) {
        const std::optional<qint64>& lastHours = service.lastServiceHours;
        if (!lastHours)
            return {};
        const qint64 left = *lastHours + *intervalHours - currentHours;
        return {stateOf(left), true, left};
    }
    const std::optional<QString>& lastText = service.lastServiceDate;
    const std::optional<qint64>& months = service.intervalMonths;
    if (!lastText || !months || *months < 1)
        return {};
    const auto last = IsoTimestamp::tryParse(*lastText);
    if (!last)
        return {};
    const QDate lastDate = last->dateTime().toLocalTime().date();
    const QDateTime due(dueDate(lastDate, *months), QTime(0, 0));
    // At noon on the due day -12 h divides to 0, so the service is still Soon; Overdue needs a
    // full 24 hours past that midnight.
    const qint64 days = now.msecsTo(due) / (24LL * 60 * 60 * 1000);
    return {stateOf(days), false, days};
}

QString ServiceDueRules::badge(const ServiceDue& due, const QString& language)
{
    // The sign is dropped because the overdue text writes its own plus: -5 hours reads +5h.
    const QString amount = QString::number(std::llabs(due.amount));
    switch (due.state) {
    case ServiceDue::State::None:
        return {};
    case ServiceDue::State::Overdue:
        return due.inHours ? pickText(language, "🔴 +" + amount + "h πέρασε", "🔴 +" + amount + "h overdue")
                           : pickText(language, "🔴 +" + amount + " μέρες", "🔴 +" + amount + "d");
    case ServiceDue::State::Soon:
    case ServiceDue::State::Ok: {
        const QString mark = due.state == ServiceDue::State::Soon ? "🟡 " : "🟢 ";
        return due.inHours ? pickText(language, mark + "Απομένουν " + amount + " h", mark + amount + " h left")
                           : pickText(language, mark + amount + " μέρες", mark + amount);
    }
    }
    return {};
}

} // namespace pelorin
