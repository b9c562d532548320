#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

namespace pelorin {

// Handing a finished PDF to the printing plugin's share (on the desktop: save it where the user
// chooses, the name suggested). The call waits as long as the user keeps the dialog open; a
// plugin failure raises PlatformError.
class Printing {
public:
    // True once handed over, false when the user cancelled.
    static QCoro::Task<bool> sharePdf(QByteArray bytes, QString fileName);
    // The system print dialog over the PDF, the job named jobName, the paper preset to "a4" or
    // "letter" when given. True once printed, false when the user cancelled.
    static QCoro::Task<bool> printPdf(QByteArray bytes, QString jobName, QString paper = {});

private:
    // The bytes, one name under nameKey and any further arguments to the printing channel's method.
    static QCoro::Task<bool> handOver(QString method, QByteArray bytes, QString nameKey, QString name,
                                      QVariantMap more = {});
};

} // namespace pelorin
