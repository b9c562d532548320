/*
 * Writes charters, expenses and yearly charter targets to the database and reads the expenses of a
 * year. Rows are identified by uuid, and saveRow decides between insert and update by looking that
 * uuid up. Deleting an expense and saving a target each run in a transaction of their own, with
 * the commit as the last step after the checks. saveRow opens none, so a caller that needs several
 * saves to stand or fall together has to provide it.
 */
#include "app/finance/boat_finance_store.h"

#include "app/core/errors.h"
#include "app/core/json_value.h"
#include "app/finance/charter_payment_totals.h"
#include "app/finance/finance_support.h"
#include "app/store/database.h"
#include "app/store/transaction.h"

#include <cmath>

namespace pelorin {

namespace {

// Updates the row's columns by uuid; every column name is checked against the table first.
void bfUpdateByUuid(Database& db, const QString& table, const Row& row, const QString& uuid)
{
    // Column names cannot be bound as parameters and go into the statement text, so each must be a
    // known column and is quoted as well.
    const QStringList known = db.tableColumns(table);
    QStringList assignments;
    std::vector<SqlValue> values;
    for (const auto& [column, value] : row) {
        if (!known.contains(column))
            throw ArgumentError(QStringLiteral("Unknown column %1 in table %2").arg(column, table));
        assignments << Database::quoteIdentifier(column) + QStringLiteral(" = ?");
        values.push_back(value);
    }
    // The uuid comes last because its placeholder follows those of the assignments. Columns the
    // row does not carry keep their stored values.
    values.push_back(uuid);
    db.execute(QStringLiteral("UPDATE %1 SET %2 WHERE uuid = ?")
                   .arg(Database::quoteIdentifier(table), assignments.join(QStringLiteral(", "))),
               values);
}

// The stored target map: numbers kept as whole days under their year, anything else dropped.
// A text that is not JSON counts as no entries, as the readers of the map treat it, so one
// damaged value cannot block every later target save.
JsonValue bfStoredTargets(const SqlValue& stored)
{
    JsonValue targets = JsonValue::object();
    JsonValue decoded;
    try {
        decoded = JsonValue::parse(stored.isNull() ? QByteArray("{}") : stored.toText().toUtf8());
    } catch (const FormatError&) {
        return targets;
    }
    if (!decoded.isObject())
        return targets;
    // A value of 30.9 is kept as 30, while the text "30" is dropped. As saveAnnualTarget writes
    // the returned map back, dropped entries are gone from the database after the next save.
    for (const auto& [key, value] : decoded.members()) {
        if (value.isInteger()) {
            targets.insert(key, value.toInt());
        } else if (value.isReal()) {
            // A fraction is cut off; a number beyond any integer of our width is dropped.
            const double days = std::trunc(value.toReal());
            // The bound lies just under the largest 64-bit integer, about 9.223e18, so the cast
            // cannot overflow.
            if (std::abs(days) < 9.2e18)
                targets.insert(key, qint64(days));
        }
    }
    return targets;
}

} // namespace

void BoatFinanceStore::saveRow(Database& executor, const QString& table, const Row& row)
{
    if (table != QLatin1String("boat_charters") && table != QLatin1String("boat_finance_expenses"))
        throw FinanceSupport::namedArgumentError(QStringLiteral("table"), table);
    const QString uuid = row.value(QStringLiteral("uuid")).toText();
    if (uuid.isEmpty())
        throw ArgumentError(QStringLiteral("Missing finance UUID"));

    const QString now = FinanceSupport::nowUtcText();
    Row copy = row;
    // The id belongs to the database: an insert gets a fresh one and an update leaves the stored
    // one alone.
    copy.remove(QStringLiteral("id"));
    copy.set(QStringLiteral("updated_at"), now);

    // The table name is one of the two above, so it may stand in the statement.
    const Rows stored = executor.query(
        QStringLiteral("SELECT * FROM %1 WHERE uuid = ? LIMIT 1").arg(Database::quoteIdentifier(table)), {uuid});

    if (table == QLatin1String("boat_charters")) {
        // The given row may hold only some columns, so it is laid over the stored charter and the
        // totals are checked on the charter as it will be after the save. A failed check throws
        // before anything is written.
        Row charter = stored.empty() ? Row() : stored.front();
        for (const auto& [column, value] : copy)
            charter.set(column, value);
        CharterPaymentTotals(charter).validateForSave();
    }

    if (stored.empty()) {
        // The creation time is set here whatever the caller passed, and removed for an update so
        // that the first one stays.
        copy.set(QStringLiteral("created_at"), now);
        executor.insert(table, copy);
    } else {
        copy.remove(QStringLiteral("created_at"));
        bfUpdateByUuid(executor, table, copy, uuid);
    }
}

void BoatFinanceStore::deleteExpense(Database& db, const QString& uuid, qint64 boatId)
{
    if (uuid.trimmed().isEmpty() || boatId <= 0)
        throw ArgumentError(QStringLiteral("Invalid expense identifier."));

    Transaction transaction(db);
    // Two rows are enough to tell a single match from an ambiguous one, so the query reads no
    // further.
    const Rows matches = db.query(
        QStringLiteral("SELECT id FROM boat_finance_expenses WHERE uuid = ? AND boat_id = ? LIMIT 2"), {uuid, boatId});
    if (matches.size() != 1)
        throw StateError(QStringLiteral("Expense not found or identifier is ambiguous."));
    // Any count other than one throws before the commit.
    if (db.execute(QStringLiteral("DELETE FROM boat_finance_expenses WHERE uuid = ? AND boat_id = ?"), {uuid, boatId})
        != 1)
        throw StateError(QStringLiteral("Expense deletion could not be verified."));
    transaction.commit();
}

void BoatFinanceStore::saveAnnualTarget(Database& db, qint64 boatId, int year, int days)
{
    // 366 days are accepted for every year, leap year or not.
    if (year < 1900 || year > 2200 || days < 1 || days > 366)
        throw ArgumentError(QStringLiteral("Invalid annual charter target"));

    Transaction transaction(db);
    const Rows config = db.query(
        QStringLiteral("SELECT annual_charter_targets_json FROM boat_config WHERE boat_id = ? LIMIT 1"), {boatId});
    // A boat without a configuration row is accepted, as the row is created below; only when the
    // boats table lacks it too is the boat unknown.
    if (config.empty() && db.query(QStringLiteral("SELECT 1 FROM boats WHERE id = ? LIMIT 1"), {boatId}).empty())
        throw StateError(QStringLiteral("Boat not found"));

    JsonValue targets = bfStoredTargets(
        config.empty() ? SqlValue() : config.front().value(QStringLiteral("annual_charter_targets_json")));
    // The year is the key as text: 120 days for 2025 are stored under "2025", next to the targets
    // of other years.
    targets.insert(QString::number(year), days);
    const QString json = QString::fromUtf8(targets.serialize());
    const QString now = FinanceSupport::nowUtcText();

    // Only a new configuration row also gets annual_charter_target_days; an update leaves that
    // column as it was.
    if (config.empty()) {
        db.execute(QStringLiteral("INSERT INTO boat_config (boat_id, annual_charter_target_days, "
                                  "annual_charter_targets_json, updated_at) VALUES (?, ?, ?, ?)"),
                   {boatId, days, json, now});
    } else {
        db.execute(QStringLiteral("UPDATE boat_config SET annual_charter_targets_json = ?, updated_at = ? "
                                  "WHERE boat_id = ?"),
                   {json, now, boatId});
    }
    transaction.commit();
}

Rows BoatFinanceStore::expensesOfYear(Database& db, qint64 boatId, const QString& yearMark)
{
    // Besides the boat's own rows this returns those whose boat_id is not stored as an integer,
    // null included, whichever boat is asked for. A row found by both halves still appears once,
    // because the rowids only feed an IN. The mark may stand anywhere in the date text, so "2024"
    // finds "2024-05-01" and "01/05/2024"; a null date never matches. The order is that of the
    // text, not of the calendar.
    return db.query(
        QStringLiteral("SELECT * FROM boat_finance_expenses WHERE rowid IN (SELECT rowid FROM boat_finance_expenses "
                       "WHERE boat_id = ?1 UNION ALL SELECT rowid FROM boat_finance_expenses WHERE typeof(boat_id) "
                       "<> 'integer') AND instr(expense_date, ?2) > 0 ORDER BY expense_date DESC"),
        {SqlValue(boatId), yearMark});
}

} // namespace pelorin
