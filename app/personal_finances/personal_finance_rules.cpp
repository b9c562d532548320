/*
 * Picks the entries of a period, sums them in whole cents and checks typed amounts. personalTotals
 * does not look at dates, so callers pass it the result of personalPeriodEntries, as the screen
 * and the report do. A sum that leaves the 64-bit range throws instead of wrapping round.
 */
#include "app/personal_finances/personal_finance_rules.h"

#include "app/core/errors.h"
#include "app/core/iso_timestamp.h"
#include "app/core/money.h"

#include <algorithm>
#include <cmath>

namespace pelorin {

namespace {

// In whole units this is 9,999,999,999.99.
constexpr qint64 kPersonalMaxCents = 999999999999;

// Signed overflow is undefined in C++, so the addition goes through a builtin that reports it.
qint64 personalCheckedSum(qint64 sum, qint64 amount)
{
    qint64 result = 0;
    if (__builtin_add_overflow(sum, amount, &result))
        throw StateError(QStringLiteral("The totals are too large to show."));
    return result;
}

} // namespace

bool personalEntryInPeriod(const PersonalFinanceEntry& entry, int year, int month)
{
    const std::optional<IsoTimestamp> parsed = IsoTimestamp::tryParse(entry.entryDate);
    if (!parsed || !parsed->isValid())
        return false;
    const QDate date = parsed->dateTime().date();
    // An entry of 2025-03-14 passes for 2025 and 3, for 0 and 3, and for 2025 and 0, but not for
    // 2024 and 3.
    return (year == 0 || date.year() == year) && (month == 0 || date.month() == month);
}

std::vector<PersonalFinanceEntry> personalPeriodEntries(const std::vector<PersonalFinanceEntry>& entries, int year,
                                                        int month)
{
    std::vector<PersonalFinanceEntry> period;
    period.reserve(entries.size());
    for (const PersonalFinanceEntry& entry : entries) {
        if (personalEntryInPeriod(entry, year, month))
            period.push_back(entry);
    }
    return period;
}

PersonalTotals personalTotals(const std::vector<PersonalFinanceEntry>& periodEntries)
{
    PersonalTotals totals;
    for (const PersonalFinanceEntry& entry : periodEntries) {
        if (entry.type == QLatin1String("income"))
            totals.income = personalCheckedSum(totals.income, entry.amountCents);
        else if (entry.type == QLatin1String("expense"))
            totals.expenses = personalCheckedSum(totals.expenses, entry.amountCents);
        // Runs for every entry, so one whose type is neither income nor expense counts in its
        // category but not in the balance.
        totals.byCategory.insert(entry.category,
                                 personalCheckedSum(totals.byCategory.value(entry.category, 0), entry.amountCents));
    }
    // Checked on its own, since the difference can overflow although both sums fit, as when the
    // expenses are negative.
    if (__builtin_sub_overflow(totals.income, totals.expenses, &totals.balance))
        throw StateError(QStringLiteral("The totals are too large to show."));
    return totals;
}

std::optional<qint64> personalAmountCents(const QString& text)
{
    const std::optional<Money> amount = Money::parse(text);
    // A typed 0 is refused here; a positive amount that rounds to nothing is left to the table.
    const bool positive = std::any_of(text.cbegin(), text.cend(),
                                      [](QChar c) { return c >= QLatin1Char('1') && c <= QLatin1Char('9'); });
    // "0,00" has no digit from 1 to 9 and gives nothing, while 0.004 passes the digit test and
    // comes out as 0 cents.
    if (!amount || !positive || amount->cents() > kPersonalMaxCents)
        return std::nullopt;
    return amount->cents();
}

} // namespace pelorin
