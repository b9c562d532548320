#pragma once

#include "app/boat_finances/boat_finance_report_pdf.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace pelorin {

// Sends one section of the boat finances page: asks for the recipient (the signed-in address
// to start with) and PDF or CSV, builds the file in memory and hands it to the share sheet.
// A failure keeps the dialog open for another try.
class FinanceReportDialog : public QWidget {
    Q_OBJECT
public:
    // Shows the dialog over page; completes when it has closed.
    static QCoro::Task<> open(QWidget* page, BoatFinanceReportContent content, QString language);

    FinanceReportDialog(QWidget* page, BoatFinanceReportContent content, const QString& language);

    QSize sizeHint() const override;
    bool sending() const { return m_sending; }
    // Builds and shares what the dialog shows; the Send button's work.
    QCoro::Task<> send();

private:
    void setSending(bool sending);

    QPointer<QWidget> m_page;
    BoatFinanceReportContent m_content;
    QString m_language;
    bool m_sending = false;
    QLineEdit* m_recipient = nullptr;
    QComboBox* m_format = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_send = nullptr;
};

} // namespace pelorin
