/*
 * Turns the account's data into the JSON text of a whole-account backup. Boats and document
 * records are read first, because the boat ids check later rows and the attached files have to be
 * found. The other lists then go one after another into a separate tail, gathering counts and the
 * ids that later checks need. Once the lists have passed, the head is put together with the
 * counts, boats and document records, and the final text is the head with each file's Base64
 * slotted in, followed by the tail. A failure throws, so no partial document is returned.
 */
#include "app/backup/backup_document_builder.h"

#include "app/backup/backup_records.h"
#include "app/backup/backup_table_store.h"
#include "app/core/file_system_error.h"
#include "app/boats/boat.h"
#include "app/boats/boat_records.h"
#include "app/boats/document_records.h"
#include "app/boats/expiry_notification_service.h"
#include "app/core/clock.h"
#include "app/core/document_text.h"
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
#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <memory>
#include <utility>

namespace pelorin {

namespace {

// The order here is the order of the members inside additionalMenuTables, and each name serves as
// table name and as JSON key.
const char* const kBuilderAdditionalTables[] = {
    "personal_finance_entries", "company_expense_assignments", "owner_company_boats", "boat_usage_settings",
    "bareboat_charter_details", "charter_operating_modes",     "boat_charter_apa",    "boat_charter_passengers",
};

// Starts with a space because it is appended to a finished sentence in the StateError messages.
const QString kBuilderKeepNote = QStringLiteral(" Existing Drive backup was not overwritten.");

// Ids are compared as integers; a missing value, or one that is no number, never matches.
std::optional<qint64> builderId(const SqlValue& value)
{
    if (value.isInteger())
        return value.toInt();
    // A real is cut toward zero, so 7.9 counts as id 7. Infinity and NaN have no integer form and
    // give no id.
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

// What the checks of later lists need from the lists before them.
struct BuilderKnown {
    // Filled in stages: boat ids before the first check, expense and charter uuids while the
    // finance lists are written, company ids from the owner companies just before
    // builderCheckAdditional.
    QSet<qint64> boatIds;
    QSet<qint64> companyIds;
    QSet<QString> expenseUuids;
    QSet<QString> charterUuids;
};

// Stops at the first row whose boat_id is null, not a number or not among the boats, and throws
// with the table and value named.
void builderCheckBoatRows(const char* table, const Rows& rows, const QSet<qint64>& boatIds)
{
    for (const Row& row : rows) {
        const SqlValue boatId = row.value(QStringLiteral("boat_id"));
        if (!builderKnown(boatId, boatIds))
            throw StateError(QStringLiteral("Backup blocked: invalid boat_id %1 in %2.")
                                 .arg(builderShown(boatId), QLatin1String(table))
                             + kBuilderKeepNote);
    }
}

// The result refers into additional, or to a shared empty list when the table is not there, so the
// checks simply loop over nothing. It must not outlive additional.
const Rows& builderRows(const std::vector<std::pair<QString, Rows>>& additional, const char* table)
{
    for (const auto& [name, rows] : additional) {
        if (name == QLatin1String(table))
            return rows;
    }
    static const Rows none;
    return none;
}

// All four sets must be complete before this runs, since an id not gathered yet looks the same as
// a broken reference and blocks the backup.
void builderCheckAdditional(const std::vector<std::pair<QString, Rows>>& additional, const BuilderKnown& known)
{
    for (const Row& link : builderRows(additional, "owner_company_boats")) {
        if (!builderKnown(link.value(QStringLiteral("boat_id")), known.boatIds)
            || !builderKnown(link.value(QStringLiteral("company_id")), known.companyIds))
            throw StateError(QStringLiteral("Backup blocked: invalid company-to-boat link.") + kBuilderKeepNote);
    }
    for (const Row& usage : builderRows(additional, "boat_usage_settings")) {
        if (!builderKnown(usage.value(QStringLiteral("boat_id")), known.boatIds))
            throw StateError(QStringLiteral("Backup blocked: invalid boat usage row.") + kBuilderKeepNote);
    }
    for (const Row& assignment : builderRows(additional, "company_expense_assignments")) {
        if (!known.expenseUuids.contains(assignment.value(QStringLiteral("expense_uuid")).toText())
            || !builderKnown(assignment.value(QStringLiteral("company_id")), known.companyIds))
            throw StateError(QStringLiteral("Backup blocked: invalid company expense assignment.") + kBuilderKeepNote);
    }
    for (const char* table :
         {"bareboat_charter_details", "charter_operating_modes", "boat_charter_apa", "boat_charter_passengers"}) {
        for (const Row& row : builderRows(additional, table)) {
            if (!known.charterUuids.contains(row.value(QStringLiteral("charter_uuid")).toText()))
                throw StateError(
                    QStringLiteral("Backup blocked: invalid charter reference in %1.").arg(QLatin1String(table))
                    + kBuilderKeepNote);
        }
    }
}

// Where a document record's attached file is: found before a byte is written, so a missing or
// unreadable file ends the build with the record it belongs to.
struct BuilderAttachment {
    // Full local path, used to open the file again when the document is written.
    QString located;
    QString portable;
};

QString builderReadFailure(const QString& documentKey)
{
    return QStringLiteral("Could not read the attachment of %1; backup not updated").arg(documentKey);
}

// The attached files of the document records, found before the lists after them are read; a
// file missing or unreadable is kept as the build's failure, raised once every list is checked,
// as those checks come first.
struct BuilderLocated {
    // One entry per document record at the same index, empty for a record with no file. After a
    // failure the list ends early, so it may be indexed only when failure is not set.
    std::vector<std::optional<BuilderAttachment>> attachments;
    std::exception_ptr failure;
};

QCoro::Task<BuilderLocated> builderLocateAttachments(const std::vector<Boat>& boats, const Rows& documentRecords)
{
    BuilderLocated located;
    located.attachments.reserve(documentRecords.size());
    try {
        for (const Row& row : documentRecords) {
            const SqlValue stored = row.value(QStringLiteral("attachment_path"));
            if (!stored.isText() || stored.toText().isEmpty()) {
                located.attachments.emplace_back();
                continue;
            }
            QCoro::Task<std::optional<QString>> resolving = DocumentRecords::resolveAttachmentPath(stored.toText());
            const std::optional<QString> path = co_await std::move(resolving);
            const SqlValue boatId = row.value(QStringLiteral("boat_id"));
            const QString documentKey = row.value(QStringLiteral("document_key")).toText();
            if (!path) {
                QStringList names;
                const std::optional<qint64> id = builderId(boatId);
                for (const Boat& boat : boats) {
                    if (id && boat.id() == id)
                        names << boat.name();
                }
                throw FileSystemError(QStringLiteral("Missing attachment: %1 (ID %2, %3); backup not updated")
                                          .arg(names.join(QStringLiteral(", ")), builderShown(boatId), documentKey),
                                      stored.toText());
            }
            // Opened only to show that it can be read; the file closes at the end of this pass and
            // its bytes are read in builderWriteFile.
            QFile file(*path);
            if (!file.open(QIODevice::ReadOnly))
                throw FileSystemError(builderReadFailure(documentKey), *path);
            // The resolver answers the file's full local path; the backup names it relative to
            // the documents folder so it means the same on another machine.
            located.attachments.push_back(
                BuilderAttachment{*path, QStringLiteral("documents/") + QFileInfo(*path).fileName()});
        }
    } catch (const std::exception&) {
        located.failure = std::current_exception();
    }
    co_return located;
}

// The lists behind the head, written through a small buffer into a file of their own, since
// the head's counts are known only once they are all read.
class BuilderTail {
public:
    JsonWriter& writer() { return m_writer; }
    // The buffer goes to the file once it holds a piece worth writing.
    void spill()
    {
        // Called after each row, so small rows are joined into pieces of at least 1 MiB, 1,048,576
        // bytes, before they reach the file.
        if (m_out.size() < kSpill)
            return;
        m_file.append(m_out);
        // resize(0) empties the array but normally keeps its memory for the next rows; m_writer
        // goes on appending to the same object.
        m_out.resize(0);
    }
    DocumentText finish()
    {
        // Whatever is still below the spill limit has to go out here, or the end of the document
        // would be lost.
        m_file.append(m_out);
        m_out = QByteArray();
        return m_file.finish();
    }

private:
    static constexpr qsizetype kSpill = 1024 * 1024;

    // Must stay declared before m_writer, which is built on it: members are constructed in the
    // order they are declared.
    QByteArray m_out;
    JsonWriter m_writer{m_out};
    DocumentTextWriter m_file;
};

// One list as a member: `,"key":[row,row,…]`.
void builderWriteList(BuilderTail& tail, const char* key, const Rows& rows)
{
    JsonWriter& writer = tail.writer();
    // The comma can be written without a test because every list here follows the documentRecords
    // array that ends the head. The key goes in unescaped, so it has to be plain text without
    // quotes or backslashes.
    writer.writeRaw(",\"");
    writer.writeRaw(key);
    writer.writeRaw("\":[");
    bool first = true;
    for (const Row& row : rows) {
        if (!first)
            writer.writeRaw(",");
        first = false;
        writer.writeRow(row);
        tail.spill();
    }
    writer.writeRaw("]");
}

// The document records with their attached files: the path in its portable form, the data as
// the record's last member. Each file's place is noted (where it goes in the output, which
// file) and its Base64 written there later.
struct BuilderFilePlace {
    // Byte offset in the head, where the key has been written but no value yet.
    qsizetype at;
    size_t record;
};

// Needs one attachments entry per record and the writer that holds the head from its first byte,
// because the noted offsets count from there. places fills in ascending order, as
// builderWriteDocument expects.
void builderWriteDocumentRecords(JsonWriter& writer, const Rows& records,
                                 const std::vector<std::optional<BuilderAttachment>>& attachments,
                                 std::vector<BuilderFilePlace>& places)
{
    const QString pathColumn = QStringLiteral("attachment_path");
    const QString dataColumn = QStringLiteral("attachment_data");
    writer.writeRaw(",\"documentRecords\":[");
    for (size_t index = 0; index < records.size(); ++index) {
        const Row& row = records[index];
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
            // The stored path is replaced by the portable one, and any stored attachment_data is
            // dropped in favour of the file: only the key is written, so the head is not valid
            // JSON until the Base64 is put in.
            if (column == pathColumn)
                writer.writeString(attachment->portable);
            else if (column == dataColumn)
                places.push_back({writer.output().size(), index});
            else
                writer.writeValue(value);
        }
        // The row had no such column, so the member is added. The comma is right without a test,
        // as a row with an attachment has at least its attachment_path.
        if (!row.contains(dataColumn)) {
            writer.writeRaw(",");
            writer.writeKey(dataColumn);
            places.push_back({writer.output().size(), index});
        }
        writer.writeRaw("}");
    }
    writer.writeRaw("]");
}

// The file's quoted Base64 as it is now, a multiple of three bytes at a time so only the last
// piece is padded; false when the file fails to read.
bool builderWriteFile(DocumentTextWriter& document, QFile& file)
{
    // 196,608 bytes, which encode to 262,144 characters. Being a multiple of three, a full piece
    // leaves no padding in the middle of the text.
    constexpr qint64 piece = 3 * 64 * 1024;
    const std::unique_ptr<char[]> buffer(new char[piece]);
    QByteArray encoded(JsonWriter::base64Size(piece), Qt::Uninitialized);
    document.append("\"");
    for (;;) {
        qint64 filled = 0;
        // A read may return fewer bytes than asked for, so the piece is filled up before encoding;
        // encoding a short read would put padding inside the Base64.
        while (filled < piece) {
            const qint64 read = file.read(buffer.get() + filled, piece - filled);
            // By now the opening quote and perhaps some data are in the document, so the caller
            // must give it up, which it does by throwing.
            if (read < 0)
                return false;
            if (read == 0)
                break;
            filled += read;
        }
        JsonWriter::encodeBase64(buffer.get(), filled, encoded.data());
        document.append(QByteArrayView(encoded.constData(), JsonWriter::base64Size(filled)));
        // A short piece means the end of the file. A file of exactly 196,608 bytes takes a second
        // pass that adds nothing, and an empty file becomes a pair of quotes.
        if (filled < piece)
            break;
    }
    document.append("\"");
    return true;
}

// The head with each file's quoted Base64 at its place, then the lists behind it.
void builderWriteDocument(DocumentTextWriter& document, const QByteArray& head,
                          const std::vector<BuilderFilePlace>& places, const Rows& records,
                          const std::vector<std::optional<BuilderAttachment>>& attachments, const DocumentText& tail)
{
    const QByteArrayView headBytes(head);
    // With a 100-byte head and places at 40 and 70, this writes bytes 0 to 39, the first file, 40
    // to 69, the second file, then 70 to 99 and the tail.
    qsizetype from = 0;
    for (const BuilderFilePlace& place : places) {
        document.append(headBytes.sliced(from, place.at - from));
        from = place.at;
        const BuilderAttachment& attachment = *attachments[place.record];
        QFile file(attachment.located);
        if (!file.open(QIODevice::ReadOnly) || !builderWriteFile(document, file))
            throw FileSystemError(
                builderReadFailure(records[place.record].value(QStringLiteral("document_key")).toText()),
                attachment.located);
    }
    document.append(headBytes.sliced(from));
    tail.forEachPiece([&document](QByteArrayView piece) { document.append(piece); });
}

QString builderNow()
{
    return IsoTimestamp(Clock::instance().nowUtc()).toIsoString();
}

// The tables no records file lists whole, in one read.
struct BuilderRest {
    Rows inventoryItems, inventoryMovements, personalVehicles, personalVehicleServices, personalVehicleObligations,
        ownerCompanies, marineServices;
    std::vector<std::pair<QString, Rows>> additional;
};

BuilderRest builderReadRest(Database& db)
{
    BuilderRest rest;
    rest.inventoryItems = BackupTableStore::wholeTable(db, "inventory_items", "id ASC");
    rest.inventoryMovements = BackupTableStore::wholeTable(db, "inventory_movements", "id ASC");
    rest.personalVehicles = BackupTableStore::optionalTable(db, QStringLiteral("personal_vehicles"));
    rest.personalVehicleServices = BackupTableStore::optionalTable(db, QStringLiteral("personal_vehicle_services"));
    rest.personalVehicleObligations = BackupTableStore::optionalTable(db,
                                                                      QStringLiteral("personal_vehicle_obligations"));
    rest.ownerCompanies = BackupTableStore::optionalTable(db, QStringLiteral("owner_companies"));
    for (const char* table : kBuilderAdditionalTables)
        rest.additional.emplace_back(QLatin1String(table), BackupTableStore::optionalTable(db, QLatin1String(table)));
    rest.marineServices = BackupTableStore::personalMarineServices(db);
    return rest;
}

using BuilderReader = QCoro::Task<Rows> (*)(AccountDatabase&);

// The per-boat lists after the document records, in document order.
struct BuilderBoatList {
    const char* key;
    const char* table;
    BuilderReader reader;
};

// Each list here is run through builderCheckBoatRows, so a table added to it must have a valid
// boat_id in every row.
const BuilderBoatList kBuilderBoatLists[] = {
    {"medicalItems", "medical_items", &BackupRecords::getAllMedicalItems},
    {"serviceRecords", "service_records", &BackupRecords::getAllServiceRecords},
    {"serviceHistory", "service_history", &BackupRecords::getAllServiceHistory},
    {"engineHours", "engine_hours", &BackupRecords::getAllEngineHours},
    {"engineMeterHistory", "engine_meter_history", &BackupRecords::getAllEngineMeterHistory},
    {"maintenanceTasks", "maintenance_tasks", &BackupRecords::getAllMaintenanceTasks},
    {"maintenanceLog", "maintenance_log", &BackupRecords::getAllMaintenanceLog},
    {"boatConfigs", "boat_config", &BackupRecords::getAllBoatConfigs},
    {"fuelRecords", "fuel_records", &BackupRecords::getAllFuelRecords},
    {"hydraulicEquipment", "hydraulic_equipment", &BackupRecords::getAllHydraulicEquipment},
    {"serviceChecklists", "service_checklists", &BackupRecords::getAllServiceChecklists},
};

// The company and charter lists after the VHF channels, in document order.
const std::pair<const char*, BuilderReader> kBuilderFinanceLists[] = {
    {"companyExpenseCategories", &BackupRecords::getAllCompanyExpenseCategories},
    {"companyExpenses", &BackupRecords::getAllCompanyExpenses},
    {"companyExpensePayments", &BackupRecords::getAllCompanyExpensePayments},
    {"companyPaymentAudit", &BackupRecords::getAllCompanyPaymentAudit},
    {"boatCharters", &BackupRecords::getAllBoatCharters},
    {"boatFinanceExpenses", &BackupRecords::getAllBoatFinanceExpenses},
};

// One list written and counted; the caller lets its rows go.
void builderWriteCounted(BuilderTail& tail, JsonValue& sections, const char* key, const Rows& rows)
{
    sections.insert(QLatin1String(key), qint64(rows.size()));
    builderWriteList(tail, key, rows);
}

} // namespace

// Builds the complete text first and then parses it, attached files included as Base64 strings.
// text has to live until the parse is over, since it is read through a view.
QCoro::Task<JsonValue> BackupDocumentBuilder::buildDocument()
{
    QCoro::Task<DocumentText> building = buildBackupData();
    const DocumentText text = co_await std::move(building);
    co_return JsonValue::parse(text.view());
}

QCoro::Task<DocumentText> BackupDocumentBuilder::buildBackupData()
{
    // Always the account's own database: a shared boat's projection is never backed up.
    AccountDatabase& service = AccountDatabase::instance();
    const std::vector<Boat> boats = co_await BoatRecords::getBoats(service);
    const Rows documentRecords = co_await BackupRecords::getDocumentRecords(service);
    BuilderKnown known;
    // A boat without an id adds nothing, so a row cannot refer to it.
    for (const Boat& boat : boats) {
        if (boat.id())
            known.boatIds.insert(*boat.id());
    }
    builderCheckBoatRows("document_records", documentRecords, known.boatIds);
    // The coroutine takes both lists by reference; they are locals of this one and outlive the
    // wait.
    QCoro::Task<BuilderLocated> locating = builderLocateAttachments(boats, documentRecords);
    const BuilderLocated located = co_await std::move(locating);

    // The lists after the document records are written first, each read just before it is
    // written and let go after, so the rows of the whole account are never held beside the
    // attached files; they wait in a file of their own while the head with the counts and the
    // files is written in front of them.
    BuilderTail tail;
    JsonWriter& writer = tail.writer();
    JsonValue sections = JsonValue::object();
    // These two lists are written in the head, not through builderWriteCounted, so their counts
    // are entered by hand.
    sections.insert(QStringLiteral("boats"), qint64(boats.size()));
    sections.insert(QStringLiteral("documentRecords"), qint64(documentRecords.size()));

    qint64 identityConfigs = 0;
    for (const BuilderBoatList& list : kBuilderBoatLists) {
        QCoro::Task<Rows> reading = list.reader(service);
        const Rows rows = co_await std::move(reading);
        builderCheckBoatRows(list.table, rows, known.boatIds);
        if (qstrcmp(list.key, "boatConfigs") == 0) {
            for (const Row& config : rows) {
                // Null, empty text and {} hold no identities. Of the values {}, empty text and
                // {"a":1} only the last is counted.
                const SqlValue identities = config.value(QStringLiteral("equipment_identities"));
                if (identities.isText() && !identities.toText().isEmpty() && identities.toText() != QLatin1String("{}"))
                    ++identityConfigs;
            }
        }
        builderWriteCounted(tail, sections, list.key, rows);
    }

    QCoro::Task<BuilderRest> readingRest = service.read([](Database& db) { return builderReadRest(db); });
    BuilderRest rest = co_await std::move(readingRest);
    // Has to come before the rows are handed over below, when rest.inventoryItems is left empty.
    builderCheckBoatRows("inventory_items", rest.inventoryItems, known.boatIds);
    // std::exchange moves the rows into a temporary that is freed at the end of the statement, so
    // the list is released as soon as it is written.
    builderWriteCounted(tail, sections, "inventoryItems", std::exchange(rest.inventoryItems, Rows()));
    builderWriteCounted(tail, sections, "inventoryMovements", std::exchange(rest.inventoryMovements, Rows()));
    builderWriteCounted(tail, sections, "marineServices", std::exchange(rest.marineServices, Rows()));
    // vhfChannels sits between marineServices and the company tables and is not counted.
    writer.writeRaw(",\"vhfChannels\":");
    writer.write(VhfChannelStorage::backupValue());

    for (const auto& [key, reader] : kBuilderFinanceLists) {
        QCoro::Task<Rows> reading = reader(service);
        const Rows rows = co_await std::move(reading);
        if (qstrcmp(key, "companyExpenses") == 0) {
            // These rows are gone after this pass, so the uuids are noted now for the check of
            // company_expense_assignments.
            for (const Row& expense : rows)
                known.expenseUuids.insert(expense.value(QStringLiteral("uuid")).toText());
        } else if (qstrcmp(key, "boatCharters") == 0) {
            // Likewise for the four charter tables, whose charter_uuid has to match one of these.
            for (const Row& charter : rows)
                known.charterUuids.insert(charter.value(QStringLiteral("uuid")).toText());
        }
        builderWriteCounted(tail, sections, key, rows);
    }

    // Must run before ownerCompanies is written and emptied below, or every company link would
    // look invalid.
    for (const Row& company : rest.ownerCompanies) {
        if (const auto id = builderId(company.value(QStringLiteral("id"))))
            known.companyIds.insert(*id);
    }
    builderCheckAdditional(rest.additional, known);
    builderWriteCounted(tail, sections, "personalVehicles", std::exchange(rest.personalVehicles, Rows()));
    builderWriteCounted(tail, sections, "personalVehicleServices", std::exchange(rest.personalVehicleServices, Rows()));
    builderWriteCounted(tail, sections, "personalVehicleObligations",
                        std::exchange(rest.personalVehicleObligations, Rows()));
    builderWriteCounted(tail, sections, "ownerCompanies", std::exchange(rest.ownerCompanies, Rows()));

    writer.writeRaw(",\"additionalMenuTables\":{");
    bool first = true;
    for (auto& [table, rows] : rest.additional) {
        sections.insert(table, qint64(rows.size()));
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
            tail.spill();
        }
        writer.writeRaw("]");
        // Frees the table just written before the next one is turned into text.
        rows = Rows();
    }
    writer.writeRaw("},\"emailEnabled\":");
    writer.write(JsonValue(ExpiryNotificationService::instance().isEmailEnabled()));
    // Closes the whole document, whose opening brace is the first byte of the head.
    writer.writeRaw("}");

