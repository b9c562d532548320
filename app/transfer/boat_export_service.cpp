/*
 * Builds a password-protected backup of one boat: its row, its rows from each table in kTables and
 * its attached files, written as one JSON text and handed to BoatCryptoService to be sealed.
 * exportBoat runs in a fixed order: check the password, open the database, read the rows, look at
 * each attachment, fill the manifest from what was found, then write the payload. An unreadable
 * file stops the export rather than being left out. Tables are matched by position, so tables[i]
 * belongs to kTables[i] throughout. suggestedFilename stands apart and only turns a boat's name
 * into a file name.
 */
#include "app/transfer/boat_export_service.h"

#include "app/boats/document_records.h"
#include "app/core/clock.h"
#include "app/core/diagnostics.h"
#include "app/core/json_writer.h"
#include "app/store/account_database.h"
#include "app/store/database.h"
#include "app/transfer/boat_crypto_service.h"
#include "app/transfer/boat_transfer_manifest.h"
#include "app/transfer/boat_transfer_payload.h"
#include "app/transfer/boat_transfer_store.h"

#include <QFile>

#include <algorithm>

namespace pelorin {

namespace {

const QString kExportAppVersion = QStringLiteral("1.0.0+2");

// The callback is optional; an empty one makes each report a no-op.
void reportExport(const BoatExportProgress& progress, BoatExportStage stage)
{
    if (progress)
        progress(stage, exportStageFraction(stage));
}

// Rows of one table belonging to the boat, whole, by id.
QCoro::Task<Rows> exportRows(QString table, qint64 boatId)
{
    QCoro::Task<Rows> reading = AccountDatabase::instance().read(
        [table, boatId](Database& db) { return BoatTransferStore::boatRows(db, table, boatId); });
    co_return co_await std::move(reading);
}

// An attached file found readable before the payload is written, under its document's id.
struct ExportAttachment {
    // Filled by position in exportBoat: path, name and type are all QString, so a changed order
    // would still compile and mix them up. size serves the reservation only; the bytes are read
    // when the payload is written.
    qint64 documentId = 0;
    QString path;
    QString name;
    QString type;
    qint64 size = 0;
};

// Null takes the fallback, text is used as it is and other values appear as their JSON, so the
// number 7 becomes "7". An empty string is not null and stays empty.
QString exportText(const JsonValue& row, const QString& column, const QString& fallback)
{
    const JsonValue value = row.value(column);
    return value.isNull() ? fallback : value.isString() ? value.toString() : QString::fromUtf8(value.serialize());
}

// Whether a UTF-16 unit is white space as ECMAScript's \s knows it.
bool isExportSpace(char16_t unit)
{
    // Differs from QChar::isSpace: 0xFEFF counts as a space here and 0x85 does not.
    return unit == 0x09 || unit == 0x0A || unit == 0x0B || unit == 0x0C || unit == 0x0D || unit == 0x20 || unit == 0xA0
        || unit == 0x1680 || (unit >= 0x2000 && unit <= 0x200A) || unit == 0x2028 || unit == 0x2029 || unit == 0x202F
        || unit == 0x205F || unit == 0x3000 || unit == 0xFEFF;
}

bool isExportNameUnit(char16_t unit)
{
    // ASCII letters, digits, "_" and "-", and the two Greek blocks. Accented Latin letters such as
    // é fall outside, as do both halves of a surrogate pair.
    return (unit >= 'a' && unit <= 'z') || (unit >= 'A' && unit <= 'Z') || (unit >= '0' && unit <= '9') || unit == '_'
        || unit == '-' || (unit >= 0x0370 && unit <= 0x03FF) || (unit >= 0x1F00 && unit <= 0x1FFF);
}

} // namespace

BoatExportService& BoatExportService::instance()
{
    static BoatExportService service;
    return service;
}

QCoro::Task<QByteArray> BoatExportService::exportBoat(qint64 boatId, BoatExportProgress progress,
                                                      QString password) const
{
    if (password.isEmpty())
        throw BoatExportException(QStringLiteral("Password cannot be empty"));
    if (password.size() < kMinPasswordLength)
        throw BoatExportException(QStringLiteral("Password must be at least 12 characters"));

    reportExport(progress, BoatExportStage::init);
    QCoro::Task<> opening = AccountDatabase::instance().open();
    co_await std::move(opening);
    reportExport(progress, BoatExportStage::queryingBoat);

    QCoro::Task<Rows> boatReading = AccountDatabase::instance().read(
        [boatId](Database& db) { return BoatTransferStore::boat(db, boatId); });
    const Rows boatRows = co_await std::move(boatReading);
    if (boatRows.empty())
        throw BoatExportException(QStringLiteral("Boat with id=%1 not found").arg(boatId));
    const JsonValue boat = JsonValue::fromRow(boatRows.front());
    const QString boatName = exportText(boat, QStringLiteral("name"), QStringLiteral("Unknown"));
    const JsonValue vesselType = boat.value(QStringLiteral("vessel_type"));

    std::vector<Rows> tables;
    tables.reserve(boat_transfer_payload::kTables.size());
    // Tables are read one after another in kTables order. A table with no stage of its own leaves
    // the last reported stage standing.
    for (const auto& entry : boat_transfer_payload::kTables) {
        const QString member = QString::fromLatin1(entry.member);
        if (member == QLatin1String("documents"))
            reportExport(progress, BoatExportStage::queryingDocuments);
        else if (member == QLatin1String("medical_items"))
            reportExport(progress, BoatExportStage::queryingMedical);
        else if (member == QLatin1String("service_records"))
            reportExport(progress, BoatExportStage::queryingService);
        else if (member == QLatin1String("maintenance_tasks"))
            reportExport(progress, BoatExportStage::queryingMaintenance);
        else if (member == QLatin1String("engine_hours"))
            reportExport(progress, BoatExportStage::queryingEquipment);
        QCoro::Task<Rows> reading = exportRows(QString::fromLatin1(entry.table), boatId);
        // Trimming boat_config to its first row below also keeps the manifest in step, since
        // tableCounts is taken from these sizes.
        tables.push_back(co_await std::move(reading));
        // boat_config travels as one object, or null.
        if (member == QLatin1String("boat_config") && tables.back().size() > 1)
            tables.back().resize(1);
    }

    reportExport(progress, BoatExportStage::readingAttachments);
    std::vector<ExportAttachment> attachments;
    QStringList missing;
    // tables.front() is taken to be the documents table, so that entry must stay first in kTables;
    // the closing log line relies on the same order for its documents and medical counts.
    for (const Row& row : tables.front()) {
        const SqlValue storedPath = row.value(QStringLiteral("attachment_path"));
        if (!storedPath.isText() || storedPath.toText().isEmpty())
            continue;
        const JsonValue document = JsonValue::fromRow(row);
        const QString stored = storedPath.toText();
        const QString missingEntry = exportText(document, QStringLiteral("document_key"), QString())
            + QStringLiteral(": ") + stored;
        QCoro::Task<std::optional<QString>> resolving = DocumentRecords::resolveAttachmentPath(stored);
        const std::optional<QString> path = co_await std::move(resolving);
        if (!path || !QFile::exists(*path)) {
            // Collected, not thrown at once, so that the log can list the failures together.
            missing << missingEntry;
            continue;
        }
        QFile file(*path);
        const SqlValue id = row.value(QStringLiteral("id"));
        QString failure;
        // Opening is the real test of readability: a file can exist and still refuse. The id is
        // checked as well because it becomes the file's key in the payload.
        if (!file.open(QIODevice::ReadOnly))
            failure = file.errorString();
        else if (!id.isInteger())
            failure = QStringLiteral("Bad state: Document is missing a valid ID.");
        if (!failure.isEmpty()) {
            debugLine(QStringLiteral("⚠️ Failed to read attachment: ") + stored + QStringLiteral(" — ") + failure);
            missing << missingEntry;
            continue;
        }
        ExportAttachment attachment{
            id.toInt(), *path, exportText(document, QStringLiteral("attachment_name"), QStringLiteral("attachment")),
            exportText(document, QStringLiteral("attachment_type"), QStringLiteral("application/octet-stream")),
            file.size()};
        // A document id given twice keeps its first place and its last file, as an object's member does.
        const auto same = std::find_if(attachments.begin(), attachments.end(),
                                       [&attachment](const ExportAttachment& other) {
            return other.documentId == attachment.documentId;
        });
        // Ids 5, 8, 5 leave two entries, 5 with the third file and then 8. Without this the
        // attachments object would hold the key "5" twice.
        if (same != attachments.end())
            *same = std::move(attachment);
        else
            attachments.push_back(std::move(attachment));
    }
    if (!missing.isEmpty()) {
        debugLine(QStringLiteral("⚠️ %1 attachments λείπουν:\n").arg(missing.size())
                  + missing.join(QLatin1Char('\n')));
        throw StateError(
            QStringLiteral("Export incomplete: %1 attachment file(s) could not be read.").arg(missing.size()));
    }

    reportExport(progress, BoatExportStage::buildingPayload);
    BoatTransferManifest manifest;
    manifest.version = QStringLiteral("1.0");
    manifest.appVersion = kExportAppVersion;
    manifest.createdAt = Clock::instance().nowUtc();
    manifest.boatName = boatName;
    if (!vesselType.isNull())
        manifest.vesselType = vesselType.isString() ? vesselType.toString() : QString::fromUtf8(vesselType.serialize());
    // The counts are copied into the manifest now because tables is cleared before encryption; the
    // final log line reads them from there.
    for (size_t index = 0; index < tables.size(); ++index)
        manifest.tableCounts.emplace_back(QString::fromLatin1(boat_transfer_payload::kTables[index].table),
                                          qint64(tables[index].size()));
    manifest.attachmentCount = qint64(attachments.size());

    // The payload written row by row into one output reserved for it, each file's Base64
    // encoded straight into place.
    const JsonValue manifestObject = manifest.toJson();
    // Only a size hint for reserve, to spare a large payload from being copied as it grows;
    // separators and member names are covered by round allowances, not counted.
    qsizetype estimate = JsonWriter::estimatedSize(manifestObject) + JsonWriter::estimatedSize(boatRows.front()) + 1024;
    for (const Rows& rows : tables) {
        for (const Row& row : rows)
            estimate += JsonWriter::estimatedSize(row) + 1;
    }
    for (const ExportAttachment& attachment : attachments)
        estimate += JsonWriter::base64Size(attachment.size) + attachment.name.size() * 2 + attachment.type.size() * 2
            + 64;
    QByteArray payloadBytes;
    payloadBytes.reserve(estimate);
    JsonWriter writer(payloadBytes);
    writer.writeRaw("{\"manifest\":");
    writer.write(manifestObject);
    writer.writeRaw(",\"boat\":");
    writer.writeRow(boatRows.front());
    // The manifest and the boat are already written, so each table member starts with a comma
    // without a check. Names come from kTables and go out raw, so they must need no escaping in
    // JSON.
    for (size_t index = 0; index < tables.size(); ++index) {
        const char* member = boat_transfer_payload::kTables[index].member;
        writer.writeRaw(",\"");
        writer.writeRaw(member);
        writer.writeRaw("\":");
        const Rows& rows = tables[index];
        if (qstrcmp(member, "boat_config") == 0) {
            if (rows.empty())
                writer.writeRaw("null");
            else
                writer.writeRow(rows.front());
            continue;
        }
        writer.writeRaw("[");
        for (size_t row = 0; row < rows.size(); ++row) {
            if (row > 0)
                writer.writeRaw(",");
            writer.writeRow(rows[row]);
        }
        writer.writeRaw("]");
    }
    writer.writeRaw(",\"attachments\":{");
    for (size_t index = 0; index < attachments.size(); ++index) {
        const ExportAttachment& attachment = attachments[index];
        if (index > 0)
            writer.writeRaw(",");
        writer.writeKey(QString::number(attachment.documentId));
        writer.writeRaw("{\"name\":");
        writer.writeString(attachment.name);
        writer.writeRaw(",\"type\":");
        writer.writeString(attachment.type);
        writer.writeRaw(",\"data\":");
        QFile file(attachment.path);
        // Opened a second time, since the earlier check closed its handle. A file that vanished or
        // fails in between aborts the export; the half-written payload is a local and is dropped
        // with it.
        if (!file.open(QIODevice::ReadOnly) || !writer.writeBase64(file)) {
            debugLine(QStringLiteral("⚠️ Failed to read attachment: ") + attachment.path + QStringLiteral(" — ")
                      + file.errorString());
            throw StateError(QStringLiteral("Export incomplete: %1 attachment file(s) could not be read.").arg(1));
        }
        writer.writeRaw("}");
    }
    // Closes attachments only. The outer object opened before the manifest is still open when the
    // text goes to sealOpenText.
    writer.writeRaw("}");
    boat_transfer_payload::sealOpenText(payloadBytes);
    // The rows are in the payload by now; clearing lets go of them before encryption needs memory
    // for the sealed copy.
    tables.clear();

    reportExport(progress, BoatExportStage::encrypting);
    QCoro::Task<QByteArray> packing = BoatCryptoService::instance().packBoatBackup(password, std::move(payloadBytes));
    const QByteArray file = co_await std::move(packing);

    reportExport(progress, BoatExportStage::done);
    const auto count = [&manifest](int index) { return manifest.tableCounts[size_t(index)].second; };
    debugLine(QStringLiteral("✅ Export complete: %1 (%2 bytes, %3 docs, %4 meds, %5 attachments)")
                  .arg(boatName)
                  .arg(file.size())
                  .arg(count(0))
                  .arg(count(1))
                  .arg(manifest.attachmentCount));
    co_return file;
}

QString BoatExportService::suggestedFilename(const QString& boatName)
{
    // A run of blanks becomes one "_", kept characters are copied and the rest vanish: "Sea
    // Star!" gives "Sea_Star", then "_", the date and the extension. A name with nothing left,
    // such as "!!!", becomes "boat".
    QString cleaned;
    bool inSpace = false;
    for (const QChar character : boatName) {
        const char16_t unit = character.unicode();
        if (isExportSpace(unit)) {
            if (!inSpace)
                cleaned += QLatin1Char('_');
            inSpace = true;
        } else if (isExportNameUnit(unit)) {
            cleaned += character;
            inSpace = false;
        }
    }
    // A removed character between two blanks joins them into one run.
    if (cleaned.isEmpty())
        cleaned = QStringLiteral("boat");
    return cleaned + QLatin1Char('_') + Clock::instance().now().date().toString(QStringLiteral("yyyy-MM-dd"))
        + QStringLiteral(".boatbackup");
}

} // namespace pelorin
