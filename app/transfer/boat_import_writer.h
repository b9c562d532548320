#pragma once

#include "app/core/json_value.h"

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace pelorin {

class Database;

// An attachment decoded into the import's staging folder.
struct StagedAttachment {
    qint64 senderDocumentId = 0;
    QString tempPath;
    QString name;
    QString type;
    QString extension;
};

// A staged file and the final path its document record names. The file gets that name only
// after the transaction committed, so a killed import leaves nothing outside the staging folder.
struct AttachmentPlacement {
    QString stagedPath;
    QString finalPath;
};

struct ImportedBoat {
    qint64 boatId = 0;
    QString boatName;
    std::vector<std::pair<QString, qint64>> counts; // rows per table, in step order
    int attachments = 0;
};

// Writes one payload's rows as a new boat on db, inside the caller's transaction, a row at a
// time: new ids for every row, references remapped. The boat comes first; the tables follow in
// the payload's order (documents before attachments, inventory items before their movements).
// Every member of a row must name a column of its table (checked against the table's columns,
// quoted, values bound); an array or object value is a FormatError naming table and column.
class BoatImportWriter {
public:
    BoatImportWriter(Database& db, QString documentsFolder);
    ~BoatImportWriter();
    BoatImportWriter(const BoatImportWriter&) = delete;
    BoatImportWriter& operator=(const BoatImportWriter&) = delete;

    // FormatError "The file holds no boat" for anything but an object.
    void addBoat(const JsonValue& boat);
    // One entry of a table's list by its table name; boat_config's one object is ignored when
    // it is not an object.
    void addRow(const QString& table, JsonValue entry);
    // The sender's document an attachment's key names: its id, or the id of the document of
    // the file with that document_key; FormatError when it names none.
    qint64 senderDocumentId(const QString& key) const;
    // A staged file of a document of the file is renamed inside its staging folder to the final
    // name its record gets, and listed in placements; one of no document stays where it is.
    void placeAttachment(const StagedAttachment& attachment, std::vector<AttachmentPlacement>& placements);
    // Links the power units to their new ids and answers what was written.
    ImportedBoat finish();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// Writes a parsed payload as a new boat with BoatImportWriter, in its step order, placing the
// files staged before the transaction.
ImportedBoat writeImportedBoat(Database& db, const JsonValue& payload, const std::vector<StagedAttachment>& staged,
                               const QString& documentsFolder, std::vector<AttachmentPlacement>& placements);

// Decodes one entry of the payload's attachments into folder as "doc_<id>_<extension>"; none
// when it carries no data. FormatError for an entry that is not an object or data that is not
// Base64; StateError when the file cannot be written.
std::optional<StagedAttachment> stageImportedAttachment(qint64 senderDocumentId, const QString& key,
                                                        const JsonValue& attachment, const QString& folder);
// The same from the entry's name and type and its data's Base64 text, read where it lies.
std::optional<StagedAttachment> stageImportedAttachment(qint64 senderDocumentId, const QString& key,
                                                        const JsonValue& name, const JsonValue& type,
                                                        QByteArrayView encoded, const QString& folder);

// The name itself, else name + " (2)" … " (1000)", the first that no boat has exactly; past
// that, name + " (<ms since 1970>)".
QString resolveNameConflict(Database& db, const QString& name);

// Only the kinds the program hands to their default application keep their extension.
QString importedExtension(const QString& attachmentName);

} // namespace pelorin
