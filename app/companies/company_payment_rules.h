#pragma once

#include "app/companies/company_expense_payment.h"

#include <QList>
#include <QString>
#include <exception>
#include <optional>

namespace pelorin {

// One payment method the payment form offers.
struct CompanyPaymentMethodChoice {
    QString code;
    QString label;
};

// The rules of the company expense payment form.
class CompanyPaymentRules {
public:
    CompanyPaymentRules() = delete;

    // The most the payment may be: the balance, plus the edited payment's own amount.
    static qint64 maxAllowedCents(qint64 balance, const std::optional<CompanyExpensePayment>& payment);
    // The method a form starts on: bank for a new payment, else the stored code; other when none
    // is stored.
    static QString startMethod(const std::optional<CompanyExpensePayment>& payment);
    // The four methods in order; a stored code outside them comes first as it stands, so an
    // edit keeps it unless the user picks another.
    static QList<CompanyPaymentMethodChoice> methodChoices(const QString& startCode, const QString& language);
    // A stored method as the user reads it: the label of one of the four, any other code as stored.
    static QString methodLabel(const QString& code, const QString& language);
    // The amount field's message, empty when the text is a payment within max.
    static QString amountError(const QString& text, qint64 max, const QString& language);
    // What a refused save tells the user: the balance refusal and "nothing changed" in their
    // own words, any other failure with its text.
    static QString refusalText(const std::exception& error, const QString& language);
};

} // namespace pelorin
