/*
 * Decides whether a built backup document may go up and whether an existing one may be rotated,
 * working from an outline of the text instead of a parsed tree. One pass of BackupOutline::read
 * collects the shapes of the members and hands each document record to a callback, which checks
 * its attachment on the spot. The structural rules then run on the outline, followed by the report
 * counts, and last comes whatever the callback found. The messages and their order match
 * preUploadProblem in backup_upload.cpp, so a rule changed in one place needs the same change in
 * the other.
 */
#include "app/backup/backup_upload_checks.h"

#include "app/backup/backup_outline.h"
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

// Called for one record at a time during the read; the decoded attachment is released on return,
// so decoded files do not add up in memory.
std::optional<QString> recordProblem(const JsonValue& record)
{
    if (!record.isObject())
        return QStringLiteral("Invalid document entry.");
    if (uploadMemberText(record, QStringLiteral("attachment_path")).isEmpty())
        return std::nullopt;
    const QString key = uploadMemberText(record, QStringLiteral("document_key"));
    const JsonValue* data = record.find(QStringLiteral("attachment_data"));
    if (!isNonEmptyText(data))
        return QStringLiteral("Missing attachment bytes: ") + key;
    // Decoding serves only as proof: the text must be strict Base64 and must yield at least one
    // byte.
    const std::optional<QByteArray> decoded = decodeStrictBase64(data->toUtf8());
    if (!decoded)
        return QStringLiteral("Invalid attachment encoding: ") + key;
    if (decoded->isEmpty())
        return QStringLiteral("Empty attachment: ") + key;
    return std::nullopt;
}

// Needs an outline whose report is set, since it is dereferenced without a test; problem() checks
// that first.
std::optional<QString> reportProblem(const BackupOutline& outline)
{
    const JsonValue& report = *outline.report;
    const JsonValue* sections = report.isObject() ? report.find(QStringLiteral("sections")) : nullptr;
    if (!sections || !sections->isObject())
        return QStringLiteral("Invalid backup report.");
    for (const auto& [key, count] : sections->members()) {
        std::optional<BackupOutline::Shape> rows;
        // A top-level member wins over a menu table of the same name.
        if (outline.members.contains(key))
            rows = outline.members.value(key);
        else if (outline.menuObject && outline.menuTables.contains(key))
            rows = outline.menuTables.value(key);
        // The outline gives only the kind and length of a member, which is enough here: a count of
        // 3 against a list of size 2 is a mismatch, as is a key found nowhere.
        if (!rows || !rows->list || !count.isInteger() || count.toInt() != rows->size)
            return QStringLiteral("Backup report mismatch in ") + key + QLatin1Char('.');
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> problem(const DocumentText& bytes, const QStringList& keep, JsonValue& kept)
{
    // Early refusals leave an empty object here, later ones leave the kept members filled in, so
    // the returned message alone tells whether the document passed.
    kept = JsonValue::object();
    // Found as the records are read, but told only after every rule that comes before it.
    std::optional<QString> records;
    BackupOutline::RecordReader checkRecords;
    // Drops an earlier finding, so the verdict covers only the records read since the reader last
    // called this.
    checkRecords.begin = [&records] { records.reset(); };
    checkRecords.each = [&records](const JsonValue& record) {
        // The first finding stays, and the records after it are no longer decoded.
        if (!records)
            records = recordProblem(record);
    };
    BackupOutline outline;
    try {
        outline = BackupOutline::read(bytes, keep, checkRecords);
    } catch (const FormatError&) {
        return kInvalidStructure;
    }
    if (!outline.object)
        return kInvalidStructure;
    kept = std::move(outline.kept);
    const JsonValue& version = outline.version;
    // Tested before the lists because the number decides whether the menu tables are required
    // below.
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
        if (!outline.member(QString::fromLatin1(key)).list)
            return kInvalidStructure;
    if (version.toNumber() == 13) {
        static const char* const tables[] = {"personal_finance_entries", "company_expense_assignments",
                                             "owner_company_boats",      "boat_usage_settings",
                                             "bareboat_charter_details", "charter_operating_modes",
                                             "boat_charter_apa",         "boat_charter_passengers"};
        if (!outline.menuObject)
            return kInvalidStructure;
        for (const char* table : tables)
            if (!outline.menuTables.value(QString::fromLatin1(table)).list)
                return kInvalidStructure;
    }
    if (outline.report)
        if (const std::optional<QString> report = reportProblem(outline))
            return report;
    // A document of version 11 with a broken attachment is thus refused for its structure, and the
    // attachment is named only when all other rules hold.
    return records;
}

bool usableAsPrevious(const DocumentText& existing)
{
    const BackupOutline outline = BackupOutline::read(existing);
    // Less is asked than of a new document: schemaVersion and the other lists are not looked at,
    // so their state does not block rotation.
    return outline.object && outline.member(QStringLiteral("boats")).list
        && outline.member(QStringLiteral("boatConfigs")).list && outline.member(QStringLiteral("documentRecords")).list;
}

} // namespace pelorin::BackupUploadChecks
