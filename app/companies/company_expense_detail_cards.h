#pragma once

#include "app/companies/company_expense_payment.h"

#include <QFrame>
#include <QLabel>

namespace pelorin {

// Charge and paid side by side, then the balance: green once charge and paid are equal.
QFrame* companyExpenseFigures(qint64 charge, qint64 paid, const QString& language, QWidget* parent);

// One payment of the expense: its amount (struck through once cancelled), date, method, notes,
// cancellation and reason, and the menu of what may be done with it.
class CompanyPaymentCard : public QFrame {
    Q_OBJECT
public:
    CompanyPaymentCard(const CompanyExpensePayment& payment, const QString& language, QWidget* parent = nullptr);

signals:
    void editRequested();
    void historyRequested();
    void cancelRequested();
};

} // namespace pelorin
