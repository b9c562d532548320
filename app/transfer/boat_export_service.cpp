#include "app/transfer/boat_export_service.h"

#include "app/boats/document_records.h"
#include "app/core/clock.h"
#include "app/core/diagnostics.h"
#include "app/store/account_database.h"
#include "app/store/database.h"
#include "app/transfer/boat_crypto_service.h"
#include "app/transfer/boat_transfer_manifest.h"
#include "app/transfer/boat_transfer_payload.h"

#include <QFile>

namespace pelorin {

namespace {

const QString kExportAppVersion = QStringLiteral("1.0.0+2");

void reportExport(const BoatExportProgress& progress, BoatExportStage stage)
{
    if (progress)
        progress(stage, exportStageFraction(stage));
}

// Rows of one table belonging to the boat, whole, by id.
QCoro::Task<JsonValue> exportRows(QString table, qint64 boatId)
{
    QCoro::Task<Rows> reading = AccountDatabase::instance().read([table, boatId](Database& db) {
        const QString sql = table == QLatin1String("inventory_movements")
            ? QStringLiteral("SELECT m.* FROM inventory_movements m JOIN inventory_items i ON i.id = m.item_id "
                             "WHERE i.boat_id = ? ORDER BY m.id")
            : QStringLiteral("SELECT * FROM %1 WHERE boat_id = ? ORDER BY id").arg(Database::quoteIdentifier(table));
        return db.query(sql, {SqlValue(boatId)});
    });
    const Rows rows = co_await std::move(reading);
    JsonValue items = JsonValue::array();
    for (const Row& row : rows)
        items.append(JsonValue::fromRow(row));
    co_return items;
}

QString exportText(const JsonValue& row, const QString& column, const QString& fallback)
{
    const JsonValue value = row.value(column);
    return value.isNull() ? fallback : value.isString() ? value.toString() : QString::fromUtf8(value.serialize());
}

// Whether a UTF-16 unit is white space as ECMAScript's \s knows it.
bool isExportSpace(char16_t unit)
{
    return unit == 0x09 || unit == 0x0A || unit == 0x0B || unit == 0x0C || unit == 0x0D || unit == 0x20
        || unit == 0xA0 || unit == 0x1680 || (unit >= 0x2000 && unit <= 0x200A) || unit == 0x2028 || unit == 0x2029
        || unit == 0x202F || unit == 0x205F || unit == 0x3000 || unit == 0xFEFF;
}

bool isExportNameUnit(char16_t unit)
{
    return (unit >= 'a' && unit <= 'z') || (unit >= 'A' && unit <= 'Z') || (unit >= '0' && unit <= '9') || unit == '_'
        || unit == '-' || (unit >= 0x0370 && unit <= 0x03FF) || (unit >= 0x1F00 && unit <= 0x1FFF);
}

} // namespace

BoatExportService& BoatExportService::instance()
{
    static BoatExportService service;
    return service;
}

QCoro::Task<QByteArray> BoatExportService::exportBoat(qint64 boatId, BoatExportProgress progress, QString password) const
{
    if (password.isEmpty())
        throw BoatExportException(QStringLiteral("Password cannot be empty"));
    if (password.size() < kMinPasswordLength)
        throw BoatExportException(QStringLiteral("Password must be at least 12 characters"));

    reportExport(progress, BoatExportStage::init);
    QCoro::Task<Database*> opening = AccountDatabase::instance().database();
    co_await std::move(opening);
    reportExport(progress, BoatExportStage::queryingBoat);

    QCoro::Task<Rows> boatReading = AccountDatabase::instance().read([boatId](Database& db) {
        return db.query(QStringLiteral("SELECT * FROM boats WHERE id = ? LIMIT 1"), {SqlValue(boatId)});
    });
    const Rows boatRows = co_await std::move(boatReading);
    if (boatRows.empty())
        throw BoatExportException(QStringLiteral("Boat with id=%1 not found").arg(boatId));
    const JsonValue boat = JsonValue::fromRow(boatRows.front());
    const QString boatName = exportText(boat, QStringLiteral("name"), QStringLiteral("Unknown"));
    const JsonValue vesselType = boat.value(QStringLiteral("vessel_type"));

    JsonValue tables = JsonValue::object();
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
        QCoro::Task<JsonValue> reading = exportRows(QString::fromLatin1(entry.table), boatId);
        JsonValue rows = co_await std::move(reading);
        if (member == QLatin1String("boat_config"))
            rows = rows.size() > 0 ? rows.at(0) : JsonValue();
        tables.insert(member, std::move(rows));
    }

