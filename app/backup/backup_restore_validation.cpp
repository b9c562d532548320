/*
 * Checks the rows of a backup and throws at the first one that breaks a rule, as StateError for
 * boat identity and boat references and as FormatError for the rest. Each accepted row that others
 * may name leaves its id or uuid in a member set, and later rows are looked up in those sets, so
 * parents have to be fed in before the rows that refer to them. The static check() makes one fresh
 * object and drives it over a whole content in such an order; a caller holding its own object has
 * to keep that order itself. Values are read either strictly, where a real number fails, or
 * through identifier() and text(), which accept more forms. Nothing is written or corrected here.
 */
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

// Column names are passed as plain Latin-1 literals, so the checks below can name a column without
// building a QString themselves.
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

// The number may be whole or fractional; infinity and NaN are refused, because the range tests
// that follow a call would let infinity through as a large quantity.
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

// Both sides of the match go through identifier() or hold plain integers, so a reference stored as
// 3.0 finds the id 3, while a text such as "3" yields no id and fails.
bool checkAmongIds(const JsonValue& value, const Ids& ids)
{
    const std::optional<qint64> id = BackupRestoreValidation::identifier(value);
    return id && ids.contains(*id);
}

// Null is ruled out before the lookup because text() turns it into an empty string, and
// noteCharter can have recorded an empty string from a charter whose uuid is empty but not null.
bool checkAmongKeys(const JsonValue& value, const Keys& keys)
{
    return !value.isNull() && keys.contains(BackupRestoreValidation::text(value));
}

// Compares by numeric value, so 1.0 passes as well as 1; 2, 0.5 and a text "1" fail.
bool checkFlag(const JsonValue& value)
{
    return value.isNumber() && (value.toNumber() == 0 || value.toNumber() == 1);
}

// Asks for a text of at least one character and does not parse it as a date, unlike changed_at in
// checkPaymentAudit.
bool checkStamp(const JsonValue& value)
{
    return value.isString() && !value.toString().isEmpty();
}

// Amounts are whole cents, so 1250 passes while 0, -5 and 12.5 fail; a real is refused rather than
// rounded.
bool checkPositiveCents(const JsonValue& value)
{
    const std::optional<qint64> cents = checkStrictInteger(value);
    return cents && *cents > 0;
}

// Finds a side table by name in a linear search and throws when it is absent. The result is a
// reference into tables, so tables must outlive its use.
const BackupRows& checkTable(const AdditionalTables& tables, const QString& name)
{
    for (const auto& [table, rows] : tables) {
        if (table == name)
            return rows;
    }
    throw FormatError(QStringLiteral("Incomplete additional menu backup."),
                      QStringLiteral("Το αντίγραφο ασφαλείας των πρόσθετων ενοτήτων είναι ελλιπές."));
}

// Marked noreturn because it ends in a throw on every path, which lets callers use it as the last
// statement of a branch.
[[noreturn]] void failAdditionalTables()
{
    throw FormatError(QStringLiteral("Incomplete additional menu backup."),
                      QStringLiteral("Το αντίγραφο ασφαλείας των πρόσθετων ενοτήτων είναι ελλιπές."));
}

} // namespace

// An integer is returned as it is; a real loses its fraction toward zero, so 7.9 becomes 7 and
// -7.9 becomes -7. Two rows with ids 7 and 7.9 therefore count as the same id wherever this is
// used.
std::optional<qint64> BackupRestoreValidation::identifier(const JsonValue& value)
{
    if (value.isInteger())
        return value.toInt();
    if (value.isReal()) {
        // The bounds are tested before the cast because converting an out-of-range double to
        // qint64 is undefined. The largest qint64, 2^63 - 1, has no exact double and rounds up to
        // 2^63, hence the strict "less than" above; the smallest, -2^63, is exact and may be
        // equal.
        const double number = std::trunc(value.toReal());
        // Beyond what an integer holds nothing can match.
        if (std::isfinite(number) && number >= double(std::numeric_limits<qint64>::min())
            && number < double(std::numeric_limits<qint64>::max()))
            return qint64(number);
    }
    return std::nullopt;
}

