#pragma once

#include "app/companies/company_ledger_fields.h"
#include "app/core/row.h"

#include <QString>
#include <functional>
#include <optional>

namespace pelorin {

class Database;

// The company ledger of expenses, payments, corrections and cancellations: the active payments
// of an expense never exceed its amount.
class CompanyLedgerStore {
public:
    // Every expense, newest expense date first, then newest row.
    static Rows allExpenses(Database& db);
    // The expense uuid and amount of every payment not cancelled, in no order, one at a time: a
    // ledger of many payments is summed without being kept.
    static void
    eachActivePayment(Database& db,
                      const std::function<void(const SqlValue& expenseUuid, const SqlValue& amountCents)>& visit);
    // Gives the new expense's uuid.
    static QString createExpense(Database& db, const CompanyExpenseFields& fields);
    static void updateExpense(Database& db, const QString& expenseUuid, const CompanyExpenseFields& fields);
    // Gives the new payment's uuid.
    static QString addPayment(Database& db, const CompanyPaymentFields& payment);
    static void updatePayment(Database& db, const CompanyPaymentEdit& edit);
    static void cancelPayment(Database& db, const QString& paymentUuid, const QString& reason);
    // The expenses carrying the boat's uuid whose date holds yearMark, newest first, with those
    // whose boat uuid is stored as neither text nor null, for the caller to judge.
    static Rows expensesOfBoatYear(Database& db, const QString& boatUuid, const QString& yearMark);
    // The expense of that uuid; none when there is none.
    static std::optional<Row> expense(Database& db, const QString& expenseUuid);
    // The expense's payments, newest first.
    static Rows payments(Database& db, const QString& expenseUuid);
    // The payment's changes (id, payment_uuid, old and new values, reason, changed_at), newest first.
    static Rows paymentAudit(Database& db, const QString& paymentUuid);
};

} // namespace pelorin
