/*
 * Writes a backup's rows into the local database and translates ids on the way. Boats come first,
 * since boat-keyed rows are mapped through m_boatIds; inventory items fill m_itemIds for their
 * movements, and charters fill m_charters for their side tables. Apart from boats and web
 * attachments, rows pass through checkedRow, which tests names and values. Depending on the table,
 * local rows are replaced, updated or left to win over the backup. No transaction is opened here,
 * so after a throw the caller must undo the earlier writes.
 */
#include "app/backup/backup_restore_store.h"

#include "app/backup/backup_content.h"
#include "app/backup/backup_restore_validation.h"
#include "app/boats/boat.h"
#include "app/core/iso_timestamp.h"
#include "app/finance/charter_payment_totals.h"
#include "app/core/clock.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/json_value.h"
#include "app/store/database.h"

#include <algorithm>

namespace pelorin {

namespace {

const QString kWriterWarning = QStringLiteral("\u26A0\uFE0F");

// These tables are keyed by charter_uuid. beginAdditionalTable clears them charter by charter, and
// removeDanglingSideRows drops their rows when the charter is gone.
const char* const kWriterCharterSideTables[] = {
    "boat_charter_passengers",
    "boat_charter_apa",
    "bareboat_charter_details",
    "charter_operating_modes",
};

QString writerText(const char* text)
{
    return QString::fromUtf8(text);
}

// Names read from one document share their text (a row gets the names of the row read before
// it), so they mostly compare by where their text is, without a character compared.
bool writerSameName(const QString& a, const QString& b)
{
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

// A stored time in the one form the boat record writes, so equal moments compare equal.
QString writerStamp(const SqlValue& value)
{
    const QString text = value.toText();
    const std::optional<IsoTimestamp> parsed = IsoTimestamp::tryParse(text);
    // Text that does not parse as a time is compared as it stands.
    return parsed ? parsed->toIsoString() : text;
}

} // namespace

// One object serves one restore: the id maps and the sets of seen boats, charters and services
// fill up as rows arrive and are not emptied again.
BackupRestoreStore::BackupRestoreStore(Database& db) : m_db(db)
{
}

// An optional list that is absent leaves its table's local rows as they are, whereas a list that
// is present but empty still clears a table of the replacing kind. The boat tables named first are
// not optional, so they are replaced even when their lists are empty.
void BackupRestoreStore::run(const BackupContent& content)
{
    restoreBoats(content.boats);
    std::vector<std::pair<QString, const BackupRows*>> boatTables{
        {QStringLiteral("document_records"), &content.documentRecords},
        {QStringLiteral("medical_items"), &content.medicalItems},
        {QStringLiteral("service_records"), &content.serviceRecords},
        {QStringLiteral("service_history"), &content.serviceHistory},
        {QStringLiteral("engine_hours"), &content.engineHours},
    };
    // Left out when absent: beginBoatTable would otherwise delete the local meter history of the
    // restored boats with nothing to put in its place.
    if (content.engineMeterHistory)
        boatTables.emplace_back(QStringLiteral("engine_meter_history"), &*content.engineMeterHistory);
    boatTables.insert(boatTables.end(),
                      {
                          {QStringLiteral("maintenance_tasks"), &content.maintenanceTasks},
                          {QStringLiteral("maintenance_log"), &content.maintenanceLog},
                          {QStringLiteral("boat_config"), &content.boatConfigs},
                          {QStringLiteral("fuel_records"), &content.fuelRecords},
                          {QStringLiteral("hydraulic_equipment"), &content.hydraulicEquipment},
                          {QStringLiteral("service_checklists"), &content.serviceChecklists},
                      });
    for (const auto& [table, rows] : boatTables) {
        beginBoatTable(table);
        for (const JsonValue& row : *rows)
            insertBoatRow(table, row);
    }
    // Both lists or neither: clearInventory deletes items and movements together, so with just one
    // list present the local inventory stays.
    if (content.inventoryItems && content.inventoryMovements) {
        clearInventory();
        for (const JsonValue& item : *content.inventoryItems)
            insertInventoryItem(item);
        for (const JsonValue& movement : *content.inventoryMovements)
            insertInventoryMovement(movement);
    }
    if (content.marineServices) {
        for (const JsonValue& service : *content.marineServices)
            upsertMarineService(service);
    }
    // Charters have to be inserted before the additional tables further down, as their uuids
    // decide which side rows get cleared.
    for (const auto& [table, rows] :
         {std::pair{QStringLiteral("boat_charters"), &content.boatCharters},
          std::pair{QStringLiteral("boat_finance_expenses"), &content.boatFinanceExpenses}}) {
        if (!*rows)
            continue;
        for (const JsonValue& row : **rows)
            insertBoatFinance(table, row);
    }
    // Parents before children: an expense needs its category, a payment its expense and an audit
    // record its payment, and each is looked up in the database at the time of the insert.
    const std::pair<const std::optional<BackupRows>*, void (BackupRestoreStore::*)(const JsonValue&)> company[] = {
        {&content.companyExpenseCategories, &BackupRestoreStore::insertExpenseCategory},
        {&content.companyExpenses, &BackupRestoreStore::insertExpense},
        {&content.companyExpensePayments, &BackupRestoreStore::insertPayment},
        {&content.companyPaymentAudit, &BackupRestoreStore::insertPaymentAudit},
    };
    for (const auto& [rows, insert] : company) {
        if (!*rows)
            continue;
        for (const JsonValue& row : **rows)
            (this->*insert)(row);
    }
    // personalVehicles stands for the whole group. The other three lists must be present along
    // with it, since they are dereferenced directly.
    if (content.personalVehicles) {
        beginVehicles();
        const std::pair<const char*, const BackupRows*> vehicleTables[] = {
            {"owner_companies", &*content.ownerCompanies},
            {"personal_vehicles", &*content.personalVehicles},
            {"personal_vehicle_services", &*content.personalVehicleServices},
            {"personal_vehicle_obligations", &*content.personalVehicleObligations},
        };
        for (const auto& [table, rows] : vehicleTables) {
            for (const JsonValue& row : *rows)
                insertVehicleRow(QLatin1String(table), row);
        }
    }
    if (content.additionalMenuTables) {
        beginAdditionalTables();
        for (const auto& [table, rows] : *content.additionalMenuTables) {
            beginAdditionalTable(table);
            for (const JsonValue& row : rows)
                insertAdditionalRow(table, row);
        }
    }
    // Runs once the last of these tables is filled, and only when companies or side tables were
    // replaced.
    finish(content.personalVehicles || content.additionalMenuTables);
    insertWebAttachments(content.webAttachments);
}

// Matches each backup boat to a local row in three steps: by trimmed uuid, then by adopting the
// one local boat without a uuid that has the same name, registration number and creation time, and
// otherwise by inserting a new row. If backup boat 7 lands on local row 3, m_boatIds maps 7 to 3,
// and a later row with boat_id 7 is stored with boat_id 3. Local boats that match nothing are not
// touched.
void BackupRestoreStore::restoreBoats(const BackupRows& boats)
{
    const QString table = QStringLiteral("boats");
    const Rows local = m_db.query(QStringLiteral("SELECT * FROM boats"));
    QHash<QString, qint64> localUuids;
    Rows legacy; // local rows without a uuid, which a backup boat may adopt
    for (const Row& row : local) {
        const SqlValue uuid = row.value(QStringLiteral("uuid"));
        const SqlValue id = row.value(QStringLiteral("id"));
        if (uuid.isText() && !uuid.toText().trimmed().isEmpty() && !id.isNull())
            localUuids.insert(uuid.toText().trimmed(), id.toInt());
        else if (uuid.isNull() || uuid.toText().trimmed().isEmpty())
            legacy.push_back(row);
    }

    for (const JsonValue& backupBoat : boats) {
        const QString uuid = BackupRestoreValidation::text(backupBoat.value(QStringLiteral("uuid"))).trimmed();
        Row row = Boat::fromJson(backupBoat).toMap();
        // The backup's id has no meaning in this database. Without it an update keeps the local id
        // and an insert gets a new one.
        row.remove(QStringLiteral("id"));
        row.set(QStringLiteral("uuid"), uuid);

        qint64 localId = 0;
        if (const auto known = localUuids.constFind(uuid); known != localUuids.constEnd()) {
            localId = *known;
            updateRow(table, row, QStringLiteral("id = ?"), {localId});
            debugLine(writerText("✅ RESTORE: UPDATE boat ") + uuid + QStringLiteral(" (id=%1)").arg(localId));
        } else {
            std::vector<size_t> candidates;
            for (size_t i = 0; i < legacy.size(); ++i) {
                const Row& candidate = legacy[i];
                const bool same = candidate.value(QStringLiteral("name")).toText()
                        == row.value(QStringLiteral("name")).toText()
                    && candidate.value(QStringLiteral("registration_number")).toText()
                        == row.value(QStringLiteral("registration_number")).toText()
                    && writerStamp(candidate.value(QStringLiteral("created_at")))
                        == writerStamp(row.value(QStringLiteral("created_at")));
                if (same)
                    candidates.push_back(i);
            }
            // With two equal matches there is no telling which local boat is meant, so the restore
            // stops instead of picking one.
            if (candidates.size() > 1)
                throw StateError(QStringLiteral("Ambiguous legacy boat identity: ") + uuid);
            if (candidates.size() == 1) {
                localId = legacy[candidates.front()].value(QStringLiteral("id")).toInt();
                // The uuid condition is repeated in the statement so that a row which has a uuid
                // cannot be overwritten by an adoption.
                updateRow(table, row, QStringLiteral("id = ? AND (uuid IS NULL OR TRIM(uuid) = '')"), {localId});
                // Adopted once: a later backup boat cannot take the same local boat.
                legacy.erase(legacy.begin() + qsizetype(candidates.front()));
                // From here on the adopted row is found by its new uuid, like the boats that had
                // one from the start.
                localUuids.insert(uuid, localId);
                debugLine(QStringLiteral("RESTORE: ADOPT legacy boat id=%1").arg(localId));
            } else {
                // One boat on each side, the local one with a NULL uuid, and still no match: an
                // insert would leave a second boat beside the old one, so the decision goes to the
                // user.
                if (local.size() == 1 && boats.size() == 1 && local.front().value(QStringLiteral("uuid")).isNull())
                    throw StateError(
                        QStringLiteral("Legacy boat identity mismatch. Manual migration required."),
                        QStringLiteral(
                            "Η παλιά ταυτότητα του σκάφους δεν ταιριάζει. Χρειάζεται χειροκίνητη μεταφορά."));
                localId = insertRow(table, row);
                localUuids.insert(uuid, localId);
                debugLine(QStringLiteral("RESTORE: INSERT boat %1 (new id=%2)").arg(uuid).arg(localId));
            }
        }
        if (const auto backupId = BackupRestoreValidation::identifier(backupBoat.value(QStringLiteral("id"))))
            m_boatIds.insert(*backupId, localId);
        // Two backup boats with the same uuid land on the same local row. The set keeps the id
        // from being listed twice, and the list is what the clearing loops walk.
        if (!m_restoredBoatSet.contains(localId)) {
            m_restoredBoatSet.insert(localId);
            m_restoredBoats.append(localId);
        }
    }
}

// Movements go first because they are found through their items; once the items were deleted, the
// subquery would find none. Items of boats outside the backup stay.
void BackupRestoreStore::clearInventory()
{
    for (const qint64 boatId : std::as_const(m_restoredBoats)) {
        m_db.execute(QStringLiteral("DELETE FROM inventory_movements WHERE item_id IN "
                                    "(SELECT id FROM inventory_items WHERE boat_id = ?)"),
                     {boatId});
        m_db.execute(QStringLiteral("DELETE FROM inventory_items WHERE boat_id = ?"), {boatId});
    }
}

void BackupRestoreStore::beginBoatTable(const QString& table)
{
    debugLine(writerText("🔄 RESTORE TABLE: ") + table);
    const QString quoted = Database::quoteIdentifier(table);
    // Emptied in one step when every row is a restored boat's, as when a device restores its own
    // backup; row by row only when rows of other boats stay.
    const QString otherRows
        = QStringLiteral("SELECT 1 FROM %1 WHERE boat_id IS NULL OR boat_id NOT IN (SELECT value FROM json_each(?))")
              .arg(quoted);
    // A row with a NULL boat_id counts as another boat's, so it prevents the full delete and
    // survives the loop below. With no restored boats the list is "[]", each stored row then
    // counts as foreign, and the loop deletes nothing.
    if (!hasRow(otherRows, restoredBoatList())) {
        m_db.execute(QStringLiteral("DELETE FROM ") + quoted);
    } else {
        const QString sql = QStringLiteral("DELETE FROM %1 WHERE boat_id = ?").arg(quoted);
        for (const qint64 boatId : std::as_const(m_restoredBoats))
            runPrepared(sql, {boatId});
    }
    if (table == QLatin1String("maintenance_tasks"))
        removeOrphanedTasks();
}

// Removes the tasks that survived beginBoatTable's clearing but have no boat, or one that does not
// exist. It runs before the backup's tasks are inserted, so only local rows can be hit, and after
// restoreBoats, so the restored boats count as existing.
void BackupRestoreStore::removeOrphanedTasks()
{
    const QString orphaned = QStringLiteral(
        "boat_id IS NULL OR NOT EXISTS (SELECT 1 FROM boats WHERE boats.id = maintenance_tasks.boat_id)");
    const qint64 count
        = m_db.scalar(QStringLiteral("SELECT COUNT(*) AS count FROM maintenance_tasks WHERE ") + orphaned).toInt();
    if (count <= 0)
        return;
    m_db.execute(QStringLiteral("DELETE FROM maintenance_tasks WHERE ") + orphaned);
    debugLine(
        QStringLiteral("RESTORE: removed %1 orphaned local maintenance tasks; backup source and valid boats untouched")
            .arg(count));
}

// Stores one row of a boat table under the local boat's id and without the backup's own id. A row
// whose boat was not restored is logged and skipped, in contrast to inventory and finance rows,
// where an unknown boat ends the restore.
void BackupRestoreStore::insertBoatRow(const QString& table, const JsonValue& backupRow)
{
    const JsonValue boatId = backupRow.value(QStringLiteral("boat_id"));
    const std::optional<qint64> localBoat = mappedBoat(boatId);
    if (!localBoat) {
        debugLine(kWriterWarning + QStringLiteral(" SKIP: boat_id=") + BackupRestoreValidation::display(boatId)
                  + QStringLiteral(" not found"));
        return;
    }
    Row row = checkedRow(table, backupRow, true);
    row.set(QStringLiteral("boat_id"), *localBoat);
    if (table == QLatin1String("service_records")) {
        const SqlValue metadata = row.value(QStringLiteral("metadata"));
        if (metadata.isText() && !metadata.toText().isEmpty())
            debugLine(writerText("  ✅ ") + row.value(QStringLiteral("service_key")).toText()
                      + QStringLiteral(": metadata=") + metadata.toText());
    }
    insertRow(table, row);
}

// Stores an item under a new id and remembers which backup id it replaces. If backup item 12 is
// stored as 40, a movement with item_id 12 is later written with item_id 40.
void BackupRestoreStore::insertInventoryItem(const JsonValue& item)
{
    const QString items = QStringLiteral("inventory_items");
    const JsonValue boatId = item.value(QStringLiteral("boat_id"));
    const std::optional<qint64> localBoat = mappedBoat(boatId);
    if (!localBoat)
        throw StateError(QStringLiteral("Inventory references unknown boat: ")
                         + BackupRestoreValidation::display(boatId));
    Row row = checkedRow(items, item);
    row.remove(QStringLiteral("id"));
    row.set(QStringLiteral("boat_id"), *localBoat);
    const qint64 newId = insertRow(items, row);
    if (const auto backupId = BackupRestoreValidation::identifier(item.value(QStringLiteral("id"))))
        m_itemIds.insert(*backupId, newId);
}

// Needs the items of the same backup inserted first. Only m_itemIds is asked, so an item that
// exists in the database but was not restored in this run counts as unknown.
void BackupRestoreStore::insertInventoryMovement(const JsonValue& movement)
{
    const QString movements = QStringLiteral("inventory_movements");
    const JsonValue itemId = movement.value(QStringLiteral("item_id"));
    const std::optional<qint64> backupItem = BackupRestoreValidation::identifier(itemId);
    if (!backupItem || !m_itemIds.contains(*backupItem))
        throw StateError(QStringLiteral("Inventory movement references unknown item: ")
                         + BackupRestoreValidation::display(itemId));
    Row row = checkedRow(movements, movement);
    row.remove(QStringLiteral("id"));
    row.set(QStringLiteral("item_id"), m_itemIds.value(*backupItem));
    insertRow(movements, row);
}

// Updates the stored service with this uuid or inserts a new one; local services that the backup
// does not name stay. The uuid must be filled in and new to this restore, as a second row would
// silently overwrite the first, and only rows with source_type "personal" are accepted.
void BackupRestoreStore::upsertMarineService(const JsonValue& service)
{
    const QString table = QStringLiteral("marine_services");
    const QString uuid = BackupRestoreValidation::text(service.value(QStringLiteral("uuid"))).trimmed();
    if (uuid.isEmpty() || m_marineServices.contains(uuid))
        throw FormatError(QStringLiteral("Missing or duplicate marine service UUID: ") + uuid);
    m_marineServices.insert(uuid);
    const JsonValue source = service.value(QStringLiteral("source_type"));
    if (!source.isString() || source.toString() != QLatin1String("personal"))
        throw FormatError(QStringLiteral("Backup contains non-personal service data."),
                          QStringLiteral("Το αντίγραφο περιέχει μη προσωπικά δεδομένα υπηρεσιών."));
    Row row = checkedRow(table, service);
    row.remove(QStringLiteral("id"));
    if (hasRow(QStringLiteral("SELECT 1 FROM marine_services WHERE uuid = ?"), uuid))
        updateRow(table, row, QStringLiteral("uuid = ?"), {uuid});
    else
        insertRow(table, row);
}

// Adds a charter or a boat expense unless its uuid is already in the table. The identity is
// checked before that lookup, so a row with no uuid or an unmapped boat is refused in any case.
void BackupRestoreStore::insertBoatFinance(const QString& table, const JsonValue& backupRow)
{
    const bool charters = table == QLatin1String("boat_charters");
    const JsonValue uuidValue = backupRow.value(QStringLiteral("uuid"));
    const QString uuid = BackupRestoreValidation::text(uuidValue);
    // Noted ahead of the early return below: even when the local charter row is kept, its side
    // rows are cleared and filled again from the backup.
    if (charters && !uuidValue.isNull())
        m_charters.insert(uuid);
    const std::optional<qint64> localBoat = mappedBoat(backupRow.value(QStringLiteral("boat_id")));
    if (uuid.isEmpty() || !localBoat)
        throw FormatError(QStringLiteral("Invalid boat finance backup identity."),
                          QStringLiteral("Μη έγκυρη ταυτότητα οικονομικών σκάφους στο αντίγραφο."));
    if (hasRow(QStringLiteral("SELECT 1 FROM %1 WHERE uuid = ?").arg(Database::quoteIdentifier(table)), uuid))
        return; // the local row wins
    Row row = checkedRow(table, backupRow);
    // Reached only by charters that are about to be inserted; one that is already stored has
    // returned above.
    if (charters)
        CharterPaymentTotals(row).validateForSave();
    row.remove(QStringLiteral("id"));
    row.set(QStringLiteral("boat_id"), *localBoat);
    insertRow(table, row);
}

// The code is the identity here, not a uuid. A category that is already stored keeps its local
// row, and the expenses that follow refer to it by the same code.
void BackupRestoreStore::insertExpenseCategory(const JsonValue& category)
{
    const SqlValue code = BackupRestoreValidation::text(category.value(QStringLiteral("code")));
    if (hasRow(QStringLiteral("SELECT 1 FROM company_expense_categories WHERE code = ?"), code))
        return;
    const QString table = QStringLiteral("company_expense_categories");
    Row row = checkedRow(table, category);
    row.remove(QStringLiteral("id"));
    insertRow(table, row);
}

// Adds an expense unless its uuid is stored. The category and boat checks come after that test, so
// they apply to new rows only. Both look in the database, so a category or boat that exists only
// locally satisfies them too.
void BackupRestoreStore::insertExpense(const JsonValue& expense)
{
    const QString uuid = BackupRestoreValidation::text(expense.value(QStringLiteral("uuid")));
    if (hasRow(QStringLiteral("SELECT 1 FROM company_expenses WHERE uuid = ?"), uuid))
        return;
    const QString code = BackupRestoreValidation::text(expense.value(QStringLiteral("category_code")));
    if (!hasRow(QStringLiteral("SELECT 1 FROM company_expense_categories WHERE code = ?"), code))
        throw FormatError(QStringLiteral("Unknown company expense category: ") + code);
    // The boat is optional: a value that is not text, or is blank, passes. Other text must equal a
    // stored boat uuid, which is one more reason why boats are restored first.
    const JsonValue boatUuid = expense.value(QStringLiteral("boat_uuid"));
    if (boatUuid.isString() && !boatUuid.toString().trimmed().isEmpty()
        && !hasRow(QStringLiteral("SELECT 1 FROM boats WHERE uuid = ?"), boatUuid.toString()))
        throw FormatError(QStringLiteral("Unknown boat for company expense: ") + boatUuid.toString());
    const QString table = QStringLiteral("company_expenses");
    Row row = checkedRow(table, expense);
    row.remove(QStringLiteral("id"));
    insertRow(table, row);
}

// Adds a payment unless its uuid is stored. The expense is looked up in the database, so it may
// have come from this backup or have been there before.
void BackupRestoreStore::insertPayment(const JsonValue& payment)
{
    const QString uuid = BackupRestoreValidation::text(payment.value(QStringLiteral("uuid")));
    if (hasRow(QStringLiteral("SELECT 1 FROM company_expense_payments WHERE uuid = ?"), uuid))
        return;
    const QString expense = BackupRestoreValidation::text(payment.value(QStringLiteral("expense_uuid")));
    if (!hasRow(QStringLiteral("SELECT 1 FROM company_expenses WHERE uuid = ?"), expense))
        throw FormatError(QStringLiteral("Unknown company expense for payment: ") + expense);
    const QString table = QStringLiteral("company_expense_payments");
    Row row = checkedRow(table, payment);
    row.remove(QStringLiteral("id"));
    insertRow(table, row);
}

void BackupRestoreStore::insertPaymentAudit(const JsonValue& audit)
{
    const QString uuid = BackupRestoreValidation::text(audit.value(QStringLiteral("uuid")));
    const QString payment = BackupRestoreValidation::text(audit.value(QStringLiteral("payment_uuid")));
    const Rows stored = m_db.query(
        QStringLiteral("SELECT payment_uuid FROM company_expense_payment_audit WHERE uuid = ?"), {uuid});
    // A stored audit uuid is skipped only when it belongs to the same payment. With a different
    // payment the two records cannot be the same entry, and skipping would lose one of them, so
    // the restore is refused.
    if (!stored.empty()) {
        if (stored.front().value(QStringLiteral("payment_uuid")).toText() != payment)
            throw FormatError(QStringLiteral("Conflicting audit UUID."),
                              QStringLiteral("Αντικρουόμενο αναγνωριστικό ιστορικού."));
        return;
    }
    if (!hasRow(QStringLiteral("SELECT 1 FROM company_expense_payments WHERE uuid = ?"), payment))
        throw FormatError(QStringLiteral("Unknown payment for audit record: ") + payment);
    const QString table = QStringLiteral("company_expense_payment_audit");
    Row row = checkedRow(table, audit);
    row.remove(QStringLiteral("id"));
    insertRow(table, row);
}

// Prepares the four company and vehicle tables for a full replacement. It must run before the
// first insertVehicleRow, and it deletes local rows whether or not the backup carries them.
void BackupRestoreStore::beginVehicles()
{
    // Column lists and statements are read and prepared anew on their next use. m_lastChecked and
    // m_lastInsert may now lie past the end, which is why their users compare them with the size
    // first.
    m_columns.clear();
    m_checkedColumns.clear();
    m_statements.clear();
    m_inserts.clear();
    // The reverse of the order in which run inserts them, so services and obligations go before
    // the vehicles and companies.
    for (const char* table :
         {"personal_vehicle_obligations", "personal_vehicle_services", "personal_vehicles", "owner_companies"})
        m_db.execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
}

// Neither removes nor maps an id: the tables were emptied by beginVehicles, so the backup's ids
// cannot collide with local ones, and references such as company_id keep pointing at the right
// row.
void BackupRestoreStore::insertVehicleRow(const QString& table, const JsonValue& row)
{
    insertRow(table, checkedRow(table, row));
}

// The same reset as in beginVehicles, repeated because a backup may bring the additional tables
// without the vehicle lists. Call it once before the first of these tables.
void BackupRestoreStore::beginAdditionalTables()
{
    m_columns.clear();
    m_checkedColumns.clear();
    m_statements.clear();
    m_inserts.clear();
}

// Clears what the backup is about to replace in one additional table. The extent depends on the
// table: by charter, by boat or as a whole. Boats and charters must therefore have been restored
// before, since m_restoredBoats and m_charters drive the deletes; if they are empty, nothing is
// cleared in the tables keyed by them.
void BackupRestoreStore::beginAdditionalTable(const QString& table)
{
    const bool charterSide = std::any_of(std::begin(kWriterCharterSideTables), std::end(kWriterCharterSideTables),
                                         [&table](const char* name) { return table == QLatin1String(name); });
    if (charterSide) {
        // Side rows of the backup's charters only; those of local charters the backup does not
        // carry stay.
        const QString clear
            = QStringLiteral("DELETE FROM %1 WHERE charter_uuid = ?").arg(Database::quoteIdentifier(table));
        for (const QString& charter : std::as_const(m_charters))
            runPrepared(clear, {charter});
    } else if (table == QLatin1String("company_expense_assignments")
               || table == QLatin1String("personal_finance_entries")) {
        // Replaced as a whole: they belong to the account, not to a boat or charter.
        m_db.execute(QStringLiteral("DELETE FROM %1").arg(Database::quoteIdentifier(table)));
    } else if (table == QLatin1String("owner_company_boats") || table == QLatin1String("boat_usage_settings")) {
        // Rows keyed by boat: only those of the restored boats are replaced.
        const QString clear = QStringLiteral("DELETE FROM %1 WHERE boat_id = ?").arg(Database::quoteIdentifier(table));
        for (const qint64 boatId : std::as_const(m_restoredBoats))
            runPrepared(clear, {boatId});
    } else {
        // A table name outside the eight handled above is refused here, before a row of it is read
        // against the database.
        throw FormatError(QStringLiteral("Incomplete additional menu backup."),
                          QStringLiteral("Το αντίγραφο ασφαλείας των πρόσθετων ενοτήτων είναι ελλιπές."));
    }
}

// Only boat_id is translated, in the two tables keyed by boat. company_id and charter_uuid are
// written as the backup has them, because companies keep their ids and charters are known by uuid.
void BackupRestoreStore::insertAdditionalRow(const QString& table, const JsonValue& backupRow)
{
    Row row = checkedRow(table, backupRow);
    if (table == QLatin1String("owner_company_boats") || table == QLatin1String("boat_usage_settings")) {
        const std::optional<qint64> localBoat = mappedBoat(backupRow.value(QStringLiteral("boat_id")));
        if (!localBoat)
            throw StateError(QStringLiteral("Could not map boat ID in %1.").arg(table));
        row.set(QStringLiteral("boat_id"), *localBoat);
    }
    insertRow(table, row);
}

// Must come after the last row of the restore; called earlier, it would take rows whose company,
// boat or charter is still to come for dangling ones.
void BackupRestoreStore::finish(bool sideTablesReplaced)
{
    if (sideTablesReplaced)
        removeDanglingSideRows();
}

// Deletes side rows that point at a company, boat or charter which is not in the database. Such
// rows can be local ones: owner_companies is replaced whole, while owner_company_boats keeps the
// rows of boats outside the backup, and their company may have gone.
void BackupRestoreStore::removeDanglingSideRows()
{
    const bool companies = m_db.tableExists(QStringLiteral("owner_companies"));
    // %1 is filled with the table name later. Without an owner_companies table the subquery could
    // not run, so the other text is a condition that holds for each row and the whole table is
    // emptied.
    const QString companyGone = companies
        ? QStringLiteral("NOT EXISTS (SELECT 1 FROM owner_companies c WHERE c.id = %1.company_id)")
        : QStringLiteral("%1.rowid IS NOT NULL"); // no company exists at all
    const QString boatGone = QStringLiteral("NOT EXISTS (SELECT 1 FROM boats b WHERE b.id = %1.boat_id)");
    const QString charterGone = QStringLiteral(
        "NOT EXISTS (SELECT 1 FROM boat_charters ch WHERE ch.uuid = %1.charter_uuid)");

    std::vector<std::pair<QString, QString>> rules{
        {QStringLiteral("owner_company_boats"), companyGone + QStringLiteral(" OR ") + boatGone},
        {QStringLiteral("company_expense_assignments"), companyGone},
        {QStringLiteral("boat_usage_settings"), boatGone},
    };
    for (const char* table : kWriterCharterSideTables)
        rules.emplace_back(QLatin1String(table), charterGone);
    for (const auto& [table, rule] : rules) {
        if (!m_db.tableExists(table))
            continue;
        // rule.arg(table) fills each %1 of the rule, so both halves of the company-or-boat rule
        // get the table name.
        const int removed = m_db.execute(QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, rule.arg(table)));
        if (removed > 0)
            debugLine(QStringLiteral("RESTORE: removed %1 rows of %2 whose company, boat or charter no longer exists")
                          .arg(removed)
                          .arg(table));
    }
}

// Stores attachments under boat uuid and document key. One that is already stored wins and is left
// as it is, while a blank uuid, a blank key or empty bytes ends the restore. updated_at is the
// moment of the restore, not a time from the backup.
void BackupRestoreStore::insertWebAttachments(const std::vector<RestoreWebAttachment>& attachments)
{
    for (const RestoreWebAttachment& attachment : attachments) {
        if (attachment.boatUuid.trimmed().isEmpty() || attachment.documentKey.trimmed().isEmpty()
            || attachment.bytes.isEmpty())
            throw StateError(QStringLiteral("Invalid web attachment during restore"),
                             QStringLiteral("Μη έγκυρο συνημμένο κατά την επαναφορά"));
        const Rows existing = m_db.query(
            QStringLiteral("SELECT 1 FROM web_attachments WHERE boat_uuid = ? AND document_key = ?"),
            {attachment.boatUuid, attachment.documentKey});
        if (!existing.empty()) {
            debugLine(QStringLiteral("WEB: preserving existing attachment %1/%2")
                          .arg(attachment.boatUuid, attachment.documentKey));
            continue;
        }
        m_db.execute(QStringLiteral("INSERT INTO web_attachments (boat_uuid, document_key, file_name, mime_type, "
                                    "file_data, updated_at) VALUES (?, ?, ?, ?, ?, ?)"),
                     {attachment.boatUuid, attachment.documentKey, attachment.name, attachment.mime, attachment.bytes,
                      IsoTimestamp(Clock::instance().now()).toIsoString()});
    }
}

// How many column lists of one table's rows are kept checked at a time.
constexpr std::ptrdiff_t kCheckedListsPerTable = 4;

// Builds a database row from a backup row after testing that the table has each named column and
// that no value is a list or an object. Names that passed are kept in m_checkedColumns, so a later
// row with the same names in the same order needs only its values tested and converted. The same
// names in another order count as a new list.
Row BackupRestoreStore::checkedRow(const QString& table, const JsonValue& backupRow, bool dropId)
{
    const JsonValue::Members& members = backupRow.members();
    const auto sameMembers = [&members](const CheckedColumns& checked) {
        if (checked.backupNames.size() != members.size())
            return false;
        for (size_t i = 0; i < members.size(); ++i) {
            if (!writerSameName(members[i].first, checked.backupNames[i]))
                return false;
        }
        return true;
    };
    // Every list a table's rows brought is kept; the one that fitted last is tried first, as
    // the rows of one table mostly come with the same members.
    const auto fits = [&](const CheckedColumns& checked) {
        // dropId is part of the key, because the same members give a different column list with
        // and without the id.
        return checked.dropId == dropId && writerSameName(checked.table, table) && sameMembers(checked);
    };
    auto known = m_checkedColumns.end();
    if (m_lastChecked < m_checkedColumns.size() && fits(m_checkedColumns[m_lastChecked]))
        known = m_checkedColumns.begin() + qsizetype(m_lastChecked);
    else
        known = std::find_if(m_checkedColumns.begin(), m_checkedColumns.end(), fits);
    if (known == m_checkedColumns.end()) {
        const QStringList& columns = columnsOf(table);
        Row row;
        for (const auto& [column, value] : members) {
            if (!columns.contains(column))
                throw FormatError(QStringLiteral("Unknown column %1 in backup table %2.").arg(column, table));
            if (value.isArray() || value.isObject())
                throw FormatError(
                    QStringLiteral("Invalid value in backup table %1, column %2: a list or object cannot be stored.")
                        .arg(table, column));
            row.set(column, value.toSqlValue());
        }
        if (dropId)
            row.remove(QStringLiteral("id"));
        // Kept only when members and columns match one to one, since the short path below pairs
        // them by position. With dropId, the members id, name and boat_id give 2 columns plus 1
        // dropped, which equals 3, so the list is kept. With id, name and name it would be 1 plus
        // 1 against 3, and the row is returned without keeping its list.
        if (row.size() + (dropId && backupRow.contains(QStringLiteral("id")) ? 1 : 0) == int(members.size())) {
            CheckedColumns checked{table, dropId, {}, row.columns(), -1};
            for (const auto& member : members) {
                if (dropId && member.first == QLatin1String("id"))
                    checked.droppedAt = qsizetype(checked.backupNames.size());
                checked.backupNames.push_back(member.first);
            }
            // A few lists per table; past that, a new one takes the place of the table's first.
            const auto sameTable = [&](const CheckedColumns& kept) {
                return kept.dropId == dropId && kept.table == table;
            };
            const auto first = std::find_if(m_checkedColumns.begin(), m_checkedColumns.end(), sameTable);
            // A count of at least four proves that `first` points at a real entry, so it can be
            // overwritten in place.
            if (std::count_if(m_checkedColumns.begin(), m_checkedColumns.end(), sameTable) >= kCheckedListsPerTable) {
                *first = std::move(checked);
                m_lastChecked = size_t(first - m_checkedColumns.begin());
            } else {
                m_checkedColumns.push_back(std::move(checked));
                m_lastChecked = m_checkedColumns.size() - 1;
            }
        }
        return row;
    }
    m_lastChecked = size_t(known - m_checkedColumns.begin());
    std::vector<SqlValue> values;
    values.reserve(members.size());
    for (size_t i = 0; i < members.size(); ++i) {
        const auto& [column, value] = members[i];
        // Only the names are remembered from earlier rows, so each value still has to be tested
        // here.
        if (value.isArray() || value.isObject())
            throw FormatError(
                QStringLiteral("Invalid value in backup table %1, column %2: a list or object cannot be stored.")
                    .arg(table, column));
        // droppedAt is -1 when no id was dropped, which no index equals. Leaving out exactly that
        // member keeps the values in step with known->names.
        if (qsizetype(i) != known->droppedAt)
            values.push_back(value.toSqlValue());
    }
    return Row(known->names, std::move(values));
}

// The id is read straight after the run, because the next insert on the connection replaces it.
// Callers that map ids depend on it.
qint64 BackupRestoreStore::insertRow(const QString& table, const Row& row)
{
    insertStatement(table, row).runWithRow(row);
    return m_db.lastInsertRowId();
}

// Finds or prepares the INSERT for this table with exactly these columns. Use the returned
// reference at once, as insertRow does: the next call may add to m_inserts, and the two begin
// methods empty it.
Statement& BackupRestoreStore::insertStatement(const QString& table, const Row& row)
{
    // Found without building any text: most tables have one column list for all their rows,
    // and a checked row shares the list it was prepared with, so the lists compare at once.
    const QStringList columns = row.columns();
    const auto fits = [&](const PreparedInsert& insert) { return insert.columns == columns && insert.table == table; };
    if (m_lastInsert < m_inserts.size() && fits(m_inserts[m_lastInsert]))
        return m_inserts[m_lastInsert].statement;
    for (size_t i = 0; i < m_inserts.size(); ++i) {
        if (fits(m_inserts[i])) {
            m_lastInsert = i;
            return m_inserts[i].statement;
        }
    }
    QStringList names;
    QStringList marks;
    for (const auto& column : row) {
        names << Database::quoteIdentifier(column.first);
        marks << QStringLiteral("?");
    }
    // A row without columns needs a form of its own, as SQLite does not accept an empty column
    // list with empty VALUES.
    const QString sql = names.isEmpty()
        ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(Database::quoteIdentifier(table))
        : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
              .arg(Database::quoteIdentifier(table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    m_inserts.push_back(PreparedInsert{table, columns, Statement(m_db, sql)});
    m_lastInsert = m_inserts.size() - 1;
    return m_inserts.back().statement;
}

// Statements are kept by their SQL text, so values belong in bindings, not in the text; otherwise
// every new value would prepare and keep another statement.
Statement& BackupRestoreStore::prepared(const QString& sql)
{
    auto found = m_statements.find(sql);
    if (found == m_statements.end())
        found = m_statements.emplace(sql, Statement(m_db, sql)).first;
    return found->second;
}

int BackupRestoreStore::runPrepared(const QString& sql, const std::vector<SqlValue>& values)
{
    Statement& statement = prepared(sql);
    statement.reset(); // also after a run that threw
    statement.bindAll(values);
    const int changed = statement.run();
    // Leaves the statement finished, so that it does not stay active on the connection until its
    // next use.
    statement.reset();
    return changed;
}

// `sql` must have a single mark, which takes the key. Only the first step is run, so it tells
// whether a row exists and not how many.
bool BackupRestoreStore::hasRow(const QString& sql, const SqlValue& key)
{
    Statement& statement = prepared(sql);
    statement.reset();
    statement.bind(1, key);
    const bool any = statement.step();
    // A SELECT that stopped on a row stays open until it is reset and could get in the way of
    // later work on the table. The answer is taken before that.
    statement.reset();
    return any;
}

// Sets all columns of `row` in the rows that `where` selects. `where` goes into the SQL unchanged,
// so it must be fixed text with marks for its keys, and `row` needs at least one column for SET to
// be valid.
void BackupRestoreStore::updateRow(const QString& table, const Row& row, const QString& where,
                                   const std::vector<SqlValue>& keys)
{
    QStringList assignments;
    std::vector<SqlValue> values;
    for (const auto& [column, value] : row) {
        assignments << Database::quoteIdentifier(column) + QStringLiteral(" = ?");
        values.push_back(value);
    }
    // The marks of SET stand before those of WHERE, so the keys follow the row's values. A row
    // with name and uuid and the key 3 binds name, uuid, 3.
    values.insert(values.end(), keys.begin(), keys.end());
    m_db.execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                     .arg(Database::quoteIdentifier(table), assignments.join(QStringLiteral(", ")), where),
                 values);
}

// Asks the database once per table and keeps the answer until beginVehicles or
// beginAdditionalTables clears it. Do not hold the reference across those calls or another lookup.
const QStringList& BackupRestoreStore::columnsOf(const QString& table)
{
    auto found = m_columns.find(table);
    if (found == m_columns.end())
        found = m_columns.insert(table, m_db.tableColumns(table));
    return *found;
}

// The ids as a JSON array for json_each, which lets one bound value carry any number of boats: 3
// and 8 give "[3,8]", none gives "[]".
QString BackupRestoreStore::restoredBoatList() const
{
    QStringList ids;
    for (const qint64 boatId : m_restoredBoats)
        ids << QString::number(boatId);
    return QLatin1Char('[') + ids.join(QLatin1Char(',')) + QLatin1Char(']');
}

// Empty both for a value that is not an id and for a boat that was not restored in this run. The
// caller decides what that means: insertBoatRow skips the row, the others throw.
std::optional<qint64> BackupRestoreStore::mappedBoat(const JsonValue& value) const
{
    const std::optional<qint64> backupId = BackupRestoreValidation::identifier(value);
    if (!backupId || !m_boatIds.contains(*backupId))
        return std::nullopt;
    return m_boatIds.value(*backupId);
}

} // namespace pelorin