// Numbers and other kinds are compared by their JSON form, so a uuid stored as the number 12 gives
// "12" and matches the text "12". A text is returned without the quotes that serializing it would
// add.
QString BackupRestoreValidation::text(const JsonValue& value)
{
    if (value.isNull())
        return {};
    if (value.isString())
        return value.toString();
    return QString::fromUtf8(value.serialize());
}

// Differs from text() for null alone, so that a message reads "Invalid boat_id null in
// fuel_records" instead of leaving a gap.
QString BackupRestoreValidation::display(const JsonValue& value)
{
    return value.isNull() ? QStringLiteral("null") : text(value);
}

// The sequence of blocks matters: each one fills the sets that later blocks look into. A new table
// has to be placed after those its rows name, or valid references would be refused.
void BackupRestoreValidation::check(const BackupContent& content)
{
    BackupRestoreValidation checks;
    checks.checkBoats(content.boats);
    // The name is carried along for the error message. Rows are held by pointer, so no list is
    // copied and the optional engine_meter_history can be null when the backup lacks it.
    const std::pair<const char*, const BackupRows*> boatTables[] = {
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
    // Comes after checkBoats, which fills m_boatIds; with no boats in the backup, a single row in
    // one of these tables is enough to fail.
    for (const auto& [table, rows] : boatTables) {
        if (!rows)
            continue;
        for (const JsonValue& row : *rows)
            checks.checkBoatReference(table, row);
    }

    // Items and movements must be both present or both absent. An empty list counts as present, so
    // a backup with no stock still passes if it carries both lists.
    if (content.inventoryItems.has_value() != content.inventoryMovements.has_value())
        throw FormatError(QStringLiteral("Incomplete inventory backup."),
                          QStringLiteral("Το αντίγραφο ασφαλείας της αποθήκης είναι ελλιπές."));
    if (content.inventoryItems) {
        // All items go first, since a movement is looked up among the item ids recorded here.
        for (const JsonValue& item : *content.inventoryItems)
            checks.checkInventoryItem(item);
        for (const JsonValue& movement : *content.inventoryMovements)
            checks.checkInventoryMovement(movement);
    }

    // Each optional list is paired with the member function for its rows. The lists are
    // independent in presence: an absent one is skipped and the others are still checked. Expense
    // uuids gathered here are needed again by the company expense assignments.
    const std::pair<const std::optional<BackupRows>*, void (BackupRestoreValidation::*)(const JsonValue&)> company[] = {
        {&content.companyExpenseCategories, &BackupRestoreValidation::checkExpenseCategory},
        {&content.companyExpenses, &BackupRestoreValidation::checkExpense},
        {&content.companyExpensePayments, &BackupRestoreValidation::checkPayment},
        {&content.companyPaymentAudit, &BackupRestoreValidation::checkPaymentAudit},
    };
    for (const auto& [rows, checkRow] : company) {
        if (!*rows)
            continue;
        for (const JsonValue& row : **rows)
            (checks.*checkRow)(row);
    }

    // One of these four lists being present makes the other three mandatory. Owner companies
    // belong to the group although their rows are not checked here; their ids are noted further
    // down.
    if (content.personalVehicles || content.personalVehicleServices || content.personalVehicleObligations
        || content.ownerCompanies) {
        if (!content.personalVehicles || !content.personalVehicleServices || !content.personalVehicleObligations
            || !content.ownerCompanies)
            throw FormatError(QStringLiteral("Incomplete vehicle backup."),
                              QStringLiteral("Το αντίγραφο ασφαλείας των οχημάτων είναι ελλιπές."));
        for (const JsonValue& vehicle : *content.personalVehicles)
            checks.checkVehicle(vehicle);
        // Services and obligations share the vehicle_id column, so one check serves both, after
        // every vehicle id is known.
        for (const BackupRows* rows : {&*content.personalVehicleServices, &*content.personalVehicleObligations}) {
            for (const JsonValue& row : *rows)
                checks.checkVehicleRecord(row);
        }
    }

    if (!content.additionalMenuTables)
        return;
    const AdditionalTables& tables = *content.additionalMenuTables;
    // Names are checked before any row: each must be known and unrepeated, and then the number of
    // them must be complete, so the row checks below start from a full set of tables.
    for (const auto& [table, rows] : tables)
        checks.checkAdditionalTable(table);
    checks.checkAdditionalTablesComplete();
    // Companies and charters are noted before the side tables that name them. When either list is
    // absent its set stays empty, and a side row that names a company or charter is then refused.
    if (content.ownerCompanies) {
        for (const JsonValue& company : *content.ownerCompanies)
            checks.noteCompany(company);
    }
    if (content.boatCharters) {
        for (const JsonValue& charter : *content.boatCharters)
            checks.noteCharter(charter);
    }
    // The order among these names decides which error is seen first, nothing more, as
    // checkAdditionalRow records nothing.
    for (const char* table :
         {"owner_company_boats", "boat_usage_settings", "company_expense_assignments", "bareboat_charter_details",
          "charter_operating_modes", "boat_charter_apa", "boat_charter_passengers", "personal_finance_entries"}) {
        const QString name = QLatin1String(table);
        for (const JsonValue& row : checkTable(tables, name))
            checks.checkAdditionalRow(name, row);
    }
}

// Takes the whole list at once instead of row by row, and must run before any check that looks up
// a boat.
void BackupRestoreValidation::checkBoats(const BackupRows& boats)
{
    // A separate first pass, so that a blank uuid anywhere gives the legacy message ahead of other
    // boat errors. For uuids "A", "A" and "", the third boat decides the error, not the repeated
    // "A".
    for (const JsonValue& boat : boats) {
        if (text(checkField(boat, "uuid")).trimmed().isEmpty())
            throw StateError(
                QStringLiteral("Legacy backup without boat UUID. Safe identity migration is required before restore."));
    }
    Keys uuids;
    for (const JsonValue& boat : boats) {
        // The uuid is trimmed before the comparison, so "A" and " A " count as duplicates.
        const QString uuid = text(checkField(boat, "uuid")).trimmed();
        if (uuid.isEmpty() || uuids.contains(uuid))
            throw StateError(QStringLiteral("Missing or duplicate boat UUID: ") + uuid);
        uuids.insert(uuid);
        // The raw value is kept beside the parsed id so that the message can show what the backup
        // held, for instance 3.5 and not 3.
        const JsonValue idValue = checkField(boat, "id");
        const std::optional<qint64> id = identifier(idValue);
        if (!id || m_boatIds.contains(*id))
            throw StateError(QStringLiteral("Missing or duplicate backup boat ID: ") + display(idValue));
        m_boatIds.insert(*id);
    }
}

// The table name serves the message alone; the rule is the same for every per-boat table.
void BackupRestoreValidation::checkBoatReference(const char* table, const JsonValue& row) const
{
    const JsonValue boatId = checkField(row, "boat_id");
    if (!checkAmongIds(boatId, m_boatIds))
        throw StateError(QStringLiteral("Invalid boat_id %1 in %2").arg(display(boatId), QLatin1String(table)));
}

// Ids here are strict integers, so a real is refused even where checkBoatReference would have cut
// it. Quantities may be fractional, and zero is allowed for both.
void BackupRestoreValidation::checkInventoryItem(const JsonValue& item)
{
    const std::optional<qint64> id = checkStrictInteger(checkField(item, "id"));
    const JsonValue uuid = checkField(item, "uuid");
    const std::optional<qint64> boatId = checkStrictInteger(checkField(item, "boat_id"));
    const JsonValue quantity = checkField(item, "quantity");
    const JsonValue minimum = checkField(item, "min_quantity");
    // The order of the conditions matters: an optional is tested before it is dereferenced and the
    // uuid is known to be text before it is looked up.
    const bool valid = id && *id > 0 && !m_itemIds.contains(*id) && checkNonEmptyText(uuid)
        && !m_itemUuids.contains(uuid.toString()) && boatId && m_boatIds.contains(*boatId) && checkFinite(quantity)
        && quantity.toNumber() >= 0 && checkFinite(minimum) && minimum.toNumber() >= 0;
    if (!valid)
        throw FormatError(QStringLiteral("Invalid inventory item in backup."),
                          QStringLiteral("Μη έγκυρο είδος αποθήκης στο αντίγραφο."));
    // Recorded once the entire row has passed, so movements and later items are compared against
    // accepted rows.
    m_itemIds.insert(*id);
    m_itemUuids.insert(uuid.toString());
}

// Needs the items already checked. A movement of zero is refused, and the quantity left after it
// may be zero but not negative.
void BackupRestoreValidation::checkInventoryMovement(const JsonValue& movement)
{
    const std::optional<qint64> itemId = checkStrictInteger(checkField(movement, "item_id"));
    const JsonValue uuid = checkField(movement, "uuid");
    const JsonValue change = checkField(movement, "quantity_change");
    const JsonValue after = checkField(movement, "quantity_after");
    const JsonValue type = checkField(movement, "movement_type");
    const bool knownType = type.isString()
        && (type.toString() == QLatin1String("in") || type.toString() == QLatin1String("out")
            || type.toString() == QLatin1String("adjustment"));
    const bool valid = itemId && m_itemIds.contains(*itemId) && checkNonEmptyText(uuid)
        && !m_movementUuids.contains(uuid.toString()) && checkFinite(change) && change.toNumber() != 0
        && checkFinite(after) && after.toNumber() >= 0 && knownType;
    if (!valid)
        throw FormatError(QStringLiteral("Invalid inventory movement in backup."),
                          QStringLiteral("Μη έγκυρη κίνηση αποθήκης στο αντίγραφο."));
    m_movementUuids.insert(uuid.toString());
}

// The code must be unique within the backup and free of surrounding white space, since it is
// compared exactly as stored.
void BackupRestoreValidation::checkExpenseCategory(const JsonValue& row)
{
    const JsonValue code = checkField(row, "code");
    const bool valid = checkCleanKey(code) && !m_categoryCodes.contains(code.toString())
        && checkNonEmptyText(checkField(row, "name_el")) && checkNonEmptyText(checkField(row, "name_en"))
        && checkFlag(checkField(row, "is_custom")) && checkFlag(checkField(row, "is_active"))
        && checkStamp(checkField(row, "created_at")) && checkStamp(checkField(row, "updated_at"));
    if (!valid)
        throw FormatError(QStringLiteral("Invalid company expense category: ") + display(code));
    m_categoryCodes.insert(code.toString());
}

// The accepted uuid serves twice: it catches a repeated expense, and company_expense_assignments
// rows are later looked up in the same set.
void BackupRestoreValidation::checkExpense(const JsonValue& row)
{
    const JsonValue uuid = checkField(row, "uuid");
    const bool valid = checkCleanKey(uuid) && !m_expenseUuids.contains(uuid.toString())
        && checkNonEmptyText(checkField(row, "category_code")) && checkNonEmptyText(checkField(row, "title"))
        && checkNonEmptyText(checkField(row, "expense_date")) && checkPositiveCents(checkField(row, "amount_cents"));
    if (!valid)
        throw FormatError(QStringLiteral("Invalid company expense backup row."),
                          QStringLiteral("Μη έγκυρη γραμμή εξόδου εταιρείας στο αντίγραφο."));
    m_expenseUuids.insert(uuid.toString());
}

// Follows the pattern of checkExpense: a clean, unrepeated uuid, the required texts and a positive
// whole amount of cents.
void BackupRestoreValidation::checkPayment(const JsonValue& row)
{
    const JsonValue uuid = checkField(row, "uuid");
    const bool valid = checkCleanKey(uuid) && !m_paymentUuids.contains(uuid.toString())
        && checkNonEmptyText(checkField(row, "expense_uuid")) && checkNonEmptyText(checkField(row, "payment_date"))
        && checkPositiveCents(checkField(row, "amount_cents"));
    if (!valid)
        throw FormatError(QStringLiteral("Invalid company payment backup row."),
                          QStringLiteral("Μη έγκυρη γραμμή πληρωμής εταιρείας στο αντίγραφο."));
    m_paymentUuids.insert(uuid.toString());
}

// Works in two stages: first the row's own columns, then the two payment snapshots stored in it as
// JSON text, which must agree with payment_uuid and with each other.
void BackupRestoreValidation::checkPaymentAudit(const JsonValue& row)
{
    const JsonValue uuid = checkField(row, "uuid");
    const JsonValue paymentUuid = checkField(row, "payment_uuid");
    const JsonValue changedAt = checkField(row, "changed_at");
    const JsonValue oldValues = checkField(row, "old_values_json");
    const JsonValue newValues = checkField(row, "new_values_json");
    const JsonValue actor = checkField(row, "actor_uid");
    // The actor may be null, but if present it must be text. The snapshots need to be text at this
    // point because they are parsed below.
    const bool valid = checkCleanKey(uuid) && !m_auditUuids.contains(uuid.toString()) && checkCleanKey(paymentUuid)
        && checkNonEmptyText(checkField(row, "reason")) && changedAt.isString()
        && IsoTimestamp::tryParse(changedAt.toString()).has_value() && oldValues.isString() && newValues.isString()
        && (actor.isNull() || actor.isString());
    if (!valid)
        throw FormatError(QStringLiteral("Invalid payment audit backup row."),
                          QStringLiteral("Μη έγκυρη γραμμή ιστορικού πληρωμών στο αντίγραφο."));
    m_auditUuids.insert(uuid.toString());
    JsonValue before;
    JsonValue after;
    // A parse error is replaced by the restore's own message, so the user sees a backup error and
    // not a JSON syntax one.
    try {
        before = JsonValue::parse(oldValues.toString().toUtf8());
        after = JsonValue::parse(newValues.toString().toUtf8());
    } catch (const FormatError&) {
        throw FormatError(QStringLiteral("Invalid payment audit snapshots."),
                          QStringLiteral("Μη έγκυρο ιστορικό πληρωμών."));
    }
    // Both snapshots must describe the audited payment, and the payment may not move to another
    // expense. With payment_uuid "P1", snapshots that both hold "P1" but name expenses "E1" and
    // "E2" are refused. The object tests come first so that members are read from objects.
    const bool consistent = before.isObject() && after.isObject() && before.value(QStringLiteral("uuid")) == paymentUuid
        && after.value(QStringLiteral("uuid")) == paymentUuid
        && before.value(QStringLiteral("expense_uuid")) == after.value(QStringLiteral("expense_uuid"));
    if (!consistent)
        throw FormatError(QStringLiteral("Invalid payment audit snapshots."),
                          QStringLiteral("Μη έγκυρο ιστορικό πληρωμών."));
}

// Ids start at 1, so 0 and negative ids fail along with reals and repeats. Must run for every
// vehicle before checkVehicleRecord sees a row that names it.
void BackupRestoreValidation::checkVehicle(const JsonValue& vehicle)
{
    const std::optional<qint64> id = checkStrictInteger(checkField(vehicle, "id"));
    if (!id || *id < 1 || m_vehicleIds.contains(*id))
        throw FormatError(QStringLiteral("Invalid or duplicate vehicle ID."),
                          QStringLiteral("Μη έγκυρο ή διπλό αναγνωριστικό οχήματος."));
    m_vehicleIds.insert(*id);
}

void BackupRestoreValidation::checkVehicleRecord(const JsonValue& row) const
{
    const std::optional<qint64> vehicleId = checkStrictInteger(checkField(row, "vehicle_id"));
    if (!vehicleId || !m_vehicleIds.contains(*vehicleId))
        throw FormatError(QStringLiteral("Vehicle record references missing vehicle."),
                          QStringLiteral("Μια εγγραφή αναφέρεται σε όχημα που δεν υπάρχει."));
}

// Records without judging: a company whose id is no usable number is skipped, with the result that
// no side row can refer to it. Repeated ids simply collapse in the set.
void BackupRestoreValidation::noteCompany(const JsonValue& company)
{
    if (const auto id = identifier(checkField(company, "id")))
        m_companyIds.insert(*id);
}

// The uuid is stored through text(), the same conversion checkAmongKeys applies to the reference,
// so both sides match in the same form.
void BackupRestoreValidation::noteCharter(const JsonValue& charter)
{
    if (const JsonValue uuid = checkField(charter, "uuid"); !uuid.isNull())
        m_charterUuids.insert(text(uuid));
}

// Refuses an unknown name and a second appearance alike, so the set holds known names, each once.
// checkAdditionalTablesComplete depends on this.
void BackupRestoreValidation::checkAdditionalTable(const QString& table)
{
    if (!BackupContent::additionalTableNames().contains(table) || m_additionalTables.contains(table))
        failAdditionalTables();
    m_additionalTables.insert(table);
}

// Comparing sizes is enough because the set can hold nothing but known names: if one is absent,
// the count falls short. Call it after the last table name has been passed in.
void BackupRestoreValidation::checkAdditionalTablesComplete() const
{
    if (m_additionalTables.size() != BackupContent::additionalTableNames().size())
        failAdditionalTables();
}

// Picks the rule by table name. Boats, companies, charters and expenses must have been recorded
// earlier, since a reference to one not yet seen is refused.
void BackupRestoreValidation::checkAdditionalRow(const QString& table, const JsonValue& row) const
{
    if (table == QLatin1String("owner_company_boats")) {
        if (!checkAmongIds(checkField(row, "boat_id"), m_boatIds)
            || !checkAmongIds(checkField(row, "company_id"), m_companyIds))
            throw FormatError(QStringLiteral("Invalid company-to-boat backup link."),
                              QStringLiteral("Μη έγκυρη σύνδεση εταιρείας με σκάφος στο αντίγραφο."));
    } else if (table == QLatin1String("boat_usage_settings")) {
        if (!checkAmongIds(checkField(row, "boat_id"), m_boatIds))
            throw FormatError(QStringLiteral("Invalid boat usage backup row."),
                              QStringLiteral("Μη έγκυρη γραμμή χρήσης σκάφους στο αντίγραφο."));
    } else if (table == QLatin1String("company_expense_assignments")) {
        // The company is matched by number and the expense by text; both must exist in the backup.
        if (!checkAmongIds(checkField(row, "company_id"), m_companyIds)
            || !checkAmongKeys(checkField(row, "expense_uuid"), m_expenseUuids))
            throw FormatError(QStringLiteral("Invalid company expense assignment."),
                              QStringLiteral("Μη έγκυρη κατανομή εξόδου εταιρείας."));
    } else if (table == QLatin1String("personal_finance_entries")) {
        // Read through identifier(), so a real is cut before the test: 250.7 counts as 250 and
        // passes, 0.9 becomes 0 and fails.
        const std::optional<qint64> cents = identifier(checkField(row, "amount_cents"));
        const JsonValue type = checkField(row, "type");
        const bool knownType = type.isString()
            && (type.toString() == QLatin1String("income") || type.toString() == QLatin1String("expense"));
        if (!cents || *cents < 1 || !knownType)
            throw FormatError(QStringLiteral("Invalid personal finance backup row."),
                              QStringLiteral("Μη έγκυρη γραμμή προσωπικών οικονομικών στο αντίγραφο."));
    } else if (BackupContent::additionalTableNames().contains(table)) {
        // The four charter side tables.
        if (!checkAmongKeys(checkField(row, "charter_uuid"), m_charterUuids))
            throw FormatError(QStringLiteral("Invalid charter reference in %1.").arg(table));
    } else {
        // A name that is not among the known side tables fails here too, so a caller that skipped
        // checkAdditionalTable still gets an error.
        failAdditionalTables();
    }
}

} // namespace pelorin
