#pragma once

#include "app/core/document_text.h"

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
    // copy and every hash over them are made of. Written row by row into a file of its own,
    // each list read just before it is written and let go after, the attached files' Base64
    // encoded a piece at a time, so that the document is never held whole.
    static QCoro::Task<DocumentText> buildBackupData();
};

} // namespace pelorin
