#include "app/backup/restore_preview.h"

#include "app/core/errors.h"
#include "app/core/texts.h"

namespace pelorin::RestorePreview {

namespace {

const QStringList kPreviewMenuTables{
    QStringLiteral("personal_finance_entries"), QStringLiteral("company_expense_assignments"),
    QStringLiteral("owner_company_boats"),      QStringLiteral("boat_usage_settings"),
    QStringLiteral("bareboat_charter_details"), QStringLiteral("charter_operating_modes"),
    QStringLiteral("boat_charter_apa"),         QStringLiteral("boat_charter_passengers")};

bool previewIsList(const JsonValue& document, const QString& key)
{
    const JsonValue* value = document.find(key);
    return value && value->isArray();
}

void previewRequireLists(const JsonValue& document, const QStringList& keys, const QString& failure)
{
    for (const QString& key : keys)
        if (!previewIsList(document, key))
            throw FormatError(failure);
}

qsizetype previewCount(const JsonValue& document, const QString& key)
{
    const JsonValue* value = document.find(key);
    return value && value->isArray() ? value->size() : 0;
}

qsizetype previewMenuCount(const JsonValue& document, const QString& table)
{
    const JsonValue* tables = document.find(QStringLiteral("additionalMenuTables"));
    return tables && tables->isObject() ? previewCount(*tables, table) : 0;
}

qint64 previewVersion(const JsonValue& document)
{
    const JsonValue* version = document.find(QStringLiteral("schemaVersion"));
    return version && version->isInteger() ? version->toInt() : 0;
}

} // namespace

void checkStructure(const JsonValue& document)
{
    const qint64 version = previewVersion(document);
    if (!document.isObject() || version < 4 || version > 13)
        throw FormatError(QStringLiteral("Unsupported backup schema."));
    for (const char* key : {"boats", "documentRecords", "medicalItems", "serviceRecords", "serviceHistory", "engineHours",
                            "maintenanceTasks", "maintenanceLog", "boatConfigs", "fuelRecords", "hydraulicEquipment",
                            "serviceChecklists"})
        if (!previewIsList(document, QLatin1String(key)))
            throw FormatError(QStringLiteral("Invalid backup table: ") + QLatin1String(key));
    if (version > 4)
        previewRequireLists(document, {QStringLiteral("companyExpenseCategories")},
                            QStringLiteral("Missing company expense categories in v5 backup."));
    // The payment audit is tested before the expenses it audits, so a v7 lacking both names it.
    if (version > 6)
        previewRequireLists(document, {QStringLiteral("companyPaymentAudit")}, QStringLiteral("Missing payment audit in v7 backup."));
    if (version > 5)
        previewRequireLists(document, {QStringLiteral("companyExpenses"), QStringLiteral("companyExpensePayments")},
                            QStringLiteral("Missing company financial tables in v6 backup."));
    if (version > 7)
        previewRequireLists(document, {QStringLiteral("boatCharters"), QStringLiteral("boatFinanceExpenses")},
                            QStringLiteral("Missing boat financial tables."));
    if (version > 8)
        previewRequireLists(document, {QStringLiteral("inventoryItems"), QStringLiteral("inventoryMovements")},
                            QStringLiteral("Missing inventory tables in v9 backup."));
    if (version > 9)
        previewRequireLists(document, {QStringLiteral("marineServices")}, QStringLiteral("Missing marine services in v10 backup."));
    if (version > 11)
        previewRequireLists(document,
                            {QStringLiteral("ownerCompanies"), QStringLiteral("personalVehicles"),
                             QStringLiteral("personalVehicleServices"), QStringLiteral("personalVehicleObligations")},
                            QStringLiteral("Missing company or vehicle data in v12 backup."));
    if (version == 13) {
        const JsonValue* tables = document.find(QStringLiteral("additionalMenuTables"));
        const QString failure = QStringLiteral("Missing additional menu data in v13 backup.");
        if (!tables || !tables->isObject())
            throw FormatError(failure);
        previewRequireLists(*tables, kPreviewMenuTables, failure);
    }
}

int attachmentCount(const JsonValue& document)
{
    int count = 0;
    const JsonValue* records = document.find(QStringLiteral("documentRecords"));
    if (!records || !records->isArray())
        return 0;
    for (const JsonValue& record : records->items()) {
        const JsonValue* data = record.isObject() ? record.find(QStringLiteral("attachment_data")) : nullptr;
        if (data && data->isString() && !data->toUtf8().isEmpty())
            ++count;
    }
    return count;
}

QStringList lines(const JsonValue& document, const QString& language)
{
    const qint64 version = previewVersion(document);
    const auto counted = [&](const QString& label, qsizetype count) { return label + QString::number(count); };
    const JsonValue* exported = document.find(QStringLiteral("exportedAt"));
    QStringList shown{pickText(language, "Ημερομηνία", "Date") + QStringLiteral(": ")
                          + (exported && exported->isString() ? exported->toString() : QStringLiteral("-")),
                      QString(),
                      counted(pickText(language, "Σκάφη: ", "Boats: "), previewCount(document, QStringLiteral("boats"))),
                      counted(pickText(language, "Έγγραφα: ", "Documents: "), previewCount(document, QStringLiteral("documentRecords"))),
                      counted(pickText(language, "Συνημμένα: ", "Attachments: "), attachmentCount(document)),
                      counted(QStringLiteral("Service: "), previewCount(document, QStringLiteral("serviceRecords"))),
                      counted(QStringLiteral("Service history: "), previewCount(document, QStringLiteral("serviceHistory")))};
    if (version > 11) {
        shown << counted(pickText(language, "Εταιρείες: ", "Companies: "), previewCount(document, QStringLiteral("ownerCompanies")));
        shown << counted(pickText(language, "Οχήματα: ", "Vehicles: "), previewCount(document, QStringLiteral("personalVehicles")));
    }
    if (version == 13) {
        shown << counted(pickText(language, "Προσωπικά οικονομικά: ", "Personal finance entries: "),
                         previewMenuCount(document, QStringLiteral("personal_finance_entries")));
        shown << counted(pickText(language, "Επιβάτες ναύλωσης: ", "Charter passengers: "),
                         previewMenuCount(document, QStringLiteral("boat_charter_passengers")));
    }
    if (version > 8) {
        shown << counted(pickText(language, "Ανταλλακτικά: ", "Inventory: "), previewCount(document, QStringLiteral("inventoryItems")));
        shown << counted(pickText(language, "Κινήσεις: ", "Movements: "), previewCount(document, QStringLiteral("inventoryMovements")));
    }
    return shown;
}

QString warning(const QString& language)
{
    return pickText(language,
                    "Η επαναφορά μπορεί να αντικαταστήσει τοπικές εγγραφές. Έλεγξε τα πλήθη εταιρειών και οχημάτων παραπάνω. "
                    "Συνέχισε μόνο αν το Drive backup έχει τα δεδομένα που θέλεις.",
                    "Restore may replace local records. Check the company and vehicle counts above. Continue only if the "
                    "Drive backup contains the data you want.");
}

} // namespace pelorin::RestorePreview
