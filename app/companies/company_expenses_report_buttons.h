#pragma once

#include <QString>
#include <QWidget>

namespace pelorin {

// "Download PDF" and "Email PDF report" of the company expenses page. They only ask; the page
// exports what its overview shows.
class CompanyExpensesReportButtons : public QWidget {
    Q_OBJECT
public:
    CompanyExpensesReportButtons(const QString& language, QWidget* parent);

signals:
    void exportRequested(bool email);
};

} // namespace pelorin
