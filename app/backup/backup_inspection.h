#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace pelorin {

// The local inspection: what the backup built from this machine's records would hold.
namespace BackupInspection {

// The dialog's lines for the backup document's bytes, an empty line for the gap; FormatError
// "Invalid backup schema 12/13." when it is not a document of the current formats.
QStringList lines(const QByteArray& backup, const QString& language);

} // namespace BackupInspection

} // namespace pelorin
