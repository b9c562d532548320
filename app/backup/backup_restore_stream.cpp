/*
 * Restores a backup in one pass over its text, keeping only the boats, the document records and
 * two settings in memory. Two calls share one reader: readHead takes the version, boats and
 * document records without touching a database, then write goes on from the same place in the
 * text. There each row is read, checked where its list has a check, and stored before the next is
 * read. Rows are therefore already written when a later one fails, and the caller's transaction
 * has to undo them. m_version decides which lists count, while m_seen serves the checks of order,
 * repetition and presence.
 */
#include "app/backup/backup_restore_stream.h"

#include "app/backup/backup_restore_store.h"
#include "app/backup/restored_attachment_files.h"
#include "app/boats/boat.h"
#include "app/core/errors.h"

#include <algorithm>
#include <functional>
#include <iterator>

namespace pelorin {

namespace {

// The members the restore reads, with the version that brought each list; a list the version
// does not carry yet is passed over, as a whole read passes it over.
struct StreamMember {
    const char* name;
    const char* table; // none for members that are not lists of rows
    // Lowest schema version whose backups carry the member; 0 means every version does.
    int since;
};

// The order of the entries matters: writeRows takes every list placed before inventoryItems as a
// per-boat table, by comparing positions in this array. A new per-boat list has to go above that
// entry, and any other list below it.
const StreamMember kStreamMembers[] = {
    {"schemaVersion", nullptr, 0},
    {"backupReport", nullptr, 0},
    {"exportedAt", nullptr, 0},
    {"boats", "boats", 0},
    {"documentRecords", "document_records", 0},
    {"medicalItems", "medical_items", 0},
    {"serviceRecords", "service_records", 0},
    {"serviceHistory", "service_history", 0},
    {"engineHours", "engine_hours", 0},
    {"engineMeterHistory", "engine_meter_history", 0},
    {"maintenanceTasks", "maintenance_tasks", 0},
    {"maintenanceLog", "maintenance_log", 0},
    {"boatConfigs", "boat_config", 0},
    {"fuelRecords", "fuel_records", 0},
    {"hydraulicEquipment", "hydraulic_equipment", 0},
    {"serviceChecklists", "service_checklists", 0},
    {"inventoryItems", "inventory_items", 9},
    {"inventoryMovements", "inventory_movements", 9},
    {"marineServices", "marine_services", 10},
    {"vhfChannels", nullptr, 0},
    {"companyExpenseCategories", "company_expense_categories", 5},
    {"companyExpenses", "company_expenses", 6},
    {"companyExpensePayments", "company_expense_payments", 6},
    {"companyPaymentAudit", "company_expense_payment_audit", 7},
    {"boatCharters", "boat_charters", 8},
    {"boatFinanceExpenses", "boat_finance_expenses", 8},
    {"personalVehicles", "personal_vehicles", 12},
    {"personalVehicleServices", "personal_vehicle_services", 12},
    {"personalVehicleObligations", "personal_vehicle_obligations", 12},
    {"ownerCompanies", "owner_companies", 12},
    {"additionalMenuTables", nullptr, 13},
    {"emailEnabled", nullptr, 0},
};

// Lists a later one is checked against or written after: the first must come first.
const std::pair<const char*, const char*> kStreamPrecedence[] = {
    {"inventoryItems", "inventoryMovements"},        {"companyExpenseCategories", "companyExpenses"},
    {"companyExpenses", "companyExpensePayments"},   {"companyExpensePayments", "companyPaymentAudit"},
    {"personalVehicles", "personalVehicleServices"}, {"personalVehicles", "personalVehicleObligations"},
    {"companyExpenses", "additionalMenuTables"},     {"boatCharters", "additionalMenuTables"},
    {"ownerCompanies", "additionalMenuTables"},
};

// These four lists share one clearing in the store, so writeRows has to recognise whichever of
// them comes first.
const char* const kStreamVehicleLists[] = {
    "personalVehicles",
    "personalVehicleServices",
    "personalVehicleObligations",
    "ownerCompanies",
};

// Gives a pointer into the static array, so it stays valid and two results can be compared for
// order. Null means the name is unknown.
const StreamMember* streamMember(const QString& name)
{
    for (const StreamMember& member : kStreamMembers) {
        if (name == QLatin1String(member.name))
            return &member;
    }
    return nullptr;
}

[[noreturn]] void failStream(const QString& why)
{
    throw FormatError(QStringLiteral("Backup not readable as it comes: ") + why);
}

} // namespace

BackupRestoreStream::BackupRestoreStream(const DocumentText& text) : m_reader(text)
{
}

// Records a member as read, after refusing a repeat or a wrong order. Only order is judged here,
// not presence: companyExpenses arriving once companyExpensePayments is in m_seen fails, while
// payments arriving with no expenses yet pass. In that case the expenses can no longer follow, and
// the check at the end of write reports them if the version requires them.
void BackupRestoreStream::take(const QString& member)
{
    if (m_seen.contains(member))
        failStream(QStringLiteral("member %1 given twice").arg(member));
    for (const auto& [first, then] : kStreamPrecedence) {
        if (member == QLatin1String(first) && m_seen.contains(QLatin1String(then)))
            failStream(QStringLiteral("member %1 after %2").arg(member, QLatin1String(then)));
    }
    m_seen.insert(member);
}

// With version 8, boatCharters (since 8) is carried and inventoryItems (since 9) is not. Before
// the version is known nothing above 0 counts as carried.
bool BackupRestoreStream::carried(const QString& member) const
{
    const StreamMember* found = streamMember(member);
    return found && found->since <= m_version;
}

// Consumes the value of a member that is not written as rows and returns true; false leaves the
// value unread for the caller. Values that are not kept must still be read, or the reader would
// not stand at the next member. These members bypass take, so they may repeat, and the last
// vhfChannels or emailEnabled wins.
bool BackupRestoreStream::readSetting(const QString& member)
{
    if (member == QLatin1String("vhfChannels"))
        m_vhfChannels = m_reader.read();
    else if (member == QLatin1String("emailEnabled"))
        m_emailEnabled = m_reader.read();
    else if (!streamMember(member) || member == QLatin1String("backupReport") || member == QLatin1String("exportedAt")
             || !carried(member))
        m_reader.read();
    else
        return false;
    return true;
}

JsonValue BackupRestoreStream::readRow()
{
    JsonValue row = m_reader.read();
    if (!row.isObject())
        failStream(QStringLiteral("an entry that is not an object"));
    return row;
}

// Accepts the version first, then boats, then document records. Settings and members that are
// passed over may stand between them, but any other carried list there fails, so medicalItems
// before documentRecords is refused.
void BackupRestoreStream::readHead(RestoredAttachmentFiles& files)
{
    m_reader.enterObject();
    while (const std::optional<QString> member = m_reader.nextMember()) {
        // A second schemaVersion does not enter here once m_version is set; it falls through to
        // take, which refuses it as given twice.
        if (*member == QLatin1String("schemaVersion") && m_version == 0) {
            // schemaVersion expects an object holding the member, so the value is wrapped in one
            // of its own.
            JsonValue probe = JsonValue::object();
            probe.insert(*member, m_reader.read());
            m_version = BackupContent::schemaVersion(probe);
            m_seen.insert(*member);
            continue;
        }
        // Without the version it cannot be told whether a known member is carried. Unknown names
        // may still precede it and are skipped.
        if (m_version == 0 && streamMember(*member))
            failStream(QStringLiteral("no schema version first"));
        if (readSetting(*member))
            continue;
        take(*member);
        if (*member == QLatin1String("boats")) {
            m_reader.enterArray();
            while (m_reader.nextItem()) {
                JsonValue boat = readRow();
                // The parsed boat is dropped; the JSON itself is kept, since the store writes from
                // that.
                Boat::fromJson(boat);
                m_boats.push_back(std::move(boat));
            }
            // Runs once the list is whole and before any document record is checked for its boat.
            m_checks.checkBoats(m_boats);
            continue;
        }
        if (*member != QLatin1String("documentRecords") || !m_seen.contains(QStringLiteral("boats")))
            failStream(QStringLiteral("no boats and document records first"));
        m_reader.enterArray();
        while (m_reader.nextItem()) {
            JsonValue record = readRow();
            m_checks.checkBoatReference("document_records", record);
            // Staged before the record joins the list, so the size is the index it is about to
            // get: 0 for the first record, 1 for the second.
            files.stage(record, qsizetype(m_documentRecords.size()));
            m_documentRecords.push_back(std::move(record));
        }
        // Leaves the outer object open on purpose: write calls nextMember on the same reader and
        // gets the member after documentRecords.
        return;
    }
    failStream(QStringLiteral("no document records"));
}

// Needs a readHead that returned normally. The boats go in first because the store maps backup
// boat ids to local ones, which the rows of the other lists depend on.
void BackupRestoreStream::write(Database& db)
{
    BackupRestoreStore store(db);
    store.restoreBoats(m_boats);
    const QString documents = QStringLiteral("document_records");
    store.beginBoatTable(documents);
    for (const JsonValue& record : std::as_const(m_documentRecords))
        store.insertBoatRow(documents, record);

    while (const std::optional<QString> member = m_reader.nextMember()) {
        if (readSetting(*member))
            continue;
        // Also refuses a second boats or documentRecords, as readHead has already put both in
        // m_seen.
        take(*member);
        if (*member == QLatin1String("additionalMenuTables"))
            writeAdditionalTables(store);
        else
            writeRows(*member, store);
    }
    m_reader.finish();

    // Presence can only be judged after the last member. Each list with a table must have come if
    // the version carries it, even if empty; only engineMeterHistory may be absent.
    // additionalMenuTables has no table of its own and is named separately. A version 8 backup
    // thus needs boatCharters but not inventoryItems.
    for (const StreamMember& member : kStreamMembers) {
        const bool required = member.table && QLatin1String(member.name) != QLatin1String("engineMeterHistory");
        if ((required || QLatin1String(member.name) == QLatin1String("additionalMenuTables"))
            && member.since <= m_version && !m_seen.contains(QLatin1String(member.name)))
            failStream(QStringLiteral("missing %1").arg(QLatin1String(member.name)));
    }
    // From version 12 on the vehicle lists are required, so the vehicles and owner companies have
    // been replaced by now.
    store.finish(m_version >= 12);
}

// Expects a member that has a table; write ensures this by handling settings and
// additionalMenuTables beforehand.
void BackupRestoreStream::writeRows(const QString& member, BackupRestoreStore& store)
{
    const char* tableName = streamMember(member)->table;
    const QString table = QLatin1String(tableName);
    const bool inventoryItems = member == QLatin1String("inventoryItems");
    // The per-boat tables are the lists written before the inventory.
    const bool boatRows = !inventoryItems && streamMember(member) < streamMember(QStringLiteral("inventoryItems"));
    const bool vehicleList = std::any_of(std::begin(kStreamVehicleLists), std::end(kStreamVehicleLists),
                                         [&member](const char* name) { return member == QLatin1String(name); });
    m_reader.enterArray();
    // Clearing happens before the first row is read, so an empty list still clears what it
    // replaces.
    if (boatRows) {
        store.beginBoatTable(table);
    } else if (inventoryItems) {
        store.clearInventory();
    } else if (vehicleList && !m_vehiclesBegun) {
        // Empties the tables of all four lists, hence only once: a second call at ownerCompanies
        // would delete the vehicles just written.
        store.beginVehicles();
        m_vehiclesBegun = true;
    }
    // Chosen once for the list: each row is checked against the rows before it, then written.
    std::function<void(const JsonValue&)> writeRow;
    if (boatRows) {
        const bool services = member == QLatin1String("serviceRecords");
        // The lambdas hold references to locals and parameters of this call and must not outlive
        // it.
        writeRow = [this, &store, &table, tableName, services](const JsonValue& row) {
            // Metadata may be absent, null or a text; an object or a number there fails the
            // restore.
            const JsonValue* metadata = services ? row.find(QStringLiteral("metadata")) : nullptr;
            if (metadata && !metadata->isNull() && !metadata->isString())
                failStream(QStringLiteral("service record metadata that is not a text"));
            m_checks.checkBoatReference(tableName, row);
            store.insertBoatRow(table, row);
        };
    } else if (inventoryItems) {
        writeRow = [this, &store](const JsonValue& row) {
            m_checks.checkInventoryItem(row);
            store.insertInventoryItem(row);
        };
    } else if (member == QLatin1String("inventoryMovements")) {
        writeRow = [this, &store](const JsonValue& row) {
            m_checks.checkInventoryMovement(row);
            store.insertInventoryMovement(row);
        };
    } else if (member == QLatin1String("marineServices")) {
        writeRow = [&store](const JsonValue& row) { store.upsertMarineService(row); };
    } else if (member == QLatin1String("companyExpenseCategories")) {
        writeRow = [this, &store](const JsonValue& row) {
            m_checks.checkExpenseCategory(row);
            store.insertExpenseCategory(row);
        };
    } else if (member == QLatin1String("companyExpenses")) {
        writeRow = [this, &store](const JsonValue& row) {
            m_checks.checkExpense(row);
            store.insertExpense(row);
        };
    } else if (member == QLatin1String("companyExpensePayments")) {
        writeRow = [this, &store](const JsonValue& row) {
            m_checks.checkPayment(row);
            store.insertPayment(row);
        };
    } else if (member == QLatin1String("companyPaymentAudit")) {
        writeRow = [this, &store](const JsonValue& row) {
            m_checks.checkPaymentAudit(row);
            store.insertPaymentAudit(row);
        };
    } else if (member == QLatin1String("boatCharters")) {
        writeRow = [this, &store, &table](const JsonValue& row) {
            // Backups of versions 8 to 10 carry charters too, but their payments are not checked.
            if (m_version >= 11)
                BackupContent::checkCharterPayments(row);
            m_checks.noteCharter(row);
            store.insertBoatFinance(table, row);
        };
    } else if (member == QLatin1String("boatFinanceExpenses")) {
        writeRow = [&store, &table](const JsonValue& row) { store.insertBoatFinance(table, row); };
    } else if (member == QLatin1String("personalVehicles")) {
        writeRow = [this, &store, &table](const JsonValue& row) {
            m_checks.checkVehicle(row);
            store.insertVehicleRow(table, row);
        };
    } else if (member == QLatin1String("ownerCompanies")) {
        writeRow = [this, &store, &table](const JsonValue& row) {
            m_checks.noteCompany(row);
            store.insertVehicleRow(table, row);
        };
    } else {
        // Only personalVehicleServices and personalVehicleObligations get here. kStreamPrecedence
        // keeps personalVehicles from following them, so their vehicles have been noted by then. A
        // new list without a branch of its own would wrongly be treated as one of these.
        writeRow = [this, &store, &table](const JsonValue& row) {
            m_checks.checkVehicleRecord(row);
            store.insertVehicleRow(table, row);
        };
    }
    while (m_reader.nextItem())
        writeRow(readRow());
}

// The member is an object of arrays, one per table name, rather than a single list.
void BackupRestoreStream::writeAdditionalTables(BackupRestoreStore& store)
{
    m_reader.enterObject();
    store.beginAdditionalTables();
    while (const std::optional<QString> table = m_reader.nextMember()) {
        // The name comes from the backup, so it is checked before the store begins a table by it.
        m_checks.checkAdditionalTable(*table);
        m_reader.enterArray();
        store.beginAdditionalTable(*table);
        while (m_reader.nextItem()) {
            const JsonValue row = readRow();
            m_checks.checkAdditionalRow(*table, row);
            store.insertAdditionalRow(*table, row);
        }
    }
    // Completeness is judged once every table in the object has been read.
    m_checks.checkAdditionalTablesComplete();
}

} // namespace pelorin
