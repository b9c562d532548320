#include "app/backup/backup_inspection.h"

#include "app/core/errors.h"
#include "app/core/json_value.h"
#include "app/core/texts.h"

namespace pelorin::BackupInspection {

namespace {

FormatError inspectionInvalid()
{
    return FormatError(QStringLiteral("Invalid backup schema 12/13."));
}

qsizetype inspectionListSize(const JsonValue& object, const QString& key)
{
    const JsonValue* value = object.find(key);
    if (!value || !value->isArray())
        throw inspectionInvalid();
    return value->size();
}

} // namespace

QStringList lines(const QByteArray& backup, const QString& language)
{
    const JsonValue document = JsonValue::parse(backup);
    if (!document.isObject())
        throw FormatError(QStringLiteral("The backup is not a JSON object."));
    const JsonValue* schema = document.find(QStringLiteral("schemaVersion"));
    const qint64 version = schema && schema->isInteger() ? schema->toInt() : 0;
    if (version != 12 && version != 13)
        throw inspectionInvalid();
    for (const char* key :
         {"inventoryItems", "inventoryMovements", "marineServices", "ownerCompanies", "personalVehicles"})
        inspectionListSize(document, QLatin1String(key));
    qsizetype personalFinance = 0;
    if (version == 13) {
        const JsonValue* tables = document.find(QStringLiteral("additionalMenuTables"));
        if (!tables || !tables->isObject())
            throw inspectionInvalid();
        for (const char* table :
             {"personal_finance_entries", "company_expense_assignments", "owner_company_boats", "boat_usage_settings",
              "bareboat_charter_details", "charter_operating_modes", "boat_charter_apa", "boat_charter_passengers"})
            inspectionListSize(*tables, QLatin1String(table));
        personalFinance = tables->find(QStringLiteral("personal_finance_entries"))->size();
    }
    const JsonValue* boats = document.find(QStringLiteral("boats"));
    QStringList shown{QStringLiteral("Schema: %1").arg(version),
                      pickText(language, "Σκάφη: ", "Boats: ")
                          + QString::number(boats && boats->isArray() ? boats->size() : 0),
                      pickText(language, "Εταιρείες: ", "Companies: ")
                          + QString::number(inspectionListSize(document, QStringLiteral("ownerCompanies"))),
                      pickText(language, "Οχήματα: ", "Vehicles: ")
                          + QString::number(inspectionListSize(document, QStringLiteral("personalVehicles")))};
    if (version == 13)
        shown << pickText(language, "Προσωπικά οικονομικά: ", "Personal finance entries: ")
                + QString::number(personalFinance);
    shown << pickText(language, "Ανταλλακτικά: ", "Inventory items: ")
            + QString::number(inspectionListSize(document, QStringLiteral("inventoryItems")))
          << pickText(language, "Κινήσεις: ", "Movements: ")
            + QString::number(inspectionListSize(document, QStringLiteral("inventoryMovements")))
          << QString()
          << pickText(language, "Μόνο τοπικός έλεγχος. Δεν έγινε upload ή restore.",
                      "Local inspection only. No upload or restore.");
    return shown;
}

} // namespace pelorin::BackupInspection
