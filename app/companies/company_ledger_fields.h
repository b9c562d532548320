#pragma once

#include <QString>
#include <optional>

namespace pelorin {

// The fields of a company expense as the expense form passes them.
struct CompanyExpenseFields {
    qint64 amountCents = 0;
    // No boat is std::nullopt; an empty text is refused.
    std::optional<QString> boatUuid;
    QString categoryCode;
    QString description;
    QString expenseDate;
    QString notes;
    QString recurrence;
    std::optional<QString> subcategoryCode;
    QString title;
};

// A new payment against a company expense.
struct CompanyPaymentFields {
    qint64 amountCents = 0;
    QString expenseUuid;
    QString notes;
    QString paymentDate;
    QString paymentMethod;
};

// A correction of a payment; the reason is kept in the audit row.
struct CompanyPaymentEdit {
    qint64 amountCents = 0;
    QString notes;
    QString paymentDate;
    QString paymentMethod;
    QString paymentUuid;
    QString reason;
};

} // namespace pelorin
