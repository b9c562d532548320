#pragma once

#include <QByteArray>
#include <QString>

namespace pelorin {

// Lower-case hex SHA-256 (64 characters) of the bytes exactly as they are, with no decoding or
// normalisation: the read-back checks, the baseline, the cloud-database copy and the photo
// file names all compare this form.
QString backupContentHash(const QByteArray& bytes);

} // namespace pelorin
