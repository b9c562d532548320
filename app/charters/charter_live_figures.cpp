/*
 * Computes the editor's live amounts from texts that may be half typed. The money texts are parsed
 * into a Row shaped like a stored charter, CharterPaymentTotals does the sums on it, and the kind
 * picks which sum to show. Parse failures never reach the caller: a figure carries them as a
 * warning flag, and the deductions text carries them as "-1". Nothing is kept between calls.
 */
#include "app/charters/charter_live_figures.h"

#include "app/charters/charter_editor_fields.h"
#include "app/core/errors.h"
#include "app/core/money.h"
#include "app/core/row.h"
#include "app/core/texts.h"
#include "app/finance/charter_payment_totals.h"

namespace pelorin {

namespace {

// Reads only the fields that isMoneyKey accepts. One unreadable amount therefore stops every
// figure, even one that would not use that amount.
Row clfAmounts(const QHash<QString, QString>& texts, const QString& depositMethod, const QString& cleaningPaidBy)
{
    Row row{{QStringLiteral("deposit_method"), depositMethod}, {QStringLiteral("cleaning_paid_by"), cleaningPaidBy}};
    for (const CharterEditorField& field : CharterEditorFields::fields()) {
        if (CharterEditorFields::isMoneyKey(field.key))
            row.set(field.key, parseCharterHundredths(texts.value(field.key)));
    }
    // Must follow the loop, since the payments have to be in the row before they can be added up.
    // With no agreed price and payments of 50000, the gross becomes 50000.
    if (row.value(QStringLiteral("gross_cents")).toInt() == 0)
        row.set(QStringLiteral("gross_cents"), CharterPaymentTotals(row).received());
    return row;
}

qint64 clfAmount(CharterLiveFigures::Kind kind, const CharterPaymentTotals& totals)
{
    using Kind = CharterLiveFigures::Kind;
    switch (kind) {
    case Kind::PlatformNet:
        return totals.platformPaid() - totals.commission();
    case Kind::Withholding:
        return totals.commission();
    case Kind::Costs:
        return totals.costs();
    case Kind::CustomerTotal:
        return totals.received();
    case Kind::OwnerNet: {
        qint64 net = 0;
        // Received 100000, commission 15000 and costs 20000 leave 65000. Overflow is thrown as a
        // FormatError so that figure() shows the warning instead of a wrapped number.
        if (__builtin_sub_overflow(totals.received() - totals.commission(), totals.costs(), &net))
            throw FormatError(QStringLiteral("Amount is too large"));
        return net;
    }
    case Kind::Balance:
        break;
    }
    // Balance is returned after the switch, so the function ends in a value on every path.
    return totals.balance();
}

} // namespace

CharterLiveFigures::Figure CharterLiveFigures::figure(Kind kind, const QHash<QString, QString>& texts,
                                                      const QString& depositMethod, const QString& cleaningPaidBy)
{
    // A FormatError asks for the check-amounts warning; another AppError gives neither amount nor
    // warning, and the box stays blank.
    try {
        return Figure{clfAmount(kind, CharterPaymentTotals(clfAmounts(texts, depositMethod, cleaningPaidBy))), false};
    } catch (const FormatError&) {
        return Figure{std::nullopt, true};
    } catch (const AppError&) {
        return Figure{};
    }
}

// Customer payment 1000.00 plus a deposit of 200.00 through the platform, with 1020.00 paid out,
// leaves deductions of 180.00. With the deposit paid another way the payment is 1000.00, below the
// net, and the result is "-1".
QString CharterLiveFigures::syncWithholding(const QHash<QString, QString>& texts, const QString& depositMethod)
{
    try {
        qint64 payment = parseCharterHundredths(texts.value(QStringLiteral("platform_paid_cents")));
        if (depositMethod == QLatin1String("platform")
            && __builtin_add_overflow(payment, parseCharterHundredths(texts.value(QStringLiteral("deposit_cents"))),
                                      &payment))
            return QStringLiteral("-1");
        const qint64 net = parseCharterHundredths(texts.value(QStringLiteral("platform_net_input")));
        if (net > payment)
            return QStringLiteral("-1");
        return Money::fromCents(payment - net).plainText();
    } catch (const FormatError&) {
        return QStringLiteral("-1");
    }
}

QString CharterLiveFigures::paymentMethodLabel(const QString& method, const QString& language)
{
    if (method == QLatin1String("card"))
        return pickText(language, "Κάρτα", "Card");
    if (method == QLatin1String("cash"))
        return pickText(language, "Μετρητά", "Cash");
    if (method == QLatin1String("platform"))
        return pickText(language, "Πλατφόρμα", "Platform");
    // An unknown or empty method is labelled as bank too.
    return pickText(language, "Τράπεζα", "Bank");
}

QString CharterLiveFigures::checkAmountsText(const QString& language)
{
    return pickText(language, "Έλεγξε τα ποσά (έως 2 δεκαδικά).", "Check amounts (up to 2 decimals).");
}

} // namespace pelorin
