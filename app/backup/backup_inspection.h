#pragma once

#include "app/core/document_text.h"
#include <QString>
#include <QStringList>

namespace pelorin {

// The local inspection: what the backup built from this machine's records would hold.
namespace BackupInspection {

// The dialog's lines for the backup document's bytes, an empty line for the gap; FormatError
// "Invalid backup schema 12/13." when it is not a document of the current formats. The bytes
// are read a member at a time: the attached files are counted past, never parsed.
QStringList lines(const DocumentText& backup, const QString& language);

} // namespace BackupInspection

} // namespace pelorin
