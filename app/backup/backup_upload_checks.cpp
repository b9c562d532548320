#include "app/backup/backup_upload_checks.h"

#include "app/core/errors.h"

namespace pelorin::BackupUploadChecks {

namespace {

const QString kInvalidStructure = QStringLiteral("Invalid backup structure.");

bool isNonEmptyText(const JsonValue* value)
{
    return value && value->isString() && !value->toUtf8().isEmpty();
}

// The text form of a row member as the checks read it ("" when absent or null).
QString uploadMemberText(const JsonValue& row, const QString& key)
{
    const JsonValue* value = row.find(key);
    if (!value || value->isNull())
        return {};
    if (value->isString())
        return value->toString();
    return QString::fromUtf8(value->serialize());
}

// Standard Base64; none when the text is not that.
std::optional<QByteArray> decodeStrictBase64(const QByteArray& text)
{
    const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return decoded.decoded;
}

} // namespace

std::optional<QString> problem(const QByteArray& bytes, JsonValue& document)
{
    try {
        document = JsonValue::parse(bytes);
    } catch (const FormatError&) {
        return kInvalidStructure;
    }
    if (!document.isObject())
        return kInvalidStructure;
    const JsonValue version = document.value(QStringLiteral("schemaVersion"));
    if (!version.isNumber() || (version.toNumber() != 12 && version.toNumber() != 13))
        return kInvalidStructure;
    static const char* const arrays[] = {"inventoryItems",          "inventoryMovements",
                                         "marineServices",          "companyExpenseCategories",
                                         "companyExpenses",         "companyExpensePayments",
                                         "companyPaymentAudit",     "boatCharters",
                                         "boatFinanceExpenses",     "personalVehicles",
                                         "personalVehicleServices", "personalVehicleObligations",
                                         "ownerCompanies",          "boats",
                                         "documentRecords"};
    for (const char* key : arrays)
        if (!hasArray(document, QString::fromLatin1(key)))
            return kInvalidStructure;
    const JsonValue additional = document.value(QStringLiteral("additionalMenuTables"));
    if (version.toNumber() == 13) {
        static const char* const tables[] = {"personal_finance_entries", "company_expense_assignments",
                                             "owner_company_boats",      "boat_usage_settings",
                                             "bareboat_charter_details", "charter_operating_modes",
                                             "boat_charter_apa",         "boat_charter_passengers"};
        if (!additional.isObject())
            return kInvalidStructure;
        for (const char* table : tables)
            if (!hasArray(additional, QString::fromLatin1(table)))
                return kInvalidStructure;
    }
    if (const JsonValue* report = document.find(QStringLiteral("backupReport"))) {
        const JsonValue* sections = report->isObject() ? report->find(QStringLiteral("sections")) : nullptr;
        if (!sections || !sections->isObject())
            return QStringLiteral("Invalid backup report.");
        for (const auto& [key, count] : sections->members()) {
            const JsonValue* rows = document.find(key);
            if (!rows && additional.isObject())
                rows = additional.find(key);
            if (!rows || !rows->isArray() || !count.isInteger() || count.toInt() != rows->size())
                return QStringLiteral("Backup report mismatch in ") + key + QLatin1Char('.');
        }
    }
    const JsonValue records = document.value(QStringLiteral("documentRecords"));
    for (const JsonValue& record : records.items()) {
        if (!record.isObject())
            return QStringLiteral("Invalid document entry.");
        if (uploadMemberText(record, QStringLiteral("attachment_path")).isEmpty())
            continue;
        const QString key = uploadMemberText(record, QStringLiteral("document_key"));
        const JsonValue* data = record.find(QStringLiteral("attachment_data"));
        if (!isNonEmptyText(data))
            return QStringLiteral("Missing attachment bytes: ") + key;
        const std::optional<QByteArray> decoded = decodeStrictBase64(data->toUtf8());
        if (!decoded)
            return QStringLiteral("Invalid attachment encoding: ") + key;
        if (decoded->isEmpty())
            return QStringLiteral("Empty attachment: ") + key;
    }
    return std::nullopt;
}

bool hasArray(const JsonValue& object, const QString& key)
{
    const JsonValue* value = object.find(key);
    return value && value->isArray();
}

} // namespace pelorin::BackupUploadChecks
