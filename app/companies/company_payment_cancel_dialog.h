#pragma once

#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;
class QPlainTextEdit;

namespace pelorin {

// Asks why a payment is cancelled: the payment stays in the history, struck through. The reason
// is required and at most 250 characters.
class CompanyPaymentCancelDialog : public QWidget {
    Q_OBJECT
public:
    // The trimmed reason; nothing for Back or a dismissed dialog.
    static QCoro::Task<std::optional<QString>> ask(QWidget* over, qint64 amountCents, QString language);

    CompanyPaymentCancelDialog(qint64 amountCents, const QString& language);
    QSize sizeHint() const override;

private:
    void confirm();

    QString m_language;
    QPlainTextEdit* m_reason = nullptr;
    QLabel* m_error = nullptr;
};

} // namespace pelorin
