/*
 * Writes one boat and its rows under new ids, keeping maps from the sender's ids to the new ones
 * so that references inside the file still meet. The boat goes in first, then the rows table by
 * table, then the attachments, and finish sets the links between hydraulic rows and returns the
 * counts. Everything runs on the caller's database handle and throws on bad input, leaving the
 * rollback to the caller. The streamed import drives the writer member by member, the whole read
 * through writeImportedBoat; both decode attachments with stageImportedAttachment.
 */
#include "app/transfer/boat_import_writer.h"

#include "app/core/clock.h"
#include "app/core/errors.h"
#include "app/core/iso_timestamp.h"
#include "app/core/row.h"
#include "app/store/database.h"
#include "app/transfer/attachment_base64.h"
#include "app/transfer/boat_transfer_models.h"
#include "app/transfer/boat_transfer_store.h"
#include "app/transfer/boat_transfer_payload.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QUuid>

namespace pelorin {

namespace {

// Tables whose rows refer to nothing else in the file, so a new owner is all they need. Their
// order here is also the order of their counts in the result. service_checklists takes the same
// path but is kept out because its count comes later.
const QStringList kImportPlainTables{
    QStringLiteral("medical_items"),     QStringLiteral("service_records"), QStringLiteral("service_history"),
    QStringLiteral("maintenance_tasks"), QStringLiteral("maintenance_log"), QStringLiteral("engine_hours"),
    QStringLiteral("fuel_records"),
};

// A file-name part: anything but ASCII letters, digits, "_" and "-" becomes "_".
QString importFileNamePart(const QString& text)
{
    QString part = text;
    // Works on single UTF-16 units and keeps the length: "fire ext.#2" becomes "fire_ext__2". Dots
    // and slashes are replaced too, so a part can add neither a folder nor a second extension to
    // the name.
    for (QChar& character : part) {
        const char16_t unit = character.unicode();
        const bool kept = (unit >= 'a' && unit <= 'z') || (unit >= 'A' && unit <= 'Z') || (unit >= '0' && unit <= '9')
            || unit == '_' || unit == '-';
        if (!kept)
            character = QLatin1Char('_');
    }
    return part;
}

// A missing or null member counts as an empty list, but any other type is an error instead of
// being read as no rows. The shared empty list is static because the function returns a reference.
const JsonValue::Array& importEntries(const JsonValue& payload, const QString& member)
{
    static const JsonValue::Array none;
    const JsonValue* value = payload.find(member);
    if (!value || value->isNull())
        return none;
    if (!value->isArray())
        throw FormatError(QStringLiteral("Member %1 is not a list").arg(member));
    return value->items();
}

// Called for its check before an entry is changed, so the error can name the table.
const JsonValue& importObject(const JsonValue& entry, const QString& table)
{
    if (!entry.isObject())
        throw FormatError(QStringLiteral("A row of %1 is not an object").arg(table));
    return entry;
}

QString newImportUuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace

QString importedExtension(const QString& attachmentName)
{
    // Only the text after the last dot counts, and only when there is a dot: "scan.PDF" gives
    // "pdf", "archive.tar.gz" gives "bin", and a bare "pdf" gives "bin" as well.
    const QStringList parts = attachmentName.split(QLatin1Char('.'));
    const QString extension = parts.size() >= 2 ? parts.last().toLower() : QString();
    static const QStringList kept{QStringLiteral("pdf"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                  QStringLiteral("png")};
    return kept.contains(extension) ? extension : QStringLiteral("bin");
}

// Asks the database on each try, within the running transaction. With "Argo" and "Argo (2)" taken,
// the boat becomes "Argo (3)".
QString resolveNameConflict(Database& db, const QString& name)
{
    const auto taken = [&db](const QString& candidate) { return BoatTransferStore::nameTaken(db, candidate); };
    if (!taken(name))
        return name;
    for (int number = 2; number <= 1000; ++number) {
        const QString candidate = QStringLiteral("%1 (%2)").arg(name).arg(number);
        if (!taken(candidate))
            return candidate;
    }
    // After 999 numbered tries the current time in milliseconds serves as the number, which ends
    // the search.
    return QStringLiteral("%1 (%2)").arg(name).arg(Clock::instance().nowUtc().toMSecsSinceEpoch());
}

// All that has to be remembered between calls: the new boat's id, the id maps, the links still to
// be set and the counts. A writer serves one boat only.
struct BoatImportWriter::State {
    State(Database& database, QString folder) : db(database), documentsFolder(std::move(folder)), inserts(database) { }

    // Gives a row to the new boat. The sender's id is dropped so that the database assigns one,
    // and boat_id is replaced, so addBoat must have run. Callers that need the old id read it
    // before moving the entry in here.
    JsonValue ownRow(JsonValue row) const
    {
        row.remove(QStringLiteral("id"));
        row.insert(QStringLiteral("boat_id"), imported.boatId);
        return row;
    }

    Database& db;
    QString documentsFolder;
    BoatImportInserts inserts;
    ImportedBoat imported;
    // Guards addRow and finish: before the boat is inserted there is no id to put into boat_id.
    bool boatAdded = false;
    bool configAdded = false;
    // Rows inserted per table. The boat and its config are not in here; finish adds them from
    // their flags.
    QHash<QString, qint64> rowCounts;
    // From the sender's document id to the new one; attachments find their row through it.
    QHash<qint64, qint64> documentIds;
    // From document_key to the sender's id, not the new one, so an attachment filed by key and one
    // filed by number meet in the same second lookup.
    QHash<QString, qint64> documentIdsByKey;
    // A power unit is named by the sender's id: first every unit gets its new id, then the
    // references follow. One that names no unit of the file would point at an unrelated row
    // of this account, so it is cleared.
    QHash<qint64, qint64> unitIds;
    std::vector<std::pair<qint64, qint64>> unitLinks; // new row, sender's power unit
    // From the sender's inventory item id to the new one. It also serves to detect an id given
    // twice.
    QHash<qint64, qint64> itemIds;
};

BoatImportWriter::BoatImportWriter(Database& db, QString documentsFolder)
    : m_state(std::make_unique<State>(db, std::move(documentsFolder)))
{
}

BoatImportWriter::~BoatImportWriter() = default;

// Must be called before any addRow. The caller's value is copied, and the copy loses the id and
// the calendar link, and has its timestamps set to the time of the import.
void BoatImportWriter::addBoat(const JsonValue& boatMember)
{
    State& state = *m_state;
    if (!boatMember.isObject())
        throw FormatError(QStringLiteral("The file holds no boat"));
    JsonValue boat = boatMember;
    boat.remove(QStringLiteral("id"));
    boat.remove(QStringLiteral("calendar_event_id"));
    const QString now = IsoTimestamp(Clock::instance().now()).toIsoString();
    boat.insert(QStringLiteral("created_at"), now);
    boat.insert(QStringLiteral("updated_at"), now);
    const JsonValue fileName = boatMember.value(QStringLiteral("name"));
    // The name is settled before the insert and kept in the state, because the result has to show
    // the name the boat really got. A null name becomes "Unknown" and is then checked for clashes
    // like any other.
    state.imported.boatName = resolveNameConflict(state.db,
                                                  fileName.isNull() ? QStringLiteral("Unknown") : fileName.toString());
    boat.insert(QStringLiteral("name"), state.imported.boatName);
    state.imported.boatId = state.inserts.insert(QStringLiteral("boats"), boat);
    state.boatAdded = true;
}

// Inserts one row after adapting it to the new boat. Tables that others refer to also record the
// new id here, so inventory items must come before movements, and documents before attachments.
void BoatImportWriter::addRow(const QString& table, JsonValue entry)
{
    State& state = *m_state;
    if (!state.boatAdded)
        throw FormatError(QStringLiteral("The file holds no boat"));
    if (table == QLatin1String("boat_config")) {
        // A config that is not an object, null included, is passed over without an error. The
        // early return also keeps it out of rowCounts.
        if (entry.isObject()) {
            state.inserts.insert(table, state.ownRow(std::move(entry)));
            state.configAdded = true;
        }
        return;
    }
    if (table == QLatin1String("document_records")) {
        importObject(entry, table);
        const JsonValue id = entry.value(QStringLiteral("id"));
        // A document may lack an id, in which case no attachment can be matched to it; an id of
        // another type, such as text, stops the import.
        if (!id.isNull() && !id.isInteger())
            throw FormatError(QStringLiteral("Invalid document ID"));
        // Read before the move below, after which entry must not be used.
        const JsonValue key = entry.value(QStringLiteral("document_key"));
        JsonValue row = state.ownRow(std::move(entry));
        // The sender's path has no meaning in this account. The column stays null until
        // placeAttachment sets the new path, so a document that gets no file names none.
        row.insert(QStringLiteral("attachment_path"), JsonValue());
        const qint64 newId = state.inserts.insert(table, row);
        if (id.isInteger()) {
            state.documentIds.insert(id.toInt(), newId);
            if (key.isString() && !key.toString().isEmpty())
                state.documentIdsByKey.insert(key.toString(), id.toInt());
        }
    } else if (table == QLatin1String("hydraulic_equipment")) {
        importObject(entry, table);
        const JsonValue powerUnit = entry.value(QStringLiteral("power_unit_id"));
        // Remembers whether the column was there at all, so that a row without it is inserted
        // without it and not with an added null.
        const bool namesUnit = entry.contains(QStringLiteral("power_unit_id"));
        const JsonValue id = entry.value(QStringLiteral("id"));
        JsonValue row = state.ownRow(std::move(entry));
        // Cleared for now because the unit may stand further down the file. If a pump gets new id
        // 41 and names the sender's unit 9, the pair (41, 9) waits until finish knows the new id
        // of 9.
        if (namesUnit)
            row.insert(QStringLiteral("power_unit_id"), JsonValue());
        const qint64 newId = state.inserts.insert(table, row);
        if (id.isInteger())
            state.unitIds.insert(id.toInt(), newId);
        if (powerUnit.isInteger())
            state.unitLinks.emplace_back(newId, powerUnit.toInt());
    } else if (table == QLatin1String("inventory_items")) {
        if (!entry.isObject())
            throw FormatError(QStringLiteral("Invalid inventory item"));
        const JsonValue id = entry.value(QStringLiteral("id"));
        // Unlike documents, items need a unique integer id: movements refer to it, and with a
        // duplicate it would be unclear which new row they belong to.
        if (!id.isInteger() || state.itemIds.contains(id.toInt()))
            throw FormatError(QStringLiteral("Invalid or duplicate inventory item ID"));
        JsonValue row = state.ownRow(std::move(entry));
        // A new uuid sets the imported item apart from the one it was exported from.
        row.insert(QStringLiteral("uuid"), newImportUuid());
        state.itemIds.insert(id.toInt(), state.inserts.insert(table, row));
    } else if (table == QLatin1String("inventory_movements")) {
        if (!entry.isObject())
            throw FormatError(QStringLiteral("Invalid inventory movement"));
        const JsonValue itemId = entry.value(QStringLiteral("item_id"));
        // Works only when the items are already in, so kTables has to list them before the
        // movements. A movement without its item stops the import instead of being dropped.
        if (!itemId.isInteger() || !state.itemIds.contains(itemId.toInt()))
            throw FormatError(QStringLiteral("Inventory movement references an unknown item"));
        entry.remove(QStringLiteral("id"));
        entry.insert(QStringLiteral("uuid"), newImportUuid());
        // A movement gets no boat_id, which is why ownRow is not used; it belongs to the boat
        // through its item. With the sender's item 7 stored as 52, item_id changes from 7 to 52.
        entry.insert(QStringLiteral("item_id"), state.itemIds.value(itemId.toInt()));
        state.inserts.insert(table, entry);
    } else if (kImportPlainTables.contains(table) || table == QLatin1String("service_checklists")) {
        importObject(entry, table);
        JsonValue row = state.ownRow(std::move(entry));
        // The calendar entry is not carried over with a service record, just as addBoat drops it
        // for the boat.
        if (table == QLatin1String("service_records"))
            row.insert(QStringLiteral("calendar_event_id"), JsonValue());
        state.inserts.insert(table, row);
    } else {
        // A table added to kTables without a branch here ends in this error, so none is left out
        // silently.
        throw ArgumentError(QStringLiteral("No transfer table %1").arg(table));
    }
    // Reached only when the insert went through, so the counts match the rows written.
    ++state.rowCounts[table];
}

// Brings both ways of naming an attachment to the sender's document id. "17" returns 17 without a
// check that such a document exists, which placeAttachment makes later; other text must be the key
// of a document already added.
qint64 BoatImportWriter::senderDocumentId(const QString& key) const
{
    bool numeric = false;
    const qint64 id = key.toLongLong(&numeric);
    if (numeric)
        return id;
    const auto found = m_state->documentIdsByKey.constFind(key);
    if (found == m_state->documentIdsByKey.constEnd())
        throw FormatError(QStringLiteral("Attachment does not match a source document: ") + key);
    return *found;
}

void BoatImportWriter::placeAttachment(const StagedAttachment& attachment, std::vector<AttachmentPlacement>& placements)
{
    State& state = *m_state;
    // No document with that id was in the file. The attachment is skipped without an error, and
    // its decoded file goes when the staging folder is removed.
    if (!state.documentIds.contains(attachment.senderDocumentId))
        return;
    const qint64 documentId = state.documentIds.value(attachment.senderDocumentId);
    // Read back from the new row, not from the attachment's key in the file, which may be just a
    // number.
    const SqlValue key = BoatTransferStore::documentKey(state.db, documentId);
    const QString documentKey = key.isNull() || key.toText().isEmpty() ? QStringLiteral("doc") : key.toText();
    // For boat 12, key "fire ext", time 1700000000000 and a PDF this gives
    // "12_fire_ext_1700000000000.pdf".
    const QString fileName = QStringLiteral("%1_%2_%3.%4")
                                 .arg(state.imported.boatId)
                                 .arg(importFileNamePart(documentKey))
                                 .arg(Clock::instance().nowUtc().toMSecsSinceEpoch())
                                 .arg(importFileNamePart(attachment.extension));
    const QString target = state.documentsFolder + QLatin1Char('/') + fileName;
    // Renamed within the staging folder only: the start-up sweep finds it there by the name
    // its record names when the process ends between the commit and the move.
    const QString staged = QFileInfo(attachment.tempPath).dir().filePath(fileName);
    QFile staging(attachment.tempPath);
    // QFile does not rename over an existing file, so a name already in use in the staging folder
    // also ends here. The exception carries a status, which the whole-read import passes on to its
    // caller.
    if (!staging.rename(staged))
        throw BoatImportException(BoatImportStatus::databaseError,
                                  QStringLiteral("Failed to move attachment: ") + staging.errorString());
    // Only noted here; the move to the target happens after the commit. Until then the record
    // below names a path where no file lies yet.
    placements.push_back({staged, target});
    BoatTransferStore::setAttachment(state.db, documentId, target, attachment.name, attachment.type);
    ++state.imported.attachments;
}

// Call it once all the rows are in: the links need the new ids of every unit in the file, wherever
// it stood.
ImportedBoat BoatImportWriter::finish()
{
    State& state = *m_state;
    if (!state.boatAdded)
        throw FormatError(QStringLiteral("The file holds no boat"));
    for (const auto& [newId, senderUnit] : state.unitLinks) {
        // Each such reference was stored as null, so skipping an unknown unit is enough to leave
        // it cleared.
        if (state.unitIds.contains(senderUnit))
            BoatTransferStore::linkPowerUnit(state.db, newId, state.unitIds.value(senderUnit));
    }
    // The counts are added to a copy, so the state keeps its own list unchanged.
    ImportedBoat imported = state.imported;
    imported.counts.emplace_back(QStringLiteral("boats"), 1);
    // A table without rows is still listed, with 0. Only boat_config is left out of the list when
    // none was written.
    const auto count = [&](const QString& table) { imported.counts.emplace_back(table, state.rowCounts.value(table)); };
    count(QStringLiteral("document_records"));
    for (const QString& table : kImportPlainTables)
        count(table);
    if (state.configAdded)
        imported.counts.emplace_back(QStringLiteral("boat_config"), 1);
    count(QStringLiteral("hydraulic_equipment"));
    count(QStringLiteral("service_checklists"));
    count(QStringLiteral("inventory_items"));
    count(QStringLiteral("inventory_movements"));
    return imported;
}

// Feeds a parsed payload to the writer in the order the stream would meet it. kTables sets the
// sequence, so the members may stand in any order in the file.
ImportedBoat writeImportedBoat(Database& db, const JsonValue& payload, const std::vector<StagedAttachment>& staged,
                               const QString& documentsFolder, std::vector<AttachmentPlacement>& placements)
{
    BoatImportWriter writer(db, documentsFolder);
    const JsonValue* boat = payload.find(QStringLiteral("boat"));
    // A missing boat is passed on as null, so addBoat raises the same error for it as for a boat
    // of the wrong type.
    writer.addBoat(boat ? *boat : JsonValue());
    for (const auto& entry : boat_transfer_payload::kTables) {
        const QString member = QString::fromLatin1(entry.member);
        const QString table = QString::fromLatin1(entry.table);
        // The config is a single object, not a list, so it goes to addRow directly; importEntries
        // would throw for it.
        if (table == QLatin1String("boat_config")) {
            if (const JsonValue* config = payload.find(member))
                writer.addRow(table, *config);
            continue;
        }
        for (const JsonValue& row : importEntries(payload, member))
            writer.addRow(table, row);
    }
    // Comes after the tables because placing looks up the new document ids.
    for (const StagedAttachment& attachment : staged)
        writer.placeAttachment(attachment, placements);
    return writer.finish();
}

// The form for a parsed entry, used by the whole read. It takes the parts out and passes them to
// the overload the stream calls, so both routes decode and name files alike.
std::optional<StagedAttachment> stageImportedAttachment(qint64 senderDocumentId, const QString& key,
                                                        const JsonValue& attachment, const QString& folder)
{
    if (!attachment.isObject())
        throw FormatError(QStringLiteral("Attachment %1 is not an object").arg(key));
    const JsonValue data = attachment.value(QStringLiteral("data"));
    // Holds the bytes that the overload sees only as a view; null data becomes empty and so counts
    // as no attachment.
    const QByteArray encoded = data.isNull() ? QByteArray() : data.toUtf8();
    return stageImportedAttachment(senderDocumentId, key, attachment.value(QStringLiteral("name")),
                                   attachment.value(QStringLiteral("type")), encoded, folder);
}

std::optional<StagedAttachment> stageImportedAttachment(qint64 senderDocumentId, const QString& key,
                                                        const JsonValue& name, const JsonValue& type,
                                                        QByteArrayView encoded, const QString& folder)
{
    // Empty data is no error but means there is nothing to stage, unlike text that fails to
    // decode, which throws.
    if (encoded.isEmpty())
        return std::nullopt;
    const std::optional<QByteArray> decoded = decodeAttachmentBase64(encoded);
    if (!decoded)
        throw FormatError(QStringLiteral("Attachment %1 is not valid Base64").arg(key));
    StagedAttachment entry;
    entry.senderDocumentId = senderDocumentId;
    entry.name = name.isNull() ? QStringLiteral("attachment") : name.toString();
    entry.type = type.isNull() ? QStringLiteral("application/octet-stream") : type.toString();
    // Taken from the name in the file, not from its type. Without a name the entry is called
    // "attachment" and its extension is "bin".
    entry.extension = importedExtension(name.isNull() ? QString() : name.toString());
    // For document 17 and a PDF the file is "doc_17_pdf". A second attachment with the same id and
    // extension reuses the path, and Truncate makes it replace the first.
    entry.tempPath = folder + QStringLiteral("/doc_%1_%2").arg(senderDocumentId).arg(entry.extension);
    QFile file(entry.tempPath);
    // A short write counts as a failure too. The flush brings out errors of buffered data while
    // they can still be thrown; on closing in the destructor they would go unnoticed.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(*decoded) != decoded->size()
        || !file.flush())
        throw StateError(file.errorString());
    return entry;
}

} // namespace pelorin
