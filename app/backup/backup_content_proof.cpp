#include "app/backup/backup_content_proof.h"

#include <QCryptographicHash>

namespace pelorin {

QString backupContentHash(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

} // namespace pelorin
