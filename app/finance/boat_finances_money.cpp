/*
 * Reads a charter row's amounts as integer cents and adds them up, refusing a value it cannot
 * count instead of treating it as zero. The cost sum goes through one value reader and one checked
 * addition, and both throw the same error with the column's name. Commission and receipts are left
 * to CharterPaymentTotals, built anew from the row on each call. The euro conversion stands apart:
 * it reports a bad value by an empty result, not by throwing.
 */
#include "app/finance/boat_finances_money.h"

#include "app/core/errors.h"
#include "app/core/money.h"
#include "app/finance/charter_payment_totals.h"

#include <cmath>

namespace pelorin {

namespace {

[[noreturn]] void bfmInvalid(const QString& key)
{
    throw FormatError(QStringLiteral("Invalid amount: ") + key);
}

// The builtin stores a wrapped sum on overflow, so the total is returned only when it reports
// none.
qint64 bfmAdd(qint64 total, qint64 amount, const QString& key)
{
    if (__builtin_add_overflow(total, amount, &total))
        bfmInvalid(key);
    return total;
}

} // namespace

QString BoatFinancesMoney::money(__int128 hundredths)
{
    return Money::wideText(hundredths);
}

qint64 BoatFinancesMoney::cents(const Row& row, const QString& key)
{
    return cents(row.value(key), key);
}

qint64 BoatFinancesMoney::cents(const SqlValue& value, const QString& key)
{
    if (value.isNull())
        return 0;
    if (value.isInteger())
        return value.toInt();
    if (value.isReal()) {
        // Truncation drops the fraction toward zero: 12.9 gives 12 and -12.9 gives -12.
        const double real = std::trunc(value.toReal());
        // Only reals that truncate into the integer range have an integer of our width.
        if (std::isfinite(real) && real >= -9223372036854775808.0 && real < 9223372036854775808.0)
            return qint64(real);
    }
    // Text, bytes and reals out of range end here; as bfmInvalid never returns, no return value is
    // needed.
    bfmInvalid(key);
}

qint64 BoatFinancesMoney::cleaningCost(const Row& charter)
{
    const SqlValue& paidBy = charter.value(QStringLiteral("cleaning_paid_by"));
    // The amount is not read in this case, so an uncountable cleaning_cents raises no error when
    // the charterer paid.
    if (paidBy.isText() && paidBy.toText() == QLatin1String("charterer"))
        return 0;
    return cents(charter, QStringLiteral("cleaning_cents"));
}

qint64 BoatFinancesMoney::costs(const Row& charter)
{
    qint64 total = 0;
    for (const char* key :
         {"supermarket_cents", "diesel_cents", "laundry_cents", "sailor_cents", "skipper_cents", "other_cents"}) {
        const QString column = QString::fromLatin1(key);
        // The column goes along twice, so the error names it whether its value is unreadable or
        // adding it overflows.
        total = bfmAdd(total, cents(charter, column), column);
    }
    return bfmAdd(total, cleaningCost(charter), QStringLiteral("cleaning_cents"));
}

qint64 BoatFinancesMoney::fee(const Row& charter)
{
    return CharterPaymentTotals(charter).commission();
}

qint64 BoatFinancesMoney::receipts(const Row& charter)
{
    return CharterPaymentTotals(charter).received();
}

std::optional<qint64> BoatFinancesMoney::euroHundredths(const SqlValue& euros)
{
    if (euros.isNull())
        return 0;
    if (!euros.isNumber())
        return std::nullopt;
    // For example 0.125 euros is 12.5 hundredths and gives 13, and -0.125 gives -13.
    const double hundredths = std::round(euros.toReal() * 100);
    // The upper bound is exclusive because 2^63 is a double but does not fit qint64, and casting
    // it would be undefined.
    if (!std::isfinite(hundredths) || hundredths < -9223372036854775808.0 || hundredths >= 9223372036854775808.0)
        return std::nullopt;
    return qint64(hundredths);
}

} // namespace pelorin
