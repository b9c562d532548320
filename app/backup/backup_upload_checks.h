#pragma once

#include "app/core/document_text.h"
#include "app/core/json_value.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace pelorin::BackupUploadChecks {

// The checks of a built backup document before anything is written: the first broken rule's
// message, or none when the document may go up. The document is read a member at a time and
// never held as one tree beside its bytes, attached files and all; `kept` receives the members
// named in `keep` (what the upload reads of it afterwards), as a whole parse gives them.
std::optional<QString> problem(const DocumentText& bytes, const QStringList& keep, JsonValue& kept);

// Whether the drive's current backup may become the previous one: a JSON object whose boats,
// boat configurations and document records are lists. Read the same way; a text that is not
// JSON throws the FormatError a whole parse gives it.
bool usableAsPrevious(const DocumentText& existing);

} // namespace pelorin::BackupUploadChecks
