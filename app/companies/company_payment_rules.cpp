/*
 * Decides what the payment form accepts and says, with stateless functions for the amount ceiling,
 * the method choices and the messages. One table of codes and labels feeds both the choices and
 * the label lookup, so they can't disagree. The result of maxAllowedCents serves as the limit for
 * amountError, and that of startMethod as the start code for methodChoices.
 */
#include "app/companies/company_payment_rules.h"

#include "app/companies/company_amounts.h"
#include "app/core/errors.h"
#include "app/core/texts.h"

namespace pelorin {

namespace {

struct PaymentRulesMethod {
    const char* code;
    const char* greek;
    const char* english;
};

// The order here is the order of the choices. Codes are compared exactly, including case.
const PaymentRulesMethod kPaymentRulesMethods[] = {
    {"bank", "Τραπεζική μεταφορά", "Bank Transfer"},
    {"cash", "Μετρητά", "Cash"},
    {"card", "Κάρτα", "Card"},
    {"other", "Άλλο", "Other"},
};

bool paymentRulesKnown(const QString& code)
{
    for (const PaymentRulesMethod& method : kPaymentRulesMethods)
        if (code == QLatin1String(method.code))
            return true;
    return false;
}

} // namespace

// The balance already has the edited payment taken off, so its amount is given back: a balance of
// 3000 cents and a stored payment of 2000 allow up to 5000.
qint64 CompanyPaymentRules::maxAllowedCents(qint64 balance, const std::optional<CompanyExpensePayment>& payment)
{
    if (!payment)
        return balance;
    qint64 max = 0;
    // A sum too large for qint64 becomes the largest value instead of wrapping round to a negative
    // ceiling.
    if (__builtin_add_overflow(balance, payment->amountCents, &max))
        return std::numeric_limits<qint64>::max();
    return max;
}

QString CompanyPaymentRules::startMethod(const std::optional<CompanyExpensePayment>& payment)
{
    if (!payment)
        return QStringLiteral("bank");
    return payment->paymentMethod.isEmpty() ? QStringLiteral("other") : payment->paymentMethod;
}

QList<CompanyPaymentMethodChoice> CompanyPaymentRules::methodChoices(const QString& startCode, const QString& language)
{
    QList<CompanyPaymentMethodChoice> choices;
    // A stored code such as "cheque" gives five choices, the first using the code as its own
    // label.
    if (!paymentRulesKnown(startCode))
        choices.append({startCode, startCode});
    for (const PaymentRulesMethod& method : kPaymentRulesMethods)
        choices.append({QLatin1String(method.code), pickText(language, method.greek, method.english)});
    return choices;
}

QString CompanyPaymentRules::methodLabel(const QString& code, const QString& language)
{
    for (const PaymentRulesMethod& method : kPaymentRulesMethods)
        if (code == QLatin1String(method.code))
            return pickText(language, method.greek, method.english);
    return code;
}

QString CompanyPaymentRules::amountError(const QString& text, qint64 max, const QString& language)
{
    const std::optional<qint64> cents = CompanyAmounts::parseCents(text);
    if (!cents)
        return pickText(language, "Μη έγκυρο ποσό", "Invalid amount");
    // The limit itself is accepted: with a max of 5000 cents, 5000 passes and 5001 is refused.
    if (*cents > max)
        return pickText(language, "Το ποσό ξεπερνά το υπόλοιπο", "Amount exceeds balance");
    return {};
}

QString CompanyPaymentRules::refusalText(const std::exception& error, const QString& language)
{
    // The pointer cast gives null for other exception types; the message then stays empty and the
    // general text at the end applies.
    const auto* appError = dynamic_cast<const AppError*>(&error);
    const QString message = appError ? appError->message() : QString();
    // Both special refusals are recognised by their whole English text, so rewording them where
    // they are raised would send them to the general text.
    if (message == QLatin1String("Payment exceeds remaining expense balance."))
        return pickText(language, "Η πληρωμή δεν αποθηκεύτηκε. Έλεγξε το υπόλοιπο.",
                        "Payment not saved. Check the remaining balance.");
    if (message == QLatin1String("No payment changes to save."))
        return pickText(language, "Δεν άλλαξε κάτι: άλλαξε ποσό, ημερομηνία, τρόπο ή σημειώσεις.",
                        "Nothing changed: edit the amount, date, method or notes.");
    return pickText(language, "Η πληρωμή δεν αποθηκεύτηκε: ", "Payment not saved: ") + errorText(error, language);
}

} // namespace pelorin
