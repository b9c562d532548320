#pragma once

#include "app/companies/company_expense_payment.h"
#include "app/companies/company_expense_record.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

namespace pelorin {

class AccountDatabase;
class Database;

// One company expense with every payment against it, cancelled ones included.
struct CompanyExpenseDetail {
    CompanyExpenseRecord expense;
    std::vector<CompanyExpensePayment> payments; // newest payment date first, then newest row
    qint64 paid = 0; // the payments not cancelled
    qint64 balance() const;
};

// One field an edit of a payment changed, as the change history writes it.
struct CompanyPaymentFieldChange {
    QString label;
    QString before;
    QString after;
};

// One edit of a payment: when, why, and the fields it changed.
struct CompanyPaymentAuditEntry {
    QString changedAt;
    QString reason;
    QList<CompanyPaymentFieldChange> changes;
};

// What the expense detail screen reads, over the gateway given: always the signed-in account's
// own database.
class CompanyExpenseDetailRecords {
public:
    CompanyExpenseDetailRecords() = delete;

    // StateError "Expense not found" when no expense has the uuid.
    static QCoro::Task<CompanyExpenseDetail> load(AccountDatabase& records, QString expenseUuid);
    // The edits of a payment, newest first; labels in the language given.
    static QCoro::Task<QList<CompanyPaymentAuditEntry>> paymentHistory(AccountDatabase& records, QString paymentUuid,
                                                                       QString language);

    // The synchronous reads behind them, over the executor given.
    static CompanyExpenseDetail read(Database& db, const QString& expenseUuid);
    // FormatError for a snapshot that is not a JSON object.
    static QList<CompanyPaymentAuditEntry> readHistory(Database& db, const QString& paymentUuid,
                                                       const QString& language);
};

} // namespace pelorin
