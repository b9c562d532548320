#pragma once

#include "app/reports/expiry_report_item.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QString>

#include <qcoro/qcorotask.h>

namespace pelorin {

class AccountDatabase;

// What the reports screen reads and sends, over the gateway of its place (the account's, or a
// shared boat's). The reader's rights come in as flags; the screen asks them.
class ExpiryReportService {
public:
    ExpiryReportService() = delete;

    static QCoro::Task<std::vector<ExpiryReportItem>> load(AccountDatabase& records, qint64 boatId,
                                                           bool documentsAllowed, bool medicalAllowed);

    struct Request {
        qint64 boatId = 0;
        QString boatName;
        std::vector<ExpiryReportItem> items;
        QString filterId;
        QString language;
        bool maintenanceAllowed = false; // services and tasks go in only with this right
        QImage headerIcon;
    };
    // The PDF of the report as the screen shows it at now.
    static QCoro::Task<QByteArray> generatePdf(AccountDatabase& records, Request request, QDateTime now);

    // The PDF's file name, and the subject and body of its message.
    struct Mail {
        QString fileName;
        QString subject;
        QString body;
    };
    static Mail mail(const QString& boatName, const QString& language, const QDate& today);

    // Renders the report and hands it to the share sheet addressed to `to`.
    static QCoro::Task<> send(AccountDatabase& records, Request request, QString to, QDateTime now);
};

} // namespace pelorin
