#include "app/finance/charter_payment_totals.h"

#include "app/core/errors.h"
#include "app/core/row.h"

#include <QRegularExpression>
#include <cmath>
#include <initializer_list>

namespace pelorin {

namespace {

[[noreturn]] void cptInvalidAmount(const QString& column)
{
    throw FormatError(QStringLiteral("Invalid amount: ") + column);
}

// Missing or NULL reads as 0; otherwise a finite, non-negative, whole number. A real that
// passes becomes the equal integer; texts never count, even when they hold digits only.
qint64 cptReadAmount(const Row& row, const QString& column)
{
    const SqlValue& value = row.value(column);
    switch (value.kind()) {
    case SqlValue::Kind::Null:
        return 0;
    case SqlValue::Kind::Integer: {
        const qint64 amount = value.toInt();
        if (amount < 0)
            cptInvalidAmount(column);
        return amount;
    }
    case SqlValue::Kind::Real: {
        const double amount = value.toReal();
        // 2^63 and above has no integer of our width; refusing it beats a wrapped figure.
        if (!std::isfinite(amount) || amount < 0 || amount != std::nearbyint(amount) || amount >= 9223372036854775808.0)
            cptInvalidAmount(column);
        return qint64(amount);
    }
    case SqlValue::Kind::Text:
    case SqlValue::Kind::Blob:
        break;
    }
    cptInvalidAmount(column);
}

// Sums the columns in order; a total past the integer range is reported on the column that
// pushed it there rather than wrapping around.
qint64 cptAddAmounts(const Row& row, qint64 total, std::initializer_list<const char*> columns)
{
    for (const char* name : columns) {
        const QString column = QString::fromLatin1(name);
        if (__builtin_add_overflow(total, cptReadAmount(row, column), &total))
            cptInvalidAmount(column);
    }
    return total;
}

} // namespace

CharterPaymentTotals::CharterPaymentTotals(const Row& row)
{
    m_gross = cptReadAmount(row, QStringLiteral("gross_cents"));

    const qint64 bps = cptReadAmount(row, QStringLiteral("commission_bps"));
    if (bps > 10000)
        throw FormatError(QStringLiteral("Commission must be between 0 and 100%"));
    // Adding 5000 before the division counts half a cent and more as a whole cent. The
    // product is taken wide; the quotient never exceeds gross.
    m_estimatedCommission = qint64((__int128(bps) * m_gross + 5000) / 10000);

    m_hasActualWithholding = !row.value(QStringLiteral("platform_withheld_cents")).isNull();
    m_commission = m_hasActualWithholding ? cptReadAmount(row, QStringLiteral("platform_withheld_cents"))
                                          : m_estimatedCommission;

    const qint64 deposit = cptReadAmount(row, QStringLiteral("deposit_cents"));
    const SqlValue& methodValue = row.value(QStringLiteral("deposit_method"));
    QString method = QStringLiteral("bank");
    if (!methodValue.isNull()) {
        method = methodValue.isText() ? methodValue.toText() : QString();
        if (method != QLatin1String("bank") && method != QLatin1String("card") && method != QLatin1String("cash")
            && method != QLatin1String("platform"))
            throw FormatError(QStringLiteral("Invalid deposit payment method"));
    }

    m_platformPaid = cptAddAmounts(row, method == QLatin1String("platform") ? deposit : 0, {"platform_paid_cents"});

    m_received = cptAddAmounts(row, deposit,
                               {"platform_paid_cents", "bank_paid_cents", "card_paid_cents", "cash_paid_cents"});
    m_balance = m_gross - m_received;

    m_costs = cptAddAmounts(
        row, 0, {"supermarket_cents", "diesel_cents", "laundry_cents", "sailor_cents", "skipper_cents", "other_cents"});
    // Cleaning the charterer paid is not the owner's cost, so its column is not even read.
    const SqlValue& cleaningPaidBy = row.value(QStringLiteral("cleaning_paid_by"));
    if (!(cleaningPaidBy.isText() && cleaningPaidBy.toText() == QLatin1String("charterer")))
        m_costs = cptAddAmounts(row, m_costs, {"cleaning_cents"});

    // gross - commission is negative only with a withholding above gross; only then can
    // subtracting the costs leave the integer range.
    if (__builtin_sub_overflow(m_gross - m_commission, m_costs, &m_net))
        cptInvalidAmount(QStringLiteral("platform_withheld_cents"));
}

void CharterPaymentTotals::validateForSave() const
{
    if (m_hasActualWithholding && m_commission > m_platformPaid)
        throw FormatError(QStringLiteral("Platform withholding exceeds customer platform payments"));
    if (m_balance < 0)
        throw FormatError(QStringLiteral("Payments exceed charter total"));
}

qint64 parseCharterHundredths(const QString& text)
{
    QString amount = text.trimmed();
    amount.replace(QLatin1Char(','), QLatin1Char('.'));
    if (amount.isEmpty())
        return 0;
    // ASCII digits only: \d of QRegularExpression would also take other scripts' digits.
    static const QRegularExpression pattern(QStringLiteral("^([0-9]+)(?:\\.([0-9]{1,2}))?$"));
    const QRegularExpressionMatch match = pattern.match(amount);
    if (!match.hasMatch())
        throw FormatError(QStringLiteral("Enter a non-negative number with up to 2 decimals"));
    qint64 hundredths = 0;
    for (const QChar digit : match.capturedView(1)) {
        if (__builtin_mul_overflow(hundredths, qint64(10), &hundredths)
            || __builtin_add_overflow(hundredths, qint64(digit.unicode() - '0'), &hundredths))
            throw FormatError(QStringLiteral("Amount is too large"), QStringLiteral("Το ποσό είναι πολύ μεγάλο"));
    }
    const QString decimals = match.captured(2).leftJustified(2, QLatin1Char('0'));
    if (__builtin_mul_overflow(hundredths, qint64(100), &hundredths)
        || __builtin_add_overflow(hundredths, qint64(decimals.toInt()), &hundredths))
        throw FormatError(QStringLiteral("Amount is too large"), QStringLiteral("Το ποσό είναι πολύ μεγάλο"));
    return hundredths;
}

} // namespace pelorin
