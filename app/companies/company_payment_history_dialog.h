#pragma once

#include "app/companies/company_expense_detail_records.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

namespace pelorin {

// The change history of one payment: per edit its time, its reason and each field it changed,
// old value struck through, new value after an arrow. Newest first.
class CompanyPaymentHistoryDialog : public QWidget {
    Q_OBJECT
public:
    static QCoro::Task<> show(QWidget* over, QList<CompanyPaymentAuditEntry> entries, QString language);

    CompanyPaymentHistoryDialog(const QList<CompanyPaymentAuditEntry>& entries, const QString& language);
    QSize sizeHint() const override;
};

} // namespace pelorin
