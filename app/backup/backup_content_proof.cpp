#include "app/backup/backup_content_proof.h"

namespace pelorin {

QString backupContentHash(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QString BackupContentHasher::result() const
{
    return QString::fromLatin1(m_hash.result().toHex());
}

} // namespace pelorin
