#pragma once

#include "app/finance/company_ledger_fields.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace pelorin {

class AccountDatabase;

// The company ledger as the screens reach it, over the gateway they are given. No backup is
// requested; the company screens decide.
class CompanyLedgerRecords {
public:
    static QCoro::Task<QString> createCompanyExpense(AccountDatabase& records, CompanyExpenseFields fields);
    static QCoro::Task<> updateCompanyExpense(AccountDatabase& records, QString expenseUuid, CompanyExpenseFields fields);
    static QCoro::Task<QString> addCompanyExpensePayment(AccountDatabase& records, CompanyPaymentFields payment);
    static QCoro::Task<> updateCompanyExpensePayment(AccountDatabase& records, CompanyPaymentEdit edit);
    static QCoro::Task<> cancelCompanyExpensePayment(AccountDatabase& records, QString paymentUuid, QString reason);
};

} // namespace pelorin
