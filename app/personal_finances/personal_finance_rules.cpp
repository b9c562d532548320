#include "app/personal_finances/personal_finance_rules.h"

#include "app/core/errors.h"
#include "app/core/iso_timestamp.h"
#include "app/core/money.h"

#include <algorithm>
#include <cmath>

namespace pelorin {

namespace {

constexpr qint64 kPersonalMaxCents = 999999999999;

qint64 personalCheckedSum(qint64 sum, qint64 amount)
{
    qint64 result = 0;
    if (__builtin_add_overflow(sum, amount, &result))
        throw StateError(QStringLiteral("The totals are too large to show."));
    return result;
}

} // namespace

bool personalEntryInPeriod(const Row& row, int year, int month)
{
    const SqlValue stored = row.value(QStringLiteral("entry_date"));
    if (stored.isNull())
        return false;
    const std::optional<IsoTimestamp> parsed = IsoTimestamp::tryParse(stored.toText());
    if (!parsed || !parsed->isValid())
        return false;
    const QDate date = parsed->dateTime().date();
    return (year == 0 || date.year() == year) && (month == 0 || date.month() == month);
}

Rows personalPeriodEntries(const Rows& rows, int year, int month)
{
    Rows period;
    for (const Row& row : rows) {
        if (personalEntryInPeriod(row, year, month))
            period.push_back(row);
    }
    return period;
}

PersonalTotals personalTotals(const Rows& periodEntries)
{
    PersonalTotals totals;
    for (const Row& row : periodEntries) {
        const qint64 amount = row.value(QStringLiteral("amount_cents")).toInt();
        const QString type = row.value(QStringLiteral("type")).toText();
        if (type == QLatin1String("income"))
            totals.income = personalCheckedSum(totals.income, amount);
        else if (type == QLatin1String("expense"))
            totals.expenses = personalCheckedSum(totals.expenses, amount);
        const SqlValue category = row.value(QStringLiteral("category"));
        const QString key = category.isNull() ? QString() : category.toText();
        totals.byCategory.insert(key, personalCheckedSum(totals.byCategory.value(key, 0), amount));
    }
    if (__builtin_sub_overflow(totals.income, totals.expenses, &totals.balance))
        throw StateError(QStringLiteral("The totals are too large to show."));
    return totals;
}

std::optional<qint64> personalAmountCents(const QString& text)
{
    const std::optional<Money> amount = Money::parse(text);
    // A typed 0 is refused here; a positive amount that rounds to nothing is left to the table.
    const bool positive = std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c >= QLatin1Char('1') && c <= QLatin1Char('9'); });
    if (!amount || !positive || amount->cents() > kPersonalMaxCents)
        return std::nullopt;
    return amount->cents();
}

} // namespace pelorin
