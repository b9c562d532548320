#pragma once

#include "app/boats/document_store.h"

#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelorin {

class AccountDatabase;

// The boats' document records and their attachments as the screens reach them, over the gateway
// they are given (the account's, or a shared boat's from AccountDatabaseContext::of).
class DocumentRecords {
public:
    static QCoro::Task<std::optional<Row>> getDocumentRecord(AccountDatabase& records, qint64 boatId,
                                                             QString documentKey);
    // Every boat's records in id order.
    static QCoro::Task<Rows> getAllDocumentRecords(AccountDatabase& records);
    // Upsert by boat_id and document_key; columns the map leaves out keep their values. Asks for
    // the automatic backup.
    static QCoro::Task<> saveDocumentRecord(AccountDatabase& records, Row record);
    // Asks for the automatic backup; writes nothing when the record does not exist.
    static QCoro::Task<> saveDocumentAttachment(AccountDatabase& records, qint64 boatId, QString documentKey,
                                                QString attachmentName, QString attachmentPath, QString attachmentType);
    // No backup is requested.
    static QCoro::Task<> removeDocumentAttachment(AccountDatabase& records, qint64 boatId, QString documentKey);
    // The existing file a stored attachment path names, inside the restored documents folder or
    // the account's documents folder; none for anything else.
    static QCoro::Task<std::optional<QString>> resolveAttachmentPath(std::optional<QString> storedPath);
    static QCoro::Task<ExpiryReport> getExpiryReport(AccountDatabase& records, qint64 boatId);
};

} // namespace pelorin
