#include "app/backup/backup_upload_checks.h"

#include "app/core/errors.h"
#include "app/core/json_pull_reader.h"

#include <QHash>

#include <functional>

namespace pelorin::BackupUploadChecks {

namespace {

const QString kInvalidStructure = QStringLiteral("Invalid backup structure.");
const QString kRecords = QStringLiteral("documentRecords");
const QString kMenuTables = QStringLiteral("additionalMenuTables");
const QString kVersion = QStringLiteral("schemaVersion");
const QString kReport = QStringLiteral("backupReport");

// A member as the checks need it: whether it is a list, and of how many items.
struct ListShape {
    bool list = false;
    qsizetype size = 0;
};
using Shapes = QHash<QString, ListShape>;

// What the checks take of a document: every member's shape, the values they look into, and
// the first rule the document records break. A member given twice counts by its last value,
// as in a whole parse.
struct UploadRead {
    Shapes members;
    JsonValue version;
    std::optional<JsonValue> report;
    bool menuObject = false;
    Shapes menuTables;
    std::optional<QString> recordProblem;
};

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
    const std::optional<QByteArray> decoded = decodeStrictBase64(data->toUtf8());
    if (!decoded)
        return QStringLiteral("Invalid attachment encoding: ") + key;
    if (decoded->isEmpty())
        return QStringLiteral("Empty attachment: ") + key;
    return std::nullopt;
}

// The value that comes next passed over, a list an item at a time; `each` reads every item.
ListShape readShape(JsonPullReader& reader, const std::function<void(const JsonValue&)>& each = {})
{
    if (!reader.atArray()) {
        reader.skip();
        return {};
    }
    ListShape shape{true, 0};
    reader.enterArray();
    while (reader.nextItem()) {
        if (each)
            each(reader.read());
        else
            reader.skip();
        ++shape.size;
    }
    return shape;
}

ListShape shapeOf(const JsonValue& value)
{
    return value.isArray() ? ListShape{true, value.size()} : ListShape{};
}

void readMenuTables(JsonPullReader& reader, UploadRead& read)
{
    read.menuObject = true;
    read.menuTables.clear();
    reader.enterObject();
    while (const std::optional<QString> table = reader.nextMember())
        read.menuTables.insert(*table, readShape(reader));
}

UploadRead readUpload(const QByteArray& bytes, const QStringList& keep, JsonValue& kept)
{
    UploadRead read;
    JsonPullReader reader(bytes);
    reader.enterObject();
    while (const std::optional<QString> member = reader.nextMember()) {
        if (*member == kRecords) {
            read.recordProblem.reset();
            read.members.insert(*member, readShape(reader, [&read](const JsonValue& record) {
                if (!read.recordProblem)
                    read.recordProblem = recordProblem(record);
            }));
            continue;
        }
        if (*member == kMenuTables) {
            read.members.insert(*member, ListShape{});
            if (reader.atObject()) {
                readMenuTables(reader, read);
                continue;
            }
            read.menuObject = false;
            read.menuTables.clear();
        }
        if (*member != kVersion && *member != kReport && !keep.contains(*member)) {
            read.members.insert(*member, readShape(reader));
            continue;
        }
        JsonValue value = reader.read();
        read.members.insert(*member, shapeOf(value));
        if (*member == kVersion)
            read.version = value;
        else if (*member == kReport)
            read.report = value;
        if (keep.contains(*member))
            kept.insert(*member, std::move(value));
    }
    reader.finish();
    return read;
}

std::optional<QString> reportProblem(const UploadRead& read)
{
    const JsonValue* sections = read.report->isObject() ? read.report->find(QStringLiteral("sections")) : nullptr;
    if (!sections || !sections->isObject())
        return QStringLiteral("Invalid backup report.");
    for (const auto& [key, count] : sections->members()) {
        std::optional<ListShape> rows;
        if (read.members.contains(key))
            rows = read.members.value(key);
        else if (read.menuObject && read.menuTables.contains(key))
            rows = read.menuTables.value(key);
        if (!rows || !rows->list || !count.isInteger() || count.toInt() != rows->size)
            return QStringLiteral("Backup report mismatch in ") + key + QLatin1Char('.');
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> problem(const QByteArray& bytes, const QStringList& keep, JsonValue& kept)
{
    kept = JsonValue::object();
    UploadRead read;
    try {
        read = readUpload(bytes, keep, kept);
    } catch (const FormatError&) {
        return kInvalidStructure;
    }
    const JsonValue& version = read.version;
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
        if (!read.members.value(QString::fromLatin1(key)).list)
            return kInvalidStructure;
    if (version.toNumber() == 13) {
        static const char* const tables[] = {"personal_finance_entries", "company_expense_assignments",
                                             "owner_company_boats",      "boat_usage_settings",
                                             "bareboat_charter_details", "charter_operating_modes",
                                             "boat_charter_apa",         "boat_charter_passengers"};
        if (!read.menuObject)
            return kInvalidStructure;
        for (const char* table : tables)
            if (!read.menuTables.value(QString::fromLatin1(table)).list)
                return kInvalidStructure;
    }
    if (read.report)
        if (const std::optional<QString> report = reportProblem(read))
            return report;
    return read.recordProblem;
}

bool usableAsPrevious(const QByteArray& existing)
{
    JsonPullReader reader(existing);
    if (!reader.atObject()) {
        reader.skip();
        reader.finish();
        return false;
    }
    Shapes members;
    reader.enterObject();
    while (const std::optional<QString> member = reader.nextMember())
        members.insert(*member, readShape(reader));
    reader.finish();
    return members.value(QStringLiteral("boats")).list && members.value(QStringLiteral("boatConfigs")).list
        && members.value(kRecords).list;
}

} // namespace pelorin::BackupUploadChecks
