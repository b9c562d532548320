#pragma once

#include "app/core/json_value.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace pelorin::BackupUploadChecks {

// The checks of a built backup document before anything is written: the first broken rule's
// message, or none when the document may go up. `document` receives the parsed bytes.
std::optional<QString> problem(const QByteArray& bytes, JsonValue& document);

// Whether the member is there and a list.
bool hasArray(const JsonValue& object, const QString& key);

} // namespace pelorin::BackupUploadChecks
