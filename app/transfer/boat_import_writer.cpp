#include "app/transfer/boat_import_writer.h"

#include "app/core/clock.h"
#include "app/core/errors.h"
#include "app/core/iso_timestamp.h"
#include "app/core/row.h"
#include "app/store/database.h"
#include "app/store/statement.h"
#include "app/transfer/boat_transfer_models.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QUuid>

#include <deque>

namespace pelorin {

namespace {

const QStringList kImportPlainTables{
    QStringLiteral("medical_items"), QStringLiteral("service_records"), QStringLiteral("service_history"),
    QStringLiteral("maintenance_tasks"), QStringLiteral("maintenance_log"), QStringLiteral("engine_hours"),
    QStringLiteral("fuel_records"),
};

// A file-name part: anything but ASCII letters, digits, "_" and "-" becomes "_".
QString importFileNamePart(const QString& text)
{
    QString part = text;
    for (QChar& character : part) {
        const char16_t unit = character.unicode();
        const bool kept = (unit >= 'a' && unit <= 'z') || (unit >= 'A' && unit <= 'Z') || (unit >= '0' && unit <= '9')
            || unit == '_' || unit == '-';
        if (!kept)
            character = QLatin1Char('_');
    }
    return part;
}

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

const JsonValue& importObject(const JsonValue& entry, const QString& table)
{
    if (!entry.isObject())
        throw FormatError(QStringLiteral("A row of %1 is not an object").arg(table));
    return entry;
}

// One prepared insert per table and column list, used again for every row that has the same
// columns (a file's rows of one table nearly always do). Every name is checked against the
// table's columns when its insert is prepared, and every value is bound.
class ImportInserts {
public:
    explicit ImportInserts(Database& db) : m_db(db) {}

    // The row's members as bound values.
    qint64 insert(const QString& table, const JsonValue& object)
    {
        Row row;
        for (const auto& [column, value] : object.members()) {
            if (value.isArray() || value.isObject())
                throw FormatError(QStringLiteral("Column %1 of table %2 holds a list or an object").arg(column, table));
            row.set(column, value.toSqlValue());
        }
        Statement& statement = prepared(table, row);
        statement.reset(); // also after a run that threw
        int index = 0;
        for (const auto& column : row)
            statement.bind(++index, column.second);
        statement.run();
        statement.reset();
        return m_db.lastInsertRowId();
    }

private:
    struct Prepared {
        QString table;
        QStringList columns;
        Statement statement;
    };

    Statement& prepared(const QString& table, const Row& row)
    {
        const QStringList columns = row.columns();
        for (Prepared& entry : m_prepared) {
            if (entry.table == table && entry.columns == columns)
                return entry.statement;
        }
        m_prepared.push_back(Prepared{table, columns, m_db.prepareInsert(table, columns, QString())});
        return m_prepared.back().statement;
    }

