#include "app/backup/backup_restore_validation.h"

#include "app/backup/backup_content.h"
#include "app/core/iso_timestamp.h"
#include "app/core/errors.h"
#include "app/core/json_value.h"

#include <QSet>
#include <cmath>
#include <limits>

namespace pelorin {

namespace {

using Ids = QSet<qint64>;
using Keys = QSet<QString>;

JsonValue checkField(const JsonValue& row, const char* column)
{
    return row.value(QLatin1String(column));
}

// A text that holds more than white space.
bool checkNonEmptyText(const JsonValue& value)
{
    return value.isString() && !value.toString().trimmed().isEmpty();
}

// A non-empty text without white space around it, as uuids and codes are stored.
bool checkCleanKey(const JsonValue& value)
{
    return checkNonEmptyText(value) && value.toString() == value.toString().trimmed();
}

bool checkFinite(const JsonValue& value)
{
    return value.isNumber() && std::isfinite(value.toNumber());
}

// An id that must be stored as an integer: a real fails.
std::optional<qint64> checkStrictInteger(const JsonValue& value)
{
    if (!value.isInteger())
        return std::nullopt;
    return value.toInt();
}

bool checkAmongIds(const JsonValue& value, const Ids& ids)
{
    const std::optional<qint64> id = BackupRestoreValidation::identifier(value);
    return id && ids.contains(*id);
}

bool checkAmongKeys(const JsonValue& value, const Keys& keys)
{
    return !value.isNull() && keys.contains(BackupRestoreValidation::text(value));
}

void checkBoatIdentities(const BackupContent& content, Ids& boatIds)
{
    for (const JsonValue& boat : content.boats) {
        if (BackupRestoreValidation::text(checkField(boat, "uuid")).trimmed().isEmpty())
            throw StateError(
                QStringLiteral("Legacy backup without boat UUID. Safe identity migration is required before restore."));
    }
    Keys uuids;
    for (const JsonValue& boat : content.boats) {
        const QString uuid = BackupRestoreValidation::text(checkField(boat, "uuid")).trimmed();
        if (uuid.isEmpty() || uuids.contains(uuid))
            throw StateError(QStringLiteral("Missing or duplicate boat UUID: ") + uuid);
        uuids.insert(uuid);
        const JsonValue idValue = checkField(boat, "id");
        const std::optional<qint64> id = BackupRestoreValidation::identifier(idValue);
        if (!id || boatIds.contains(*id))
            throw StateError(QStringLiteral("Missing or duplicate backup boat ID: ")
                             + BackupRestoreValidation::display(idValue));
        boatIds.insert(*id);
    }
}

void checkBoatReferences(const BackupContent& content, const Ids& boatIds)
{
    const std::pair<const char*, const BackupRows*> tables[] = {
        {"document_records", &content.documentRecords},
        {"medical_items", &content.medicalItems},
        {"service_records", &content.serviceRecords},
        {"service_history", &content.serviceHistory},
        {"engine_hours", &content.engineHours},
        {"engine_meter_history", content.engineMeterHistory ? &*content.engineMeterHistory : nullptr},
        {"maintenance_tasks", &content.maintenanceTasks},
        {"maintenance_log", &content.maintenanceLog},
        {"boat_config", &content.boatConfigs},
        {"fuel_records", &content.fuelRecords},
        {"hydraulic_equipment", &content.hydraulicEquipment},
        {"service_checklists", &content.serviceChecklists},
    };
    for (const auto& [table, rows] : tables) {
        if (!rows)
            continue;
        for (const JsonValue& row : *rows) {
            const JsonValue boatId = checkField(row, "boat_id");
            if (!checkAmongIds(boatId, boatIds))
                throw StateError(QStringLiteral("Invalid boat_id %1 in %2")
                                     .arg(BackupRestoreValidation::display(boatId), QLatin1String(table)));
        }
    }
}

void checkInventory(const BackupContent& content, const Ids& boatIds)
{
    if (content.inventoryItems.has_value() != content.inventoryMovements.has_value())
        throw FormatError(QStringLiteral("Incomplete inventory backup."), QStringLiteral("Το αντίγραφο ασφαλείας της αποθήκης είναι ελλιπές."));
    if (!content.inventoryItems)
        return;
    Ids itemIds;
    Keys itemUuids;
    for (const JsonValue& item : *content.inventoryItems) {
        const std::optional<qint64> id = checkStrictInteger(checkField(item, "id"));
        const JsonValue uuid = checkField(item, "uuid");
        const std::optional<qint64> boatId = checkStrictInteger(checkField(item, "boat_id"));
        const JsonValue quantity = checkField(item, "quantity");
        const JsonValue minimum = checkField(item, "min_quantity");
        const bool valid = id && *id > 0 && !itemIds.contains(*id) && checkNonEmptyText(uuid)
            && !itemUuids.contains(uuid.toString()) && boatId && boatIds.contains(*boatId) && checkFinite(quantity)
            && quantity.toNumber() >= 0 && checkFinite(minimum) && minimum.toNumber() >= 0;
        if (!valid)
            throw FormatError(QStringLiteral("Invalid inventory item in backup."), QStringLiteral("Μη έγκυρο είδος αποθήκης στο αντίγραφο."));
        itemIds.insert(*id);
        itemUuids.insert(uuid.toString());
    }
    Keys movementUuids;
    for (const JsonValue& movement : *content.inventoryMovements) {
        const std::optional<qint64> itemId = checkStrictInteger(checkField(movement, "item_id"));
        const JsonValue uuid = checkField(movement, "uuid");
        const JsonValue change = checkField(movement, "quantity_change");
        const JsonValue after = checkField(movement, "quantity_after");
        const JsonValue type = checkField(movement, "movement_type");
        const bool knownType = type.isString()
            && (type.toString() == QLatin1String("in") || type.toString() == QLatin1String("out")
                || type.toString() == QLatin1String("adjustment"));
        const bool valid = itemId && itemIds.contains(*itemId) && checkNonEmptyText(uuid)
            && !movementUuids.contains(uuid.toString()) && checkFinite(change) && change.toNumber() != 0
            && checkFinite(after) && after.toNumber() >= 0 && knownType;
        if (!valid)
            throw FormatError(QStringLiteral("Invalid inventory movement in backup."), QStringLiteral("Μη έγκυρη κίνηση αποθήκης στο αντίγραφο."));
        movementUuids.insert(uuid.toString());
    }
}

bool checkFlag(const JsonValue& value)
{
    return value.isNumber() && (value.toNumber() == 0 || value.toNumber() == 1);
}

bool checkStamp(const JsonValue& value)
{
    return value.isString() && !value.toString().isEmpty();
}

bool checkPositiveCents(const JsonValue& value)
{
    const std::optional<qint64> cents = checkStrictInteger(value);
    return cents && *cents > 0;
}

void checkCompanyRecords(const BackupContent& content)
{
    if (content.companyExpenseCategories) {
        Keys codes;
        for (const JsonValue& row : *content.companyExpenseCategories) {
            const JsonValue code = checkField(row, "code");
            const bool valid = checkCleanKey(code) && !codes.contains(code.toString())
                && checkNonEmptyText(checkField(row, "name_el")) && checkNonEmptyText(checkField(row, "name_en"))
                && checkFlag(checkField(row, "is_custom")) && checkFlag(checkField(row, "is_active"))
                && checkStamp(checkField(row, "created_at")) && checkStamp(checkField(row, "updated_at"));
            if (!valid)
                throw FormatError(QStringLiteral("Invalid company expense category: ")
                                  + BackupRestoreValidation::display(code));
            codes.insert(code.toString());
        }
    }
    if (content.companyExpenses) {
        Keys uuids;
        for (const JsonValue& row : *content.companyExpenses) {
            const JsonValue uuid = checkField(row, "uuid");
            const bool valid = checkCleanKey(uuid) && !uuids.contains(uuid.toString())
                && checkNonEmptyText(checkField(row, "category_code")) && checkNonEmptyText(checkField(row, "title"))
                && checkNonEmptyText(checkField(row, "expense_date"))
                && checkPositiveCents(checkField(row, "amount_cents"));
            if (!valid)
                throw FormatError(QStringLiteral("Invalid company expense backup row."), QStringLiteral("Μη έγκυρη γραμμή εξόδου εταιρείας στο αντίγραφο."));
            uuids.insert(uuid.toString());
        }
    }
    if (content.companyExpensePayments) {
        Keys uuids;
        for (const JsonValue& row : *content.companyExpensePayments) {
            const JsonValue uuid = checkField(row, "uuid");
            const bool valid = checkCleanKey(uuid) && !uuids.contains(uuid.toString())
                && checkNonEmptyText(checkField(row, "expense_uuid"))
                && checkNonEmptyText(checkField(row, "payment_date"))
                && checkPositiveCents(checkField(row, "amount_cents"));
            if (!valid)
                throw FormatError(QStringLiteral("Invalid company payment backup row."), QStringLiteral("Μη έγκυρη γραμμή πληρωμής εταιρείας στο αντίγραφο."));
            uuids.insert(uuid.toString());
        }
    }
    if (content.companyPaymentAudit) {
        Keys uuids;
        for (const JsonValue& row : *content.companyPaymentAudit) {
            const JsonValue uuid = checkField(row, "uuid");
            const JsonValue paymentUuid = checkField(row, "payment_uuid");
            const JsonValue changedAt = checkField(row, "changed_at");
            const JsonValue oldValues = checkField(row, "old_values_json");
            const JsonValue newValues = checkField(row, "new_values_json");
            const JsonValue actor = checkField(row, "actor_uid");
            const bool valid = checkCleanKey(uuid) && !uuids.contains(uuid.toString()) && checkCleanKey(paymentUuid)
                && checkNonEmptyText(checkField(row, "reason")) && changedAt.isString()
                && IsoTimestamp::tryParse(changedAt.toString()).has_value() && oldValues.isString()
                && newValues.isString() && (actor.isNull() || actor.isString());
            if (!valid)
                throw FormatError(QStringLiteral("Invalid payment audit backup row."), QStringLiteral("Μη έγκυρη γραμμή ιστορικού πληρωμών στο αντίγραφο."));
            uuids.insert(uuid.toString());
            JsonValue before;
            JsonValue after;
            try {
                before = JsonValue::parse(oldValues.toString().toUtf8());
                after = JsonValue::parse(newValues.toString().toUtf8());
            } catch (const FormatError&) {
                throw FormatError(QStringLiteral("Invalid payment audit snapshots."), QStringLiteral("Μη έγκυρο ιστορικό πληρωμών."));
            }
            const bool consistent = before.isObject() && after.isObject()
                && before.value(QStringLiteral("uuid")) == paymentUuid && after.value(QStringLiteral("uuid")) == paymentUuid
                && before.value(QStringLiteral("expense_uuid")) == after.value(QStringLiteral("expense_uuid"));
            if (!consistent)
                throw FormatError(QStringLiteral("Invalid payment audit snapshots."), QStringLiteral("Μη έγκυρο ιστορικό πληρωμών."));
        }
    }
}

void checkVehicles(const BackupContent& content)
{
    const bool any = content.personalVehicles || content.personalVehicleServices
        || content.personalVehicleObligations || content.ownerCompanies;
    if (!any)
        return;
    if (!content.personalVehicles || !content.personalVehicleServices || !content.personalVehicleObligations
        || !content.ownerCompanies)
        throw FormatError(QStringLiteral("Incomplete vehicle backup."), QStringLiteral("Το αντίγραφο ασφαλείας των οχημάτων είναι ελλιπές."));
    Ids vehicleIds;
    for (const JsonValue& vehicle : *content.personalVehicles) {
        const std::optional<qint64> id = checkStrictInteger(checkField(vehicle, "id"));
        if (!id || *id < 1 || vehicleIds.contains(*id))
            throw FormatError(QStringLiteral("Invalid or duplicate vehicle ID."), QStringLiteral("Μη έγκυρο ή διπλό αναγνωριστικό οχήματος."));
        vehicleIds.insert(*id);
    }
    for (const BackupRows* rows : {&*content.personalVehicleServices, &*content.personalVehicleObligations}) {
        for (const JsonValue& row : *rows) {
            const std::optional<qint64> vehicleId = checkStrictInteger(checkField(row, "vehicle_id"));
            if (!vehicleId || !vehicleIds.contains(*vehicleId))
                throw FormatError(QStringLiteral("Vehicle record references missing vehicle."), QStringLiteral("Μια εγγραφή αναφέρεται σε όχημα που δεν υπάρχει."));
        }
    }
}

const BackupRows& checkTable(const AdditionalTables& tables, const QString& name)
{
    for (const auto& [table, rows] : tables) {
        if (table == name)
            return rows;
    }
    throw FormatError(QStringLiteral("Incomplete additional menu backup."), QStringLiteral("Το αντίγραφο ασφαλείας των πρόσθετων ενοτήτων είναι ελλιπές."));
}

void checkAdditionalTables(const BackupContent& content, const Ids& boatIds)
{
    if (!content.additionalMenuTables)
        return;
    const AdditionalTables& tables = *content.additionalMenuTables;
    const QStringList& names = BackupContent::additionalTableNames();
    Keys seen;
    for (const auto& [table, rows] : tables) {
        if (!names.contains(table) || seen.contains(table))
            throw FormatError(QStringLiteral("Incomplete additional menu backup."), QStringLiteral("Το αντίγραφο ασφαλείας των πρόσθετων ενοτήτων είναι ελλιπές."));
        seen.insert(table);
    }
    if (seen.size() != names.size())
        throw FormatError(QStringLiteral("Incomplete additional menu backup."), QStringLiteral("Το αντίγραφο ασφαλείας των πρόσθετων ενοτήτων είναι ελλιπές."));

    Ids companyIds;
    if (content.ownerCompanies) {
        for (const JsonValue& company : *content.ownerCompanies) {
            if (const auto id = BackupRestoreValidation::identifier(checkField(company, "id")))
                companyIds.insert(*id);
        }
    }
    Keys expenseUuids;
    if (content.companyExpenses) {
        for (const JsonValue& expense : *content.companyExpenses) {
            if (const JsonValue uuid = checkField(expense, "uuid"); !uuid.isNull())
                expenseUuids.insert(BackupRestoreValidation::text(uuid));
        }
    }
    Keys charterUuids;
    if (content.boatCharters) {
        for (const JsonValue& charter : *content.boatCharters) {
            if (const JsonValue uuid = checkField(charter, "uuid"); !uuid.isNull())
                charterUuids.insert(BackupRestoreValidation::text(uuid));
        }
    }

    for (const JsonValue& row : checkTable(tables, QStringLiteral("owner_company_boats"))) {
        if (!checkAmongIds(checkField(row, "boat_id"), boatIds) || !checkAmongIds(checkField(row, "company_id"), companyIds))
            throw FormatError(QStringLiteral("Invalid company-to-boat backup link."), QStringLiteral("Μη έγκυρη σύνδεση εταιρείας με σκάφος στο αντίγραφο."));
    }
    for (const JsonValue& row : checkTable(tables, QStringLiteral("boat_usage_settings"))) {
        if (!checkAmongIds(checkField(row, "boat_id"), boatIds))
            throw FormatError(QStringLiteral("Invalid boat usage backup row."), QStringLiteral("Μη έγκυρη γραμμή χρήσης σκάφους στο αντίγραφο."));
    }
    for (const JsonValue& row : checkTable(tables, QStringLiteral("company_expense_assignments"))) {
        if (!checkAmongIds(checkField(row, "company_id"), companyIds)
            || !checkAmongKeys(checkField(row, "expense_uuid"), expenseUuids))
            throw FormatError(QStringLiteral("Invalid company expense assignment."), QStringLiteral("Μη έγκυρη κατανομή εξόδου εταιρείας."));
    }
    for (const char* table : {"bareboat_charter_details", "charter_operating_modes", "boat_charter_apa",
                              "boat_charter_passengers"}) {
        for (const JsonValue& row : checkTable(tables, QLatin1String(table))) {
            if (!checkAmongKeys(checkField(row, "charter_uuid"), charterUuids))
                throw FormatError(QStringLiteral("Invalid charter reference in %1.").arg(QLatin1String(table)));
        }
    }
    for (const JsonValue& row : checkTable(tables, QStringLiteral("personal_finance_entries"))) {
        const std::optional<qint64> cents = BackupRestoreValidation::identifier(checkField(row, "amount_cents"));
        const JsonValue type = checkField(row, "type");
        const bool knownType = type.isString()
            && (type.toString() == QLatin1String("income") || type.toString() == QLatin1String("expense"));
        if (!cents || *cents < 1 || !knownType)
            throw FormatError(QStringLiteral("Invalid personal finance backup row."), QStringLiteral("Μη έγκυρη γραμμή προσωπικών οικονομικών στο αντίγραφο."));
    }
}

} // namespace

std::optional<qint64> BackupRestoreValidation::identifier(const JsonValue& value)
{
    if (value.isInteger())
        return value.toInt();
    if (value.isReal()) {
        const double number = std::trunc(value.toReal());
        // Beyond what an integer holds nothing can match.
        if (std::isfinite(number) && number >= double(std::numeric_limits<qint64>::min())
            && number < double(std::numeric_limits<qint64>::max()))
            return qint64(number);
    }
    return std::nullopt;
}

QString BackupRestoreValidation::text(const JsonValue& value)
{
    if (value.isNull())
        return {};
    if (value.isString())
        return value.toString();
    return QString::fromUtf8(value.serialize());
}

QString BackupRestoreValidation::display(const JsonValue& value)
{
    return value.isNull() ? QStringLiteral("null") : text(value);
}

void BackupRestoreValidation::check(const BackupContent& content)
{
    Ids boatIds;
    checkBoatIdentities(content, boatIds);
    checkBoatReferences(content, boatIds);
    checkInventory(content, boatIds);
    checkCompanyRecords(content);
    checkVehicles(content);
    checkAdditionalTables(content, boatIds);
}

} // namespace pelorin
