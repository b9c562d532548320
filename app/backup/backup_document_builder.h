#pragma once

#include <QByteArray>

#include <qcoro/qcorotask.h>

namespace pelorin {

class JsonValue;

// The whole-account backup document (format version 13). It reads the signed-in account's own
// database through the process-wide gateway, never a shared boat's projection, refuses
// references between tables that do not hold ("Backup blocked: ..." state errors, so an
// existing drive backup is never replaced by a broken one) and embeds the attached files, with
// their paths rewritten to "documents/" + file name. It changes nothing in the database.
class BackupDocumentBuilder {
public:
    static constexpr int kFormatVersion = 13;

    // The document with its 32 keys in their fixed order, read back from buildBackupData.
    static QCoro::Task<JsonValue> buildDocument();
    // The document as compact UTF-8 JSON: the bytes that the drive file, the cloud-database
    // copy and every hash over them are made of. Written row by row into one output, each list
    // read just before it is written and let go after, the attached files' Base64 encoded
    // straight into the room left for them.
    static QCoro::Task<QByteArray> buildBackupData();
};

} // namespace pelorin
