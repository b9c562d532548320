#pragma once

#include "app/companies/company_ledger_fields.h"

#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelorin {

class AccountDatabase;

// The company ledger as the screens reach it, over the gateway they are given. No backup is
// requested, except for an expense created for a company.
class CompanyLedgerRecords {
public:
    // With a company, the expense and its assignment to that company are one write that asks
    // for the automatic backup: a failure leaves neither.
    static QCoro::Task<QString> createCompanyExpense(AccountDatabase& records, CompanyExpenseFields fields,
                                                     std::optional<qint64> companyId = std::nullopt);
    static QCoro::Task<> updateCompanyExpense(AccountDatabase& records, QString expenseUuid,
                                              CompanyExpenseFields fields);
    static QCoro::Task<QString> addCompanyExpensePayment(AccountDatabase& records, CompanyPaymentFields payment);
    static QCoro::Task<> updateCompanyExpensePayment(AccountDatabase& records, CompanyPaymentEdit edit);
    static QCoro::Task<> cancelCompanyExpensePayment(AccountDatabase& records, QString paymentUuid, QString reason);
};

} // namespace pelorin
