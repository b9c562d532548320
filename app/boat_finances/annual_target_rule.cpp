/*
 * Reads a day count from typed text by checking its length and characters before converting it and
 * testing the range.
 */
#include "app/boat_finances/annual_target_rule.h"

namespace pelorin {

std::optional<int> annualTargetDays(const QString& text)
{
    const QString trimmed = text.trimmed();
    qsizetype start = trimmed.startsWith(QLatin1Char('+')) || trimmed.startsWith(QLatin1Char('-')) ? 1 : 0;
    // Six digits at most always fit an int: "000366" passes, a lone "+" does not.
    if (trimmed.size() == start || trimmed.size() - start > 6)
        return std::nullopt;
    for (qsizetype i = start; i < trimmed.size(); ++i) {
        if (trimmed[i] < QLatin1Char('0') || trimmed[i] > QLatin1Char('9'))
            return std::nullopt;
    }
    const int days = trimmed.toInt();
    if (days < 1 || days > 366)
        return std::nullopt;
    return days;
}

} // namespace pelorin
