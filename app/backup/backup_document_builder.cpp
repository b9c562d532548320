#include "app/backup/backup_document_builder.h"

#include "app/backup/backup_records.h"
#include "app/backup/backup_table_store.h"
#include "app/backup/file_system_error.h"
#include "app/boats/boat.h"
#include "app/boats/boat_records.h"
#include "app/boats/document_records.h"
#include "app/boats/expiry_notification_service.h"
#include "app/core/clock.h"
#include "app/core/errors.h"
#include "app/core/iso_timestamp.h"
#include "app/core/json_value.h"
#include "app/core/json_writer.h"
#include "app/nautical_reference/vhf_channel_storage.h"
#include "app/store/account_database.h"
#include "app/store/database.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <cmath>

namespace pelorin {

namespace {

const char* const kBuilderAdditionalTables[] = {
    "personal_finance_entries", "company_expense_assignments", "owner_company_boats", "boat_usage_settings",
    "bareboat_charter_details", "charter_operating_modes", "boat_charter_apa", "boat_charter_passengers",
};

const QString kBuilderKeepNote = QStringLiteral(" Existing Drive backup was not overwritten.");

// Everything one build reads, in reading order.
struct BuilderReads {
    std::vector<Boat> boats;
    Rows documentRecords, medicalItems, serviceRecords, serviceHistory, engineHours, engineMeterHistory,
        maintenanceTasks, maintenanceLog, boatConfigs, fuelRecords, hydraulicEquipment, serviceChecklists,
        companyExpenseCategories, companyExpenses, companyExpensePayments, companyPaymentAudit, boatCharters,
        boatFinanceExpenses, inventoryItems, inventoryMovements, personalVehicles, personalVehicleServices,
        personalVehicleObligations, ownerCompanies, marineServices;
    std::vector<std::pair<QString, Rows>> additional;
};

// Ids are compared as integers; a missing value, or one that is no number, never matches.
std::optional<qint64> builderId(const SqlValue& value)
{
    if (value.isInteger())
        return value.toInt();
    if (value.isReal() && std::isfinite(value.toReal()))
        return qint64(std::trunc(value.toReal()));
    return std::nullopt;
}

QString builderShown(const SqlValue& value)
{
    return value.isNull() ? QStringLiteral("null") : value.toText();
}

bool builderKnown(const SqlValue& value, const QSet<qint64>& ids)
{
    const std::optional<qint64> id = builderId(value);
    return id && ids.contains(*id);
}

const Rows& builderRows(const BuilderReads& reads, const char* table)
{
    for (const auto& [name, rows] : reads.additional) {
        if (name == QLatin1String(table))
            return rows;
    }
    static const Rows none;
    return none;
}

void builderCheckReferences(const BuilderReads& reads)
{
    QSet<qint64> boatIds;
    for (const Boat& boat : reads.boats) {
        if (boat.id())
            boatIds.insert(*boat.id());
    }
    QSet<qint64> companyIds;
    for (const Row& company : reads.ownerCompanies) {
        if (const auto id = builderId(company.value(QStringLiteral("id"))))
            companyIds.insert(*id);
    }
    QSet<QString> expenseUuids;
    for (const Row& expense : reads.companyExpenses)
        expenseUuids.insert(expense.value(QStringLiteral("uuid")).toText());
    QSet<QString> charterUuids;
    for (const Row& charter : reads.boatCharters)
        charterUuids.insert(charter.value(QStringLiteral("uuid")).toText());

    const std::pair<const char*, const Rows*> boatTables[] = {
        {"document_records", &reads.documentRecords},
        {"medical_items", &reads.medicalItems},
        {"service_records", &reads.serviceRecords},
        {"service_history", &reads.serviceHistory},
        {"engine_hours", &reads.engineHours},
        {"engine_meter_history", &reads.engineMeterHistory},
        {"maintenance_tasks", &reads.maintenanceTasks},
        {"maintenance_log", &reads.maintenanceLog},
        {"boat_config", &reads.boatConfigs},
        {"fuel_records", &reads.fuelRecords},
        {"hydraulic_equipment", &reads.hydraulicEquipment},
        {"service_checklists", &reads.serviceChecklists},
        {"inventory_items", &reads.inventoryItems},
    };
    for (const auto& [table, rows] : boatTables) {
        for (const Row& row : *rows) {
            const SqlValue boatId = row.value(QStringLiteral("boat_id"));
            if (!builderKnown(boatId, boatIds))
                throw StateError(QStringLiteral("Backup blocked: invalid boat_id %1 in %2.")
                                     .arg(builderShown(boatId), QLatin1String(table))
                                 + kBuilderKeepNote);
        }
    }
    for (const Row& link : builderRows(reads, "owner_company_boats")) {
        if (!builderKnown(link.value(QStringLiteral("boat_id")), boatIds)
            || !builderKnown(link.value(QStringLiteral("company_id")), companyIds))
            throw StateError(QStringLiteral("Backup blocked: invalid company-to-boat link.") + kBuilderKeepNote);
    }
    for (const Row& usage : builderRows(reads, "boat_usage_settings")) {
        if (!builderKnown(usage.value(QStringLiteral("boat_id")), boatIds))
            throw StateError(QStringLiteral("Backup blocked: invalid boat usage row.") + kBuilderKeepNote);
    }
    for (const Row& assignment : builderRows(reads, "company_expense_assignments")) {
        if (!expenseUuids.contains(assignment.value(QStringLiteral("expense_uuid")).toText())
            || !builderKnown(assignment.value(QStringLiteral("company_id")), companyIds))
            throw StateError(QStringLiteral("Backup blocked: invalid company expense assignment.") + kBuilderKeepNote);
    }
    for (const char* table : {"bareboat_charter_details", "charter_operating_modes", "boat_charter_apa",
                              "boat_charter_passengers"}) {
        for (const Row& row : builderRows(reads, table)) {
            if (!charterUuids.contains(row.value(QStringLiteral("charter_uuid")).toText()))
                throw StateError(QStringLiteral("Backup blocked: invalid charter reference in %1.").arg(QLatin1String(table))
                                 + kBuilderKeepNote);
        }
    }
}

// Where a document record's attached file is, and how large: found before a byte is written,
// so a missing or unreadable file ends the build with the record it belongs to.
struct BuilderAttachment {
    QString located;
    QString portable;
    qint64 size = 0;
};

QString builderReadFailure(const QString& documentKey)
{
    return QStringLiteral("Could not read the attachment of %1; backup not updated").arg(documentKey);
}

QCoro::Task<std::vector<std::optional<BuilderAttachment>>> builderLocateAttachments(const BuilderReads& reads)
{
    std::vector<std::optional<BuilderAttachment>> found;
    found.reserve(reads.documentRecords.size());
    for (const Row& row : reads.documentRecords) {
        const SqlValue stored = row.value(QStringLiteral("attachment_path"));
        if (!stored.isText() || stored.toText().isEmpty()) {
            found.emplace_back();
            continue;
        }
        QCoro::Task<std::optional<QString>> resolving = DocumentRecords::resolveAttachmentPath(stored.toText());
        const std::optional<QString> located = co_await std::move(resolving);
        const SqlValue boatId = row.value(QStringLiteral("boat_id"));
        const QString documentKey = row.value(QStringLiteral("document_key")).toText();
        if (!located) {
            QStringList names;
            const std::optional<qint64> id = builderId(boatId);
            for (const Boat& boat : reads.boats) {
                if (id && boat.id() == id)
                    names << boat.name();
            }
            throw FileSystemError(QStringLiteral("Missing attachment: %1 (ID %2, %3); backup not updated")
                                      .arg(names.join(QStringLiteral(", ")), builderShown(boatId), documentKey),
                                  stored.toText());
        }
        QFile file(*located);
        if (!file.open(QIODevice::ReadOnly))
            throw FileSystemError(builderReadFailure(documentKey), *located);
        // The resolver answers the file's full local path; the backup names it relative to
        // the documents folder so it means the same on another machine.
        found.push_back(BuilderAttachment{*located, QStringLiteral("documents/") + QFileInfo(*located).fileName(), file.size()});
    }
    co_return found;
}

// One list as a member: `,"key":[row,row,…]`.
void builderWriteList(JsonWriter& writer, const char* key, const Rows& rows)
{
    writer.writeRaw(",\"");
    writer.writeRaw(key);
    writer.writeRaw("\":[");
    bool first = true;
    for (const Row& row : rows) {
        if (!first)
            writer.writeRaw(",");
        first = false;
        writer.writeRow(row);
    }
    writer.writeRaw("]");
}

void builderWriteAttachmentData(JsonWriter& writer, const BuilderAttachment& attachment, const Row& row)
{
    QFile file(attachment.located);
    if (!file.open(QIODevice::ReadOnly) || !writer.writeBase64(file))
        throw FileSystemError(builderReadFailure(row.value(QStringLiteral("document_key")).toText()), attachment.located);
}

// The document records with their attached files embedded, each file's Base64 written straight
// into the output: the path in its portable form, the data as the record's last member.
void builderWriteDocumentRecords(JsonWriter& writer, const BuilderReads& reads,
                                 const std::vector<std::optional<BuilderAttachment>>& attachments)
{
    const QString pathColumn = QStringLiteral("attachment_path");
    const QString dataColumn = QStringLiteral("attachment_data");
    writer.writeRaw(",\"documentRecords\":[");
    for (size_t index = 0; index < reads.documentRecords.size(); ++index) {
        const Row& row = reads.documentRecords[index];
        const std::optional<BuilderAttachment>& attachment = attachments[index];
        if (index > 0)
            writer.writeRaw(",");
        if (!attachment) {
            writer.writeRow(row);
            continue;
        }
        writer.writeRaw("{");
        bool first = true;
        for (const auto& [column, value] : row) {
            if (!first)
                writer.writeRaw(",");
            first = false;
            writer.writeKey(column);
            if (column == pathColumn)
                writer.writeString(attachment->portable);
            else if (column == dataColumn)
                builderWriteAttachmentData(writer, *attachment, row);
            else
                writer.writeValue(value);
        }
        if (!row.contains(dataColumn)) {
            writer.writeRaw(",");
            writer.writeKey(dataColumn);
            builderWriteAttachmentData(writer, *attachment, row);
        }
        writer.writeRaw("}");
    }
    writer.writeRaw("]");
}

QString builderNow()
{
    return IsoTimestamp(Clock::instance().nowUtc()).toIsoString();
}

QCoro::Task<BuilderReads> builderRead()
{
    // Always the account's own database: a shared boat's projection is never backed up.
    AccountDatabase& service = AccountDatabase::instance();
    BuilderReads reads;
    reads.boats = co_await BoatRecords::getBoats(service);
    reads.documentRecords = co_await BackupRecords::getDocumentRecords(service);
    reads.medicalItems = co_await BackupRecords::getAllMedicalItems(service);
    reads.serviceRecords = co_await BackupRecords::getAllServiceRecords(service);
    reads.serviceHistory = co_await BackupRecords::getAllServiceHistory(service);
    reads.engineHours = co_await BackupRecords::getAllEngineHours(service);
    reads.engineMeterHistory = co_await BackupRecords::getAllEngineMeterHistory(service);
    reads.maintenanceTasks = co_await BackupRecords::getAllMaintenanceTasks(service);
    reads.maintenanceLog = co_await BackupRecords::getAllMaintenanceLog(service);
    reads.boatConfigs = co_await BackupRecords::getAllBoatConfigs(service);
    reads.fuelRecords = co_await BackupRecords::getAllFuelRecords(service);
    reads.hydraulicEquipment = co_await BackupRecords::getAllHydraulicEquipment(service);
    reads.serviceChecklists = co_await BackupRecords::getAllServiceChecklists(service);
    reads.companyExpenseCategories = co_await BackupRecords::getAllCompanyExpenseCategories(service);
    reads.companyExpenses = co_await BackupRecords::getAllCompanyExpenses(service);
    reads.companyExpensePayments = co_await BackupRecords::getAllCompanyExpensePayments(service);
    reads.companyPaymentAudit = co_await BackupRecords::getAllCompanyPaymentAudit(service);
    reads.boatCharters = co_await BackupRecords::getAllBoatCharters(service);
    reads.boatFinanceExpenses = co_await BackupRecords::getAllBoatFinanceExpenses(service);

    // The rest in one read: the tables no records file lists whole.
    QCoro::Task<BuilderReads> reading = service.read([](Database& db) {
        BuilderReads tables;
        tables.inventoryItems = BackupTableStore::wholeTable(db, "inventory_items", "id ASC");
        tables.inventoryMovements = BackupTableStore::wholeTable(db, "inventory_movements", "id ASC");
        tables.personalVehicles = BackupTableStore::optionalTable(db, QStringLiteral("personal_vehicles"));
        tables.personalVehicleServices = BackupTableStore::optionalTable(db, QStringLiteral("personal_vehicle_services"));
        tables.personalVehicleObligations = BackupTableStore::optionalTable(db, QStringLiteral("personal_vehicle_obligations"));
        tables.ownerCompanies = BackupTableStore::optionalTable(db, QStringLiteral("owner_companies"));
        for (const char* table : kBuilderAdditionalTables)
            tables.additional.emplace_back(QLatin1String(table), BackupTableStore::optionalTable(db, QLatin1String(table)));
        tables.marineServices = BackupTableStore::personalMarineServices(db);
        return tables;
    });
    BuilderReads tables = co_await std::move(reading);
    reads.inventoryItems = std::move(tables.inventoryItems);
    reads.inventoryMovements = std::move(tables.inventoryMovements);
    reads.personalVehicles = std::move(tables.personalVehicles);
    reads.personalVehicleServices = std::move(tables.personalVehicleServices);
    reads.personalVehicleObligations = std::move(tables.personalVehicleObligations);
    reads.ownerCompanies = std::move(tables.ownerCompanies);
    reads.additional = std::move(tables.additional);
    reads.marineServices = std::move(tables.marineServices);
    co_return reads;
}

} // namespace

QCoro::Task<JsonValue> BackupDocumentBuilder::buildDocument()
{
    QCoro::Task<QByteArray> building = buildBackupData();
    co_return JsonValue::parse(co_await std::move(building));
}

QCoro::Task<QByteArray> BackupDocumentBuilder::buildBackupData()
{
    QCoro::Task<BuilderReads> reading = builderRead();
    const BuilderReads reads = co_await std::move(reading);
    builderCheckReferences(reads);
    QCoro::Task<std::vector<std::optional<BuilderAttachment>>> locating = builderLocateAttachments(reads);
    const std::vector<std::optional<BuilderAttachment>> attachments = co_await std::move(locating);

    JsonValue::Array boats;
    boats.reserve(reads.boats.size());
    for (const Boat& boat : reads.boats)
        boats.push_back(boat.toJson());
    const JsonValue boatList(std::move(boats));

    // The lists after documentRecords, in document order; vhfChannels sits between
    // marineServices and the company tables and is not counted.
    const std::pair<const char*, const Rows*> lists[] = {
        {"medicalItems", &reads.medicalItems},
        {"serviceRecords", &reads.serviceRecords},
        {"serviceHistory", &reads.serviceHistory},
        {"engineHours", &reads.engineHours},
        {"engineMeterHistory", &reads.engineMeterHistory},
        {"maintenanceTasks", &reads.maintenanceTasks},
        {"maintenanceLog", &reads.maintenanceLog},
        {"boatConfigs", &reads.boatConfigs},
        {"fuelRecords", &reads.fuelRecords},
        {"hydraulicEquipment", &reads.hydraulicEquipment},
        {"serviceChecklists", &reads.serviceChecklists},
        {"inventoryItems", &reads.inventoryItems},
        {"inventoryMovements", &reads.inventoryMovements},
        {"marineServices", &reads.marineServices},
        {"companyExpenseCategories", &reads.companyExpenseCategories},
        {"companyExpenses", &reads.companyExpenses},
        {"companyExpensePayments", &reads.companyExpensePayments},
        {"companyPaymentAudit", &reads.companyPaymentAudit},
        {"boatCharters", &reads.boatCharters},
        {"boatFinanceExpenses", &reads.boatFinanceExpenses},
        {"personalVehicles", &reads.personalVehicles},
        {"personalVehicleServices", &reads.personalVehicleServices},
        {"personalVehicleObligations", &reads.personalVehicleObligations},
        {"ownerCompanies", &reads.ownerCompanies},
    };

    JsonValue sections = JsonValue::object();
    sections.insert(QStringLiteral("boats"), qint64(reads.boats.size()));
    sections.insert(QStringLiteral("documentRecords"), qint64(reads.documentRecords.size()));
    for (const auto& [key, rows] : lists)
        sections.insert(QLatin1String(key), qint64(rows->size()));
    for (const auto& [table, rows] : reads.additional)
        sections.insert(table, qint64(rows.size()));
    qint64 identityConfigs = 0;
    for (const Row& config : reads.boatConfigs) {
        const SqlValue identities = config.value(QStringLiteral("equipment_identities"));
        if (identities.isText() && !identities.toText().isEmpty() && identities.toText() != QLatin1String("{}"))
            ++identityConfigs;
    }
    JsonValue report = JsonValue::object();
    report.insert(QStringLiteral("generatedAt"), builderNow());
    report.insert(QStringLiteral("status"), "snapshot_created");
    report.insert(QStringLiteral("sections"), std::move(sections));
    report.insert(QStringLiteral("equipmentIdentityConfigs"), identityConfigs);
    report.insert(QStringLiteral("note"),
                  "Counts describe this snapshot; they do not prove completeness against other devices or cloud services.");
    const QString exportedAt = builderNow();
    const JsonValue vhfChannels = VhfChannelStorage::backupValue();

    // One output, reserved for the whole text: rows at their stored size, files at their
    // Base64 size, so the document is never copied while it grows.
    qsizetype estimate = JsonWriter::estimatedSize(report) + JsonWriter::estimatedSize(boatList)
        + JsonWriter::estimatedSize(vhfChannels) + 1024;
    for (const Row& row : reads.documentRecords)
        estimate += JsonWriter::estimatedSize(row) + 1;
    for (const std::optional<BuilderAttachment>& attachment : attachments)
        estimate += attachment ? JsonWriter::base64Size(attachment->size) + 24 : 0;
    for (const auto& [key, rows] : lists) {
        for (const Row& row : *rows)
            estimate += JsonWriter::estimatedSize(row) + 1;
    }
    for (const auto& [table, rows] : reads.additional) {
        for (const Row& row : rows)
            estimate += JsonWriter::estimatedSize(row) + 1;
    }
    QByteArray out;
    out.reserve(estimate);
    JsonWriter writer(out);

    writer.writeRaw("{\"schemaVersion\":");
    writer.write(JsonValue(kFormatVersion));
    writer.writeRaw(",\"backupReport\":");
    writer.write(report);
    writer.writeRaw(",\"exportedAt\":");
    writer.writeString(exportedAt);
    writer.writeRaw(",\"boats\":");
    writer.write(boatList);
    builderWriteDocumentRecords(writer, reads, attachments);
    for (const auto& [key, rows] : lists) {
        if (qstrcmp(key, "companyExpenseCategories") == 0) {
            writer.writeRaw(",\"vhfChannels\":");
            writer.write(vhfChannels);
        }
        builderWriteList(writer, key, *rows);
    }
    writer.writeRaw(",\"additionalMenuTables\":{");
    bool first = true;
    for (const auto& [table, rows] : reads.additional) {
        if (!first)
            writer.writeRaw(",");
        first = false;
        writer.writeKey(table);
        writer.writeRaw("[");
        bool firstRow = true;
        for (const Row& row : rows) {
            if (!firstRow)
                writer.writeRaw(",");
            firstRow = false;
            writer.writeRow(row);
        }
        writer.writeRaw("]");
    }
    writer.writeRaw("},\"emailEnabled\":");
    writer.write(JsonValue(ExpiryNotificationService::instance().isEmailEnabled()));
    writer.writeRaw("}");
    co_return out;
}

} // namespace pelorin
