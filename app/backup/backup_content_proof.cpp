/*
 * Hashes backup bytes by feeding each piece of a document to one running hasher and returning
 * lower-case hex.
 */
#include "app/backup/backup_content_proof.h"

namespace pelorin {

QString backupContentHash(const DocumentText& bytes)
{
    BackupContentHasher hasher;
    bytes.forEachPiece([&hasher](QByteArrayView piece) { hasher.addData(piece); });
    return hasher.result();
}

QString BackupContentHasher::result() const
{
    return QString::fromLatin1(m_hash.result().toHex());
}

} // namespace pelorin
