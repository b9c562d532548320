#pragma once

#include "app/companies/company_expense_payment.h"

#include <QDate>
#include <QMetaType>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace pelorin {

class CentredList;
class CompanyFormField;
class NauticalAppBar;

// What the payment form closes with after a save: the amount stored and the correction's reason.
struct CompanyPaymentEntry {
    qint64 cents = 0;
    QString reason;
};

// One payment against a company expense, new or corrected. A correction needs a reason, which
// the audit trail keeps. The amount may take at most the remaining balance (plus the payment's
// own amount when correcting); the ledger checks it again when it writes. Closes with its
// entry after a save. Texts follow the language code given.
class CompanyExpensePaymentForm : public QWidget {
    Q_OBJECT
public:
    CompanyExpensePaymentForm(QString languageCode, QString expenseUuid, qint64 remainingBalance,
                              std::optional<CompanyExpensePayment> payment = std::nullopt, QWidget* parent = nullptr);

    QCoro::Task<> save();
    QCoro::Task<> pickDate();

    bool isEditing() const { return m_payment.has_value(); }
    bool isSaving() const { return m_saving; }
    qint64 maxAllowedCents() const { return m_maxAllowed; }
    QDate paymentDate() const { return m_date; }

private:
    void build();
    // Built again in the new colours, keeping what was typed.
    void repaintForTheme();
    void showDate();
    void setSaving(bool saving);
    // Adds the payment, or stores the edit with its reason.
    QCoro::Task<> store(qint64 cents, QString reason);
    QString text(const char* greek, const char* english) const;

    QString m_language;
    QString m_expenseUuid;
    std::optional<CompanyExpensePayment> m_payment;
    qint64 m_maxAllowed = 0;
    QDate m_date;
    QString m_method;
    bool m_saving = false;
    NauticalAppBar* m_bar = nullptr;
    CentredList* m_list = nullptr;
    QLineEdit* m_amount = nullptr;
    CompanyFormField* m_amountField = nullptr;
    QPushButton* m_dateButton = nullptr;
    QComboBox* m_methodBox = nullptr;
    QPlainTextEdit* m_notes = nullptr;
    QPlainTextEdit* m_reason = nullptr;
    CompanyFormField* m_reasonField = nullptr;
    QPushButton* m_saveButton = nullptr;
};

} // namespace pelorin

Q_DECLARE_METATYPE(pelorin::CompanyPaymentEntry)
