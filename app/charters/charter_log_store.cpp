/*
 * Holds the SQL for the log table. insert() and update() take their values from one helper, so the
 * order of its five bindings has to match the column order in both statements.
 */
#include "app/charters/charter_log_store.h"

#include "app/core/iso_timestamp.h"
#include "app/store/database.h"

namespace pelorin {

namespace {

SqlValue charterLogOptional(const std::optional<double>& value)
{
    return value ? SqlValue(*value) : SqlValue();
}

std::vector<SqlValue> charterLogBindings(const CharterLogValues& values)
{
    // A position is stored whole or not at all: latitude 37.5 without a longitude writes null to
    // both columns.
    const bool position = values.latitude && values.longitude;
    // Written in UTC each time, since rows() sorts by this stored text and mixed offsets would
    // upset the order.
    return {IsoTimestamp(values.recordedAt.toUTC()).toIsoString(), values.place,
            position ? charterLogOptional(values.latitude) : SqlValue(),
            position ? charterLogOptional(values.longitude) : SqlValue(),
            values.beaufort ? SqlValue(qint64(*values.beaufort)) : SqlValue()};
}

} // namespace

Rows CharterLogStore::rows(Database& db, const QString& charterUuid)
{
    return db.query(
        QStringLiteral("SELECT * FROM charter_log_entries WHERE charter_uuid = ? ORDER BY recorded_at ASC, id ASC"),
        {charterUuid});
}

qint64 CharterLogStore::insert(Database& db, const QString& charterUuid, const QString& kind,
                               const CharterLogValues& values)
{
    // The charter and the kind come first, as in the column list; the five shared values follow
    // and make seven.
    std::vector<SqlValue> bindings{charterUuid, kind};
    for (SqlValue& value : charterLogBindings(values))
        bindings.push_back(std::move(value));
    db.execute(
        QStringLiteral(
            "INSERT INTO charter_log_entries (charter_uuid, kind, recorded_at, place, latitude, longitude, beaufort) "
            "VALUES (?, ?, ?, ?, ?, ?, ?)"),
        bindings);
    return db.lastInsertRowId();
}

int CharterLogStore::update(Database& db, qint64 id, const QString& charterUuid, const CharterLogValues& values)
{
    std::vector<SqlValue> bindings = charterLogBindings(values);
    // The id and the charter come last, for the two placeholders of the WHERE clause. An id from
    // another charter matches no row, and the result is 0.
    bindings.push_back(id);
    bindings.push_back(charterUuid);
    return db.execute(
        QStringLiteral("UPDATE charter_log_entries SET recorded_at = ?, place = ?, latitude = ?, longitude = ?, "
                       "beaufort = ? WHERE id = ? AND charter_uuid = ?"),
        bindings);
}

} // namespace pelorin
