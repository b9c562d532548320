#pragma once

#include "app/companies/company_ledger_fields.h"
#include "app/core/row.h"

#include <QString>

namespace pelorin {

class Database;

// The company ledger of expenses, payments, corrections and cancellations: the active payments
// of an expense never exceed its amount.
class CompanyLedgerStore {
public:
    // Every expense, newest expense date first, then newest row.
    static Rows allExpenses(Database& db);
    // Every payment, cancelled ones too, newest payment date first, then newest row.
    static Rows allPayments(Database& db);
    // Gives the new expense's uuid.
    static QString createExpense(Database& db, const CompanyExpenseFields& fields);
    static void updateExpense(Database& db, const QString& expenseUuid, const CompanyExpenseFields& fields);
    // Gives the new payment's uuid.
    static QString addPayment(Database& db, const CompanyPaymentFields& payment);
    static void updatePayment(Database& db, const CompanyPaymentEdit& edit);
    static void cancelPayment(Database& db, const QString& paymentUuid, const QString& reason);
};

} // namespace pelorin
