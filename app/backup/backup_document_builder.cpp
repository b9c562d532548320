#include "app/backup/backup_document_builder.h"

#include "app/backup/backup_records.h"
#include "app/backup/file_system_error.h"
#include "app/boats/boat.h"
#include "app/boats/boat_records.h"
#include "app/boats/document_records.h"
#include "app/boats/expiry_notification_service.h"
#include "app/core/iso_timestamp.h"
#include "app/core/clock.h"
#include "app/core/errors.h"
#include "app/core/json_value.h"
#include "app/core/preferences.h"
#include "app/store/database.h"
#include "app/store/account_database.h"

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

// The rows of a table that older or little-used databases may not have yet; none when missing.
Rows builderOptionalTable(Database& db, const QString& table)
{
    if (db.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?"), {table}).empty())
        return {};
    return db.query(QStringLiteral("SELECT * FROM %1").arg(Database::quoteIdentifier(table)));
}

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

JsonValue builderArray(const Rows& rows)
{
    JsonValue::Array items;
    items.reserve(rows.size());
    for (const Row& row : rows)
        items.push_back(JsonValue::fromRow(row));
    return JsonValue(std::move(items));
}

// The document records with their attached files embedded; a file that cannot be found or read
// ends the build.
QCoro::Task<JsonValue> builderDocumentRecords(const BuilderReads& reads)
{
    JsonValue::Array records;
    records.reserve(reads.documentRecords.size());
    for (const Row& row : reads.documentRecords) {
        JsonValue record = JsonValue::fromRow(row);
        const SqlValue stored = row.value(QStringLiteral("attachment_path"));
        if (stored.isText() && !stored.toText().isEmpty()) {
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
            // The resolver answers the file's full local path; the backup names it relative to
            // the documents folder so it means the same on another machine.
            const QString portable = QStringLiteral("documents/") + QFileInfo(*located).fileName();
            if (portable != stored.toText())
                record.insert(QStringLiteral("attachment_path"), portable);
            QFile file(*located);
            if (!file.open(QIODevice::ReadOnly))
                throw FileSystemError(
                    QStringLiteral("Could not read the attachment of %1; backup not updated").arg(documentKey), *located);
            const QByteArray bytes = file.readAll();
            if (file.error() != QFileDevice::NoError)
                throw FileSystemError(
                    QStringLiteral("Could not read the attachment of %1; backup not updated").arg(documentKey), *located);
            record.insert(QStringLiteral("attachment_data"), JsonValue::fromPlainAscii(bytes.toBase64()));
        }
        records.push_back(std::move(record));
    }
    co_return JsonValue(std::move(records));
}

QString builderNow()
{
    return IsoTimestamp(Clock::instance().nowUtc()).toIsoString();
}

} // namespace

