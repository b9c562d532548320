#pragma once

#include "app/core/json_value.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

namespace pelorin {

class SharedBoatDatabase;

// The most a shared document's attachment may hold (512 KB).
inline constexpr qint64 kSharedAttachmentLimit = 524288;

enum class SharedAttachmentAction { Download, Choose, Remove };

// A shared document's record as the crew function lists it.
struct SharedDocumentRecord {
    QString id;
    JsonValue revision;
    // The attachment's name; nullopt when the record has no attachment.
    std::optional<QString> attachmentName;
};

// The sheet's entries, in order: download needs an attachment and documents.download; choose
// needs documents.update; remove needs both an attachment and documents.update.
std::vector<SharedAttachmentAction> sharedAttachmentActions(bool hasAttachment, bool mayDownload, bool mayUpdate);
QString sharedAttachmentActionText(SharedAttachmentAction action, const QString& language);

// A picked file's bytes. Its size is checked before it is read, and no more than one byte over
// the limit is ever read, so a file too large (or one that grew meanwhile) is refused without
// being loaded: ArgumentError "PDF / JPG / PNG: έως 512 KB." in Greek whatever the language.
QByteArray readSharedAttachmentFile(const QString& path);

// The crew function's attachment operations on one shared boat's documents. Every operation
// first checks that the account that opened the boat is still signed in.
class SharedDocumentAttachments {
public:
    SharedDocumentAttachments(const SharedBoatDatabase& boat, QString workspaceId);

    // The workspace's record of the document; ArgumentError "Save the document first." when the
    // document has none yet.
    QCoro::Task<SharedDocumentRecord> find(QString documentKey) const;
    // Offers the attachment to the save dialog under its own name.
    QCoro::Task<> download(SharedDocumentRecord record) const;
    // Sends the file as the record's attachment (read as readSharedAttachmentFile does).
    QCoro::Task<> upload(SharedDocumentRecord record, QString path) const;
    QCoro::Task<> remove(SharedDocumentRecord record) const;

private:
    JsonValue recordArguments(const SharedDocumentRecord& record) const;

    const SharedBoatDatabase& m_boat;
    QString m_workspaceId;
};

} // namespace pelorin
