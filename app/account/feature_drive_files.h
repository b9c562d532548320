#pragma once

#include "app/account/drive_folders.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <qcoro/qcorotask.h>

namespace pelorin {

// Files of other features in the app folder of the drive: the maritime CV's PDFs and the
// expense receipts, each kind in folders of its own.
class FeatureDriveFiles {
public:
    using Account = DriveFolders::Account;

    // A PDF of 5 bytes to 5 MB into the CV folder; answers its file id.
    static QCoro::Task<QString> uploadMaritimeCvPdf(Account account, QByteArray pdf, QString fileName);
    static QCoro::Task<QByteArray> downloadMaritimeCvPdf(Account account, QString fileId);
    // For good, not into the trash.
    static QCoro::Task<> deleteMaritimeCvPdf(Account account, QString fileId);
    // The boat, year and month folders of a receipt dated `date`; answers the month folder's id.
    static QCoro::Task<QString> ensureReceiptFolders(Account account, QString boatName, QString boatUuid, QDate date);
    static QCoro::Task<QString> uploadExpenseReceipt(Account account, QString boatName, QString boatUuid,
                                                     QByteArray bytes, QString fileName, QString mediaType, QDate date);
};

} // namespace pelorin
