#pragma once

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

namespace pelorin {

// Hands one generated file to the share sheet with a subject and a text addressed to a
// recipient; the user completes the message in an e-mail program. Every report of the program
// shares its files this way.
class ReportEmailShare {
public:
    ReportEmailShare() = delete;

    // Writes bytes as fileName (made safe for every file system) into a fresh folder of the
    // temporary folder, and shares it with the text: body, a blank line and "To: " with the
    // recipient (also when there is none). The folder goes once the sheet has answered.
    // A failure of the sheet or of the write reaches the caller.
    static QCoro::Task<> open(QString body, QByteArray bytes, QString fileName, QString mimeType, QString to,
                              QString subject, QString language);

    // A finished PDF report e-mailed as open() does (no recipient), or else downloaded through
    // the printing channel's share. Failures reach the caller.
    static QCoro::Task<> deliverPdf(bool email, QByteArray bytes, QString fileName, QString body, QString subject,
                                    QString language);

    static QString shareText(const QString& body, const QString& to);
};

} // namespace pelorin
