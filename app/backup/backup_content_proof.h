#pragma once

#include "app/core/document_text.h"
#include <QCryptographicHash>
#include <QString>

namespace pelorin {

// Lower-case hex SHA-256 (64 characters) of the bytes exactly as they are, with no decoding or
// normalisation: the read-back checks, the baseline, the cloud-database copy and the photo
// file names all compare this form.
QString backupContentHash(const DocumentText& bytes);

// The same hash of bytes that arrive in pieces, so that they need not be joined first.
class BackupContentHasher {
public:
    void addData(QByteArrayView piece) { m_hash.addData(piece); }
    QString result() const;

private:
    QCryptographicHash m_hash{QCryptographicHash::Sha256};
};

} // namespace pelorin
