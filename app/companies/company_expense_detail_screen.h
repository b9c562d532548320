#pragma once

#include "app/companies/company_expense_detail_records.h"
#include "app/core/row.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

namespace pelorin {

class ListPage;

// One company expense: its charge, what was paid and what remains, and every payment, cancelled
// ones struck through. Payments are added, corrected with a reason, cancelled with a reason and
// their change history read; the charge itself opens in the expense form. The back arrow closes
// it with whether anything changed. Texts follow the language code given. Always on the
// signed-in account's own database.
class CompanyExpenseDetailScreen : public QWidget {
    Q_OBJECT
public:
    CompanyExpenseDetailScreen(QString languageCode, QString expenseUuid, QWidget* parent = nullptr);

    QCoro::Task<> refresh();
    QCoro::Task<> addPayment();
    QCoro::Task<> editPayment(CompanyExpensePayment payment);
    QCoro::Task<> editExpense();
    QCoro::Task<> cancelPayment(CompanyExpensePayment payment);
    QCoro::Task<> showPaymentHistory(CompanyExpensePayment payment);

    bool isLoading() const;
    bool changed() const { return m_changed; }

private:
    void build();
    void buildDetail(QWidget* page);
    void markChanged();
    QString text(const char* greek, const char* english) const;

    QString m_language;
    QString m_uuid;
    CompanyExpenseDetail m_detail;
    bool m_changed = false;
    ListPage* m_page = nullptr;
};

} // namespace pelorin
