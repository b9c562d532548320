#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace pelorin {

// All of a local file's bytes; none when no file exists at path. StateError when it exists but
// cannot be read.
std::optional<QByteArray> readSharedLocalFile(const QString& path);

} // namespace pelorin