    Database& m_db;
    std::deque<Prepared> m_prepared; // stays where it is while more are added
};

QString newImportUuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace

QString importedExtension(const QString& attachmentName)
{
    const QStringList parts = attachmentName.split(QLatin1Char('.'));
    const QString extension = parts.size() >= 2 ? parts.last().toLower() : QString();
    static const QStringList kept{QStringLiteral("pdf"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png")};
    return kept.contains(extension) ? extension : QStringLiteral("bin");
}

QString resolveNameConflict(Database& db, const QString& name)
{
    const auto taken = [&db](const QString& candidate) {
        return !db.query(QStringLiteral("SELECT 1 FROM boats WHERE name = ? LIMIT 1"), {SqlValue(candidate)}).empty();
    };
    if (!taken(name))
        return name;
    for (int number = 2; number <= 1000; ++number) {
        const QString candidate = QStringLiteral("%1 (%2)").arg(name).arg(number);
        if (!taken(candidate))
            return candidate;
    }
    return QStringLiteral("%1 (%2)").arg(name).arg(Clock::instance().nowUtc().toMSecsSinceEpoch());
}

ImportedBoat writeImportedBoat(Database& db, const JsonValue& payload, const std::vector<StagedAttachment>& staged,
                               const QString& documentsFolder, std::vector<AttachmentPlacement>& placements)
{
    ImportedBoat imported;
    ImportInserts inserts(db);

    const JsonValue boatMember = payload.value(QStringLiteral("boat"));
    if (!boatMember.isObject())
        throw FormatError(QStringLiteral("The file holds no boat"));
    JsonValue boat = boatMember;
    boat.remove(QStringLiteral("id"));
    boat.remove(QStringLiteral("calendar_event_id"));
    const QString now = IsoTimestamp(Clock::instance().now()).toIsoString();
    boat.insert(QStringLiteral("created_at"), now);
    boat.insert(QStringLiteral("updated_at"), now);
    const JsonValue fileName = boatMember.value(QStringLiteral("name"));
    imported.boatName = resolveNameConflict(db, fileName.isNull() ? QStringLiteral("Unknown") : fileName.toString());
    boat.insert(QStringLiteral("name"), imported.boatName);
    imported.boatId = inserts.insert(QStringLiteral("boats"), boat);
    imported.counts.emplace_back(QStringLiteral("boats"), 1);

    const auto ownRow = [&imported](JsonValue row) {
        row.remove(QStringLiteral("id"));
        row.insert(QStringLiteral("boat_id"), imported.boatId);
        return row;
    };

    QHash<qint64, qint64> documentIds;
    const JsonValue::Array& documents = importEntries(payload, QStringLiteral("documents"));
    for (const JsonValue& entry : documents) {
        const JsonValue& document = importObject(entry, QStringLiteral("document_records"));
        const JsonValue id = document.value(QStringLiteral("id"));
        if (!id.isNull() && !id.isInteger())
            throw FormatError(QStringLiteral("Invalid document ID"));
        JsonValue row = ownRow(document);
        row.insert(QStringLiteral("attachment_path"), JsonValue());
        const qint64 newId = inserts.insert(QStringLiteral("document_records"), row);
        if (id.isInteger())
            documentIds.insert(id.toInt(), newId);
    }
    imported.counts.emplace_back(QStringLiteral("document_records"), qint64(documents.size()));

    const auto importPlain = [&](const QString& table) {
        const JsonValue::Array& entries = importEntries(payload, table);
        for (const JsonValue& entry : entries) {
            JsonValue row = ownRow(importObject(entry, table));
            if (table == QLatin1String("service_records"))
                row.insert(QStringLiteral("calendar_event_id"), JsonValue());
            inserts.insert(table, row);
        }
        imported.counts.emplace_back(table, qint64(entries.size()));
    };
    for (const QString& table : kImportPlainTables)
        importPlain(table);

    const JsonValue config = payload.value(QStringLiteral("boat_config"));
    if (config.isObject()) {
        inserts.insert(QStringLiteral("boat_config"), ownRow(config));
        imported.counts.emplace_back(QStringLiteral("boat_config"), 1);
    }

    // A power unit is named by the sender's id: first every unit gets its new id, then the
    // references follow. One that names no unit of the file would point at an unrelated row
    // of this account, so it is cleared.
    QHash<qint64, qint64> unitIds;
    std::vector<std::pair<qint64, qint64>> unitLinks; // new row, sender's power unit
    const JsonValue::Array& units = importEntries(payload, QStringLiteral("hydraulic_equipment"));
    for (const JsonValue& entry : units) {
        const JsonValue& unit = importObject(entry, QStringLiteral("hydraulic_equipment"));
        JsonValue row = ownRow(unit);
        const JsonValue powerUnit = unit.value(QStringLiteral("power_unit_id"));
        if (unit.contains(QStringLiteral("power_unit_id")))
            row.insert(QStringLiteral("power_unit_id"), JsonValue());
        const qint64 newId = inserts.insert(QStringLiteral("hydraulic_equipment"), row);
        const JsonValue id = unit.value(QStringLiteral("id"));
        if (id.isInteger())
            unitIds.insert(id.toInt(), newId);
        if (powerUnit.isInteger())
            unitLinks.emplace_back(newId, powerUnit.toInt());
    }
    for (const auto& [newId, senderUnit] : unitLinks) {
        if (unitIds.contains(senderUnit))
            db.execute(QStringLiteral("UPDATE hydraulic_equipment SET power_unit_id = ? WHERE id = ?"),
                       {SqlValue(unitIds.value(senderUnit)), SqlValue(newId)});
    }
    imported.counts.emplace_back(QStringLiteral("hydraulic_equipment"), qint64(units.size()));

    importPlain(QStringLiteral("service_checklists"));

    QHash<qint64, qint64> itemIds;
    const JsonValue::Array& items = importEntries(payload, QStringLiteral("inventory_items"));
    for (const JsonValue& item : items) {
        if (!item.isObject())
            throw FormatError(QStringLiteral("Invalid inventory item"));
        const JsonValue id = item.value(QStringLiteral("id"));
        if (!id.isInteger() || itemIds.contains(id.toInt()))
            throw FormatError(QStringLiteral("Invalid or duplicate inventory item ID"));
        JsonValue row = ownRow(item);
        row.insert(QStringLiteral("uuid"), newImportUuid());
        itemIds.insert(id.toInt(), inserts.insert(QStringLiteral("inventory_items"), row));
    }
    imported.counts.emplace_back(QStringLiteral("inventory_items"), qint64(items.size()));

    const JsonValue::Array& movements = importEntries(payload, QStringLiteral("inventory_movements"));
    for (const JsonValue& movement : movements) {
        if (!movement.isObject())
            throw FormatError(QStringLiteral("Invalid inventory movement"));
        const JsonValue itemId = movement.value(QStringLiteral("item_id"));
        if (!itemId.isInteger() || !itemIds.contains(itemId.toInt()))
            throw FormatError(QStringLiteral("Inventory movement references an unknown item"));
        JsonValue row = movement;
        row.remove(QStringLiteral("id"));
        row.insert(QStringLiteral("uuid"), newImportUuid());
        row.insert(QStringLiteral("item_id"), itemIds.value(itemId.toInt()));
        inserts.insert(QStringLiteral("inventory_movements"), row);
    }
    imported.counts.emplace_back(QStringLiteral("inventory_movements"), qint64(movements.size()));

    for (const StagedAttachment& attachment : staged) {
        if (!documentIds.contains(attachment.senderDocumentId))
            continue;
        const qint64 documentId = documentIds.value(attachment.senderDocumentId);
        const SqlValue key = db.scalar(QStringLiteral("SELECT document_key FROM document_records WHERE id = ?"),
                                       {SqlValue(documentId)});
        const QString documentKey = key.isNull() || key.toText().isEmpty() ? QStringLiteral("doc") : key.toText();
        const QString fileName = QStringLiteral("%1_%2_%3.%4")
                                     .arg(imported.boatId)
                                     .arg(importFileNamePart(documentKey))
                                     .arg(Clock::instance().nowUtc().toMSecsSinceEpoch())
                                     .arg(importFileNamePart(attachment.extension));
        const QString target = documentsFolder + QLatin1Char('/') + fileName;
        // Renamed within the staging folder only: the start-up sweep finds it there by the name
        // its record names when the process ends between the commit and the move.
        const QString staged = QFileInfo(attachment.tempPath).dir().filePath(fileName);
        QFile staging(attachment.tempPath);
        if (!staging.rename(staged))
            throw BoatImportException(BoatImportStatus::databaseError,
                                      QStringLiteral("Failed to move attachment: ") + staging.errorString());
        placements.push_back({staged, target});
        db.execute(QStringLiteral("UPDATE document_records SET attachment_path = ?, attachment_name = ?, "
                                  "attachment_type = ? WHERE id = ?"),
                   {SqlValue(target), SqlValue(attachment.name), SqlValue(attachment.type), SqlValue(documentId)});
        ++imported.attachments;
    }
    return imported;
}

} // namespace pelorin
