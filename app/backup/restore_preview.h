#pragma once

#include "app/core/json_value.h"

#include <QString>
#include <QStringList>

namespace pelorin {

// What the backup screen shows of a downloaded backup before it restores it.
namespace RestorePreview {

// The structure a document of its format version must have; the first missing part throws
// FormatError with its text. Versions 4 to 13 only.
void checkStructure(const JsonValue& document);
// Document records holding a non-empty text attachment.
int attachmentCount(const JsonValue& document);
// The preview's lines in the page's language, an empty line for each gap.
QStringList lines(const JsonValue& document, const QString& language);
QString warning(const QString& language);

} // namespace RestorePreview

} // namespace pelorin
