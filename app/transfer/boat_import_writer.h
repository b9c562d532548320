#pragma once

#include "app/core/json_value.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace pelorin {

class Database;

// An attachment decoded into the import's temporary folder before the transaction.
struct StagedAttachment {
    qint64 senderDocumentId = 0;
    QString tempPath;
    QString name;
    QString type;
    QString extension;
};

struct ImportedBoat {
    qint64 boatId = 0;
    QString boatName;
    std::vector<std::pair<QString, qint64>> counts; // rows per table, in step order
    int attachments = 0;
};

// A staged file and the final path its document record names. The file gets that name only
// after the transaction committed, so a killed import leaves nothing outside the staging folder.
struct AttachmentPlacement {
    QString stagedPath;
    QString finalPath;
};

// Writes a parsed payload as a new boat on db, inside the caller's transaction: new ids for
// every row, references remapped, each staged file renamed inside its staging folder to the
// final file name its record names, and listed in placements for the caller to move into
// documentsFolder once the transaction committed.
// Every member of a row must name a column of its table (checked against the table's columns,
// quoted, values bound); an array or object value is a FormatError naming table and column.
ImportedBoat writeImportedBoat(Database& db, const JsonValue& payload, const std::vector<StagedAttachment>& staged,
                               const QString& documentsFolder, std::vector<AttachmentPlacement>& placements);

// The name itself, else name + " (2)" … " (1000)", the first that no boat has exactly; past
// that, name + " (<ms since 1970>)".
QString resolveNameConflict(Database& db, const QString& name);

// Only the kinds the program hands to their default application keep their extension.
QString importedExtension(const QString& attachmentName);

} // namespace pelorin