QCoro::Task<JsonValue> BackupDocumentBuilder::buildDocument()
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

    Database& db = *co_await service.database();
    reads.inventoryItems = db.query(QStringLiteral("SELECT * FROM inventory_items ORDER BY id ASC"));
    reads.inventoryMovements = db.query(QStringLiteral("SELECT * FROM inventory_movements ORDER BY id ASC"));
    reads.personalVehicles = builderOptionalTable(db, QStringLiteral("personal_vehicles"));
    reads.personalVehicleServices = builderOptionalTable(db, QStringLiteral("personal_vehicle_services"));
    reads.personalVehicleObligations = builderOptionalTable(db, QStringLiteral("personal_vehicle_obligations"));
    reads.ownerCompanies = builderOptionalTable(db, QStringLiteral("owner_companies"));
    for (const char* table : kBuilderAdditionalTables)
        reads.additional.emplace_back(QLatin1String(table), builderOptionalTable(db, QLatin1String(table)));
    reads.marineServices = db.query(
        QStringLiteral("SELECT * FROM marine_services WHERE source_type = ? ORDER BY id ASC"), {QStringLiteral("personal")});

    builderCheckReferences(reads);
    JsonValue documentRecords = co_await builderDocumentRecords(reads);

    JsonValue::Array boats;
    for (const Boat& boat : reads.boats)
        boats.push_back(boat.toJson());

    // The arrays in document order; vhfChannels sits between marineServices and the company
    // tables and is not counted.
    std::vector<std::pair<QString, JsonValue>> arrays;
    arrays.reserve(26);
    arrays.emplace_back(QStringLiteral("boats"), JsonValue(std::move(boats)));
    arrays.emplace_back(QStringLiteral("documentRecords"), std::move(documentRecords));
    arrays.emplace_back(QStringLiteral("medicalItems"), builderArray(reads.medicalItems));
    arrays.emplace_back(QStringLiteral("serviceRecords"), builderArray(reads.serviceRecords));
    arrays.emplace_back(QStringLiteral("serviceHistory"), builderArray(reads.serviceHistory));
    arrays.emplace_back(QStringLiteral("engineHours"), builderArray(reads.engineHours));
    arrays.emplace_back(QStringLiteral("engineMeterHistory"), builderArray(reads.engineMeterHistory));
    arrays.emplace_back(QStringLiteral("maintenanceTasks"), builderArray(reads.maintenanceTasks));
    arrays.emplace_back(QStringLiteral("maintenanceLog"), builderArray(reads.maintenanceLog));
    arrays.emplace_back(QStringLiteral("boatConfigs"), builderArray(reads.boatConfigs));
    arrays.emplace_back(QStringLiteral("fuelRecords"), builderArray(reads.fuelRecords));
    arrays.emplace_back(QStringLiteral("hydraulicEquipment"), builderArray(reads.hydraulicEquipment));
    arrays.emplace_back(QStringLiteral("serviceChecklists"), builderArray(reads.serviceChecklists));
    arrays.emplace_back(QStringLiteral("inventoryItems"), builderArray(reads.inventoryItems));
    arrays.emplace_back(QStringLiteral("inventoryMovements"), builderArray(reads.inventoryMovements));
    arrays.emplace_back(QStringLiteral("marineServices"), builderArray(reads.marineServices));
    arrays.emplace_back(QStringLiteral("companyExpenseCategories"), builderArray(reads.companyExpenseCategories));
    arrays.emplace_back(QStringLiteral("companyExpenses"), builderArray(reads.companyExpenses));
    arrays.emplace_back(QStringLiteral("companyExpensePayments"), builderArray(reads.companyExpensePayments));
    arrays.emplace_back(QStringLiteral("companyPaymentAudit"), builderArray(reads.companyPaymentAudit));
    arrays.emplace_back(QStringLiteral("boatCharters"), builderArray(reads.boatCharters));
    arrays.emplace_back(QStringLiteral("boatFinanceExpenses"), builderArray(reads.boatFinanceExpenses));
    arrays.emplace_back(QStringLiteral("personalVehicles"), builderArray(reads.personalVehicles));
    arrays.emplace_back(QStringLiteral("personalVehicleServices"), builderArray(reads.personalVehicleServices));
    arrays.emplace_back(QStringLiteral("personalVehicleObligations"), builderArray(reads.personalVehicleObligations));
    arrays.emplace_back(QStringLiteral("ownerCompanies"), builderArray(reads.ownerCompanies));
    JsonValue additional = JsonValue::object();
    for (const auto& [table, rows] : reads.additional)
        additional.insert(table, builderArray(rows));

    JsonValue sections = JsonValue::object();
    for (const auto& [key, array] : arrays)
        sections.insert(key, qint64(array.size()));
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

    JsonValue document = JsonValue::object();
    document.insert(QStringLiteral("schemaVersion"), kFormatVersion);
    document.insert(QStringLiteral("backupReport"), std::move(report));
    document.insert(QStringLiteral("exportedAt"), builderNow());
    for (auto& [key, array] : arrays) {
        if (key == QLatin1String("companyExpenseCategories")) {
            const std::optional<QString> channels = Preferences::instance().getString(QStringLiteral("pelorin_vhf_custom_v2"));
            document.insert(QStringLiteral("vhfChannels"),
                            channels ? JsonValue::parse(channels->toUtf8()) : JsonValue::array());
        }
        document.insert(key, std::move(array));
    }
    document.insert(QStringLiteral("additionalMenuTables"), std::move(additional));
    document.insert(QStringLiteral("emailEnabled"), ExpiryNotificationService::instance().isEmailEnabled());
    co_return document;
}

QCoro::Task<QByteArray> BackupDocumentBuilder::buildBackupData()
{
    const JsonValue document = co_await buildDocument();
    co_return document.serialize();
}

} // namespace pelorin
