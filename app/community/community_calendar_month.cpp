/*
 * Works out what a month view of a published calendar shows: which month opens first, its title,
 * weekday letters and day cells, plus the labels and colours of a day's status. An offset from the
 * window's first month selects the month, and that month's first day then feeds the title and the
 * grid. The functions hold no state, and both offset functions clamp to the same range.
 */
#include "app/community/community_calendar_month.h"

#include "app/core/date_text.h"
#include "app/core/texts.h"

#include <algorithm>

namespace pelorin {

int CommunityCalendarMonth::openingOffset(QDate firstDay, QDate today)
{
    // Days of the month play no part. From 20 May 2026 to 3 January 2027 the sum is 12 + (1 - 5) =
    // 8; a today before the first month goes negative and is clamped to 0.
    const int months = (today.year() - firstDay.year()) * 12 + (today.month() - firstDay.month());
    return std::clamp(months, 0, kLastOffset);
}

QDate CommunityCalendarMonth::shownMonth(QDate firstDay, int offset)
{
    // Starting from day 1 keeps addMonths from shortening the date, as it would from the 31st into
    // a shorter month.
    return QDate(firstDay.year(), firstDay.month(), 1).addMonths(std::clamp(offset, 0, kLastOffset));
}

QString CommunityCalendarMonth::title(QDate month, const QString& language)
{
    return monthName(month.month(), language) + QLatin1Char(' ') + QString::number(month.year());
}

QStringList CommunityCalendarMonth::weekdayLetters(const QString& language)
{
    static const char* const greek[] = {"Δ", "Τ", "Τ", "Π", "Π", "Σ", "Κ"};
    static const char* const english[] = {"M", "T", "W", "T", "F", "S", "S"};
    QStringList letters;
    for (int day = 0; day < 7; ++day)
        letters << pickText(language, greek[day], english[day]);
    return letters;
}

int CommunityCalendarMonth::leadingBlanks(QDate month)
{
    // Qt numbers weekdays from 1 for Monday to 7 for Sunday, which matches the order of the
    // letters. The month must be a valid date.
    return QDate(month.year(), month.month(), 1).dayOfWeek() - 1;
}

std::vector<std::optional<CommunityCalendarMonth::Cell>>
CommunityCalendarMonth::cells(const PublishedCalendar& calendar, QDate month)
{
    const QDate first(month.year(), month.month(), 1);
    // The sized vector starts with empty optionals, which are the blanks. May 2026 begins on a
    // Friday, so 5 - 1 = 4 blanks and 31 days give 35 entries; the last week is not padded.
    std::vector<std::optional<Cell>> grid(std::size_t(leadingBlanks(first)));
    for (int day = 1; day <= first.daysInMonth(); ++day) {
        const QDate date(first.year(), first.month(), day);
        grid.push_back(Cell{date, calendar.status(date)});
    }
    return grid;
}

QString calendarStatusLabel(const QString& status, const QString& language)
{
    if (status == QLatin1String("available"))
        return pickText(language, "Διαθέσιμη", "Available");
    if (status == QLatin1String("booked"))
        return pickText(language, "Κλεισμένη", "Booked");
    if (status == QLatin1String("off"))
        return pickText(language, "Μη διαθέσιμη", "Unavailable");
    return pickText(language, "Χωρίς δήλωση", "Not specified");
}

std::optional<QColor> availabilityStatusColour(AvailabilityStatus status)
{
    switch (status) {
    case AvailabilityStatus::Available:
        return QColor(0x17, 0x8D, 0x65);
    case AvailabilityStatus::Booked:
        return QColor(0x28, 0x78, 0xC6);
    case AvailabilityStatus::Off:
        return QColor(0xBE, 0x45, 0x45);
    // Leaves the switch for the shared empty result, so the caller picks the neutral colour.
    case AvailabilityStatus::None:
        break;
    }
    return std::nullopt;
}

} // namespace pelorin
