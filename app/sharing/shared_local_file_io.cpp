/*
 * Reads a whole local file into memory, keeping apart a path with no regular file (nullopt) and a
 * file that fails to open or read (StateError).
 */
#include "app/sharing/shared_local_file_io.h"

#include "app/core/errors.h"

#include <QFile>
#include <QFileInfo>

namespace pelorin {

std::optional<QByteArray> readSharedLocalFile(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists() || !info.isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw StateError(QStringLiteral("The file could not be read: ") + info.fileName());
    const QByteArray bytes = file.readAll();
    // readAll() reports no failure itself, so a read that broke off shows only in error().
    if (file.error() != QFileDevice::NoError)
        throw StateError(QStringLiteral("The file could not be read: ") + info.fileName());
    return bytes;
}

} // namespace pelorin