    // Must stay ahead of builderWriteDocumentRecords, which indexes located.attachments by record;
    // after a failure that list is too short.
    if (located.failure)
        std::rethrow_exception(located.failure);

    JsonValue::Array boatValues;
    boatValues.reserve(boats.size());
    // Boats are written through Boat::toJson, unlike the other lists, which are written from their
    // database rows.
    for (const Boat& boat : boats)
        boatValues.push_back(boat.toJson());
    JsonValue report = JsonValue::object();
    report.insert(QStringLiteral("generatedAt"), builderNow());
    report.insert(QStringLiteral("status"), "snapshot_created");
    report.insert(QStringLiteral("sections"), std::move(sections));
    report.insert(QStringLiteral("equipmentIdentityConfigs"), identityConfigs);
    report.insert(
        QStringLiteral("note"),
        "Counts describe this snapshot; they do not prove completeness against other devices or cloud services.");
    // The clock is read a second time, so exportedAt may be a little later than generatedAt in the
    // report.
    const QString exportedAt = builderNow();

    // Held whole in memory, but with no file contents: those are noted as places and copied from
    // disk in builderWriteDocument.
    QByteArray head;
    JsonWriter headWriter(head);
    headWriter.writeRaw("{\"schemaVersion\":");
    headWriter.write(JsonValue(kFormatVersion));
    headWriter.writeRaw(",\"backupReport\":");
    headWriter.write(report);
    headWriter.writeRaw(",\"exportedAt\":");
    headWriter.writeString(exportedAt);
    headWriter.writeRaw(",\"boats\":");
    headWriter.write(JsonValue(std::move(boatValues)));
    std::vector<BuilderFilePlace> places;
    builderWriteDocumentRecords(headWriter, documentRecords, located.attachments, places);
    const DocumentText lists = tail.finish();
    DocumentTextWriter document;
    // The places count from the start of head, so head must not change between noting them and
    // this call.
    builderWriteDocument(document, head, places, documentRecords, located.attachments, lists);
    co_return document.finish();
}

} // namespace pelorin
