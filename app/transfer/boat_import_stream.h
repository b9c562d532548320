#pragma once

#include "app/transfer/boat_import_writer.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace pelorin {

class Database;

// Writes a payload as a new boat while reading it, inside the caller's transaction: each row is
// inserted as it is read and each attachment decoded into stagingFolder (made at the first one)
// and placed as it comes, so the payload is never held as a tree. The members must stand in the
// order the program writes them (manifest, boat, the thirteen tables, attachments, checksum;
// any may be missing). Anything else throws: members in another order or given twice, an
// attachment given twice, text that is not JSON, a row that cannot be written. The caller then
// reads the payload whole instead, which gives such a file its own error.
ImportedBoat streamImportedBoat(Database& db, const QByteArray& payloadText, const QString& documentsFolder,
                                const QString& stagingFolder, std::vector<AttachmentPlacement>& placements);

} // namespace pelorin