    reportExport(progress, BoatExportStage::readingAttachments);
    JsonValue attachments = JsonValue::object();
    QStringList missing;
    const JsonValue documents = tables.value(QStringLiteral("documents"));
    for (const JsonValue& document : documents.items()) {
        const JsonValue storedPath = document.value(QStringLiteral("attachment_path"));
        if (!storedPath.isString() || storedPath.toString().isEmpty())
            continue;
        const QString stored = storedPath.toString();
        const QString missingEntry = exportText(document, QStringLiteral("document_key"), QString()) + QStringLiteral(": ") + stored;
        QCoro::Task<std::optional<QString>> resolving = DocumentRecords::resolveAttachmentPath(stored);
        const std::optional<QString> path = co_await std::move(resolving);
        if (!path || !QFile::exists(*path)) {
            missing << missingEntry;
            continue;
        }
        QFile file(*path);
        const JsonValue id = document.value(QStringLiteral("id"));
        QString failure;
        if (!file.open(QIODevice::ReadOnly))
            failure = file.errorString();
        else if (!id.isInteger())
            failure = QStringLiteral("Bad state: Document is missing a valid ID.");
        if (!failure.isEmpty()) {
            debugLine(QStringLiteral("⚠️ Failed to read attachment: ") + stored + QStringLiteral(" — ") + failure);
            missing << missingEntry;
            continue;
        }
        JsonValue attachment = JsonValue::object();
        attachment.insert(QStringLiteral("name"), exportText(document, QStringLiteral("attachment_name"), QStringLiteral("attachment")));
        attachment.insert(QStringLiteral("type"),
                          exportText(document, QStringLiteral("attachment_type"), QStringLiteral("application/octet-stream")));
        attachment.insert(QStringLiteral("data"), JsonValue::fromPlainAscii(file.readAll().toBase64()));
        attachments.insert(QString::number(id.toInt()), std::move(attachment));
    }
    if (!missing.isEmpty()) {
        debugLine(QStringLiteral("⚠️ %1 attachments λείπουν:\n").arg(missing.size()) + missing.join(QLatin1Char('\n')));
        throw StateError(QStringLiteral("Export incomplete: %1 attachment file(s) could not be read.").arg(missing.size()));
    }

    reportExport(progress, BoatExportStage::buildingPayload);
    BoatTransferManifest manifest;
    manifest.version = QStringLiteral("1.0");
    manifest.appVersion = kExportAppVersion;
    manifest.createdAt = Clock::instance().nowUtc();
    manifest.boatName = boatName;
    if (!vesselType.isNull())
        manifest.vesselType = vesselType.isString() ? vesselType.toString() : QString::fromUtf8(vesselType.serialize());
    for (const auto& entry : boat_transfer_payload::kTables) {
        const JsonValue rows = tables.value(QString::fromLatin1(entry.member));
        manifest.tableCounts.emplace_back(QString::fromLatin1(entry.table),
                                          rows.isArray() ? rows.size() : rows.isNull() ? 0 : 1);
    }
    manifest.attachmentCount = attachments.members().size();

    JsonValue payload = JsonValue::object();
    payload.insert(QStringLiteral("manifest"), manifest.toJson());
    payload.insert(QStringLiteral("boat"), boat);
    for (auto& [member, rows] : tables.takeMembers())
        payload.insert(member, std::move(rows));
    payload.insert(QStringLiteral("attachments"), std::move(attachments));
    const QByteArray payloadBytes = boat_transfer_payload::seal(payload);
    payload = JsonValue();

    reportExport(progress, BoatExportStage::encrypting);
    QCoro::Task<QByteArray> packing = BoatCryptoService::instance().packBoatBackup(password, payloadBytes);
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
