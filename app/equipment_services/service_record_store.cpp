/*
 * Reads and writes two tables: service_records holds the planned services of a boat and
 * service_history the visits made. Rows of the two are matched by boat_id and service_key, and a
 * planned row also carries a copy of its last visit, which addHistory and deleteHistory refresh
 * while updateHistory leaves it alone. The methods are static and work on the Database passed in,
 * so the class keeps no state between calls. ensureDefaults and deleteHistory open a transaction
 * of their own.
 */
#include "app/equipment_services/service_record_store.h"

#include "app/core/errors.h"
#include "app/core/iso_timestamp.h"
#include "app/equipment_services/boat_config_store.h"
#include "app/equipment_services/service_defaults.h"
#include "app/store/database.h"
#include "app/store/transaction.h"

#include <QDateTime>

namespace pelorin {

// Custom and default services are mixed within a category here; recordsByBoat separates them.
Rows ServiceRecordStore::records(Database& db, qint64 boatId)
{
    return db.query(QStringLiteral("SELECT * FROM service_records WHERE boat_id = ? ORDER BY category ASC, id ASC"),
                    {boatId});
}

// ensureDefaults stores is_custom as 0 and addCustom stores 1, so ascending order puts the
// defaults ahead of the boat's own services.
Rows ServiceRecordStore::recordsByBoat(Database& db, qint64 boatId)
{
    return db.query(QStringLiteral("SELECT * FROM service_records WHERE boat_id = ? "
                                   "ORDER BY is_custom ASC, category ASC, id ASC"),
                    {boatId});
}

// Meant to be repeatable: the insert is told to ignore conflicts, so a default already stored
// keeps its intervals and last visit. This relies on a uniqueness rule in the table, since no
// lookup is made first.
void ServiceRecordStore::ensureDefaults(Database& db, qint64 boatId, const QString& updatedAt)
{
    const std::optional<Row> config = BoatConfigStore::read(db, boatId);
    if (!config)
        return;
    // The defaults depend on the equipment in the configuration, so a boat whose equipment calls
    // for none returns before a transaction is opened.
    const Rows defaults = ServiceDefaults::forBoatConfig(BoatEquipment::fromConfigRow(*config));
    if (defaults.empty())
        return;
    Transaction tx(db);
    for (const Row& service : defaults) {
        Row row{{QStringLiteral("boat_id"), boatId}};
        // Copies the default's columns first; the columns set after this loop therefore have the
        // final say.
        for (const auto& [column, value] : service)
            row.set(column, value);
        // A new default has never been performed, so its last-visit and contact columns are
        // written as NULL explicitly.
        for (const char* column :
             {"last_service_hours", "last_service_date", "notes", "cost", "company_name", "phone", "email"})
            row.set(QString::fromLatin1(column), SqlValue());
        row.set(QStringLiteral("is_custom"), 0);
        row.set(QStringLiteral("updated_at"), updatedAt);
        db.insert(QStringLiteral("service_records"), row, QStringLiteral("IGNORE"));
    }
    // Reached only after the last insert, so an exception in the loop leaves the batch
    // uncommitted.
    tx.commit();
}

// Stores the one given name in both language columns, so the service reads the same in either
// language. A missing interval or engine key is stored as NULL.
qint64 ServiceRecordStore::addCustom(Database& db, qint64 boatId, const QString& category,
                                     const std::optional<QString>& engineKey, std::optional<qint64> intervalHours,
                                     std::optional<qint64> intervalMonths, const QString& name, const QDateTime& now)
{
    return db.insert(
        QStringLiteral("service_records"),
        Row{
            {QStringLiteral("boat_id"), boatId},
            {QStringLiteral("service_key"), QStringLiteral("custom_") + QString::number(now.toMSecsSinceEpoch())},
            {QStringLiteral("category"), category},
            {QStringLiteral("engine_key"), engineKey},
            {QStringLiteral("name_el"), name},
            {QStringLiteral("name_en"), name},
            {QStringLiteral("interval_hours"), intervalHours},
            {QStringLiteral("interval_months"), intervalMonths},
            {QStringLiteral("last_service_hours"), SqlValue()},
            {QStringLiteral("last_service_date"), SqlValue()},
            {QStringLiteral("notes"), SqlValue()},
            {QStringLiteral("cost"), SqlValue()},
            {QStringLiteral("company_name"), SqlValue()},
            {QStringLiteral("phone"), SqlValue()},
            {QStringLiteral("email"), SqlValue()},
            {QStringLiteral("is_custom"), 1},
            {QStringLiteral("updated_at"), IsoTimestamp(now).toIsoString()},
        });
}

// The is_custom condition protects the defaults: passing the key of a default service deletes
// nothing. The statement names only the planned row; visits are removed by deleteServiceHistory.
void ServiceRecordStore::deleteCustom(Database& db, qint64 boatId, const QString& serviceKey)
{
    db.execute(QStringLiteral("DELETE FROM service_records WHERE boat_id = ? AND service_key = ? AND is_custom = 1"),
               {boatId, serviceKey});
}

// Both intervals are overwritten on each call. An empty optional clears its column rather than
// leaving it, so a caller changing one interval must pass the current value of the other.
void ServiceRecordStore::updateInterval(Database& db, qint64 boatId, const QString& serviceKey,
                                        std::optional<qint64> intervalHours, std::optional<qint64> intervalMonths,
                                        const QString& updatedAt)
{
    db.execute(QStringLiteral("UPDATE service_records SET interval_hours = ?, interval_months = ?, updated_at = ? "
                              "WHERE boat_id = ? AND service_key = ?"),
               {intervalHours, intervalMonths, updatedAt, boatId, serviceKey});
}

void ServiceRecordStore::updateMetadata(Database& db, qint64 boatId, const QString& serviceKey,
                                        const std::optional<QString>& metadata, const QString& updatedAt)
{
    db.execute(
        QStringLiteral("UPDATE service_records SET metadata = ?, updated_at = ? WHERE boat_id = ? AND service_key = ?"),
        {metadata, updatedAt, boatId, serviceKey});
}

// Replaces the whole copy of the last visit, including company, phone and email, which addHistory
// and deleteHistory leave untouched in the planned row. An empty member clears its column. No
// history entry is written.
void ServiceRecordStore::updateLast(Database& db, qint64 boatId, const QString& serviceKey, const ServiceVisit& last,
                                    const QString& updatedAt)
{
    db.execute(QStringLiteral("UPDATE service_records SET last_service_date = ?, last_service_hours = ?, cost = ?, "
                              "notes = ?, company_name = ?, phone = ?, email = ?, updated_at = ? "
                              "WHERE boat_id = ? AND service_key = ?"),
               {last.serviceDate, last.serviceHours, last.cost, last.notes, last.companyName, last.phone, last.email,
                updatedAt, boatId, serviceKey});
}

// The entry is inserted even when no planned service has this key. The contact fields go into the
// history only; the planned row keeps its own until updateLast writes them.
qint64 ServiceRecordStore::addHistory(Database& db, qint64 boatId, const QString& serviceKey, const ServiceVisit& visit,
                                      const QString& now)
{
    const qint64 id = db.insert(QStringLiteral("service_history"),
                                Row{
                                    {QStringLiteral("boat_id"), boatId},
                                    {QStringLiteral("service_key"), serviceKey},
                                    {QStringLiteral("service_date"), visit.serviceDate},
                                    {QStringLiteral("service_hours"), visit.serviceHours},
                                    {QStringLiteral("cost"), visit.cost},
                                    {QStringLiteral("notes"), visit.notes},
                                    {QStringLiteral("company_name"), visit.companyName},
                                    {QStringLiteral("phone"), visit.phone},
                                    {QStringLiteral("email"), visit.email},
                                    {QStringLiteral("created_at"), now},
                                });
    // A null result means there is no planned row to refresh; otherwise the id found addresses the
    // update directly.
    const SqlValue planned = db.scalar(
        QStringLiteral("SELECT id FROM service_records WHERE boat_id = ? AND service_key = ? LIMIT 1"),
        {boatId, serviceKey});
    if (!planned.isNull()) {
        db.execute(QStringLiteral("UPDATE service_records SET last_service_hours = ?, last_service_date = ?, cost = ?, "
                                  "notes = ?, updated_at = ? WHERE id = ?"),
                   {visit.serviceHours, visit.serviceDate, visit.cost, visit.notes, now, planned});
    }
    // This is the id of the history entry, not of the planned row just updated.
    return id;
}

// The id alone picks the entry. Its boat, service key and creation time stay, so an edit can't
// move a visit to another service. If the edit changes which visit is newest, newestHistory finds
// it and updateLast can write it to the planned row.
void ServiceRecordStore::updateHistory(Database& db, qint64 historyId, const ServiceVisit& visit)
{
    db.execute(QStringLiteral("UPDATE service_history SET company_name = ?, cost = ?, email = ?, notes = ?, phone = ?, "
                              "service_date = ?, service_hours = ? WHERE id = ?"),
               {visit.companyName, visit.cost, visit.email, visit.notes, visit.phone, visit.serviceDate,
                visit.serviceHours, historyId});
}

// The order matters: the owner is read before the row is gone, and the newest visit is looked up
// after the deletion so that the deleted one can't be chosen again. Both exceptions are thrown
// before the commit.
void ServiceRecordStore::deleteHistory(Database& db, qint64 historyId, const QString& updatedAt)
{
    Transaction tx(db);
    const Rows entry = db.query(QStringLiteral("SELECT boat_id, service_key FROM service_history WHERE id = ? LIMIT 1"),
                                {historyId});
    if (entry.empty())
        throw StateError(QStringLiteral("Service history entry not found: %1").arg(historyId));
    const SqlValue boatId = entry.front().value(QStringLiteral("boat_id"));
    const SqlValue serviceKey = entry.front().value(QStringLiteral("service_key"));
    const int deleted = db.execute(QStringLiteral("DELETE FROM service_history WHERE id = ?"), {historyId});
    if (deleted != 1)
        throw StateError(QStringLiteral("Service history deletion affected %1 rows").arg(deleted));
    // The id breaks ties between equal dates. With entries 4 and 7 both dated 2024-03-01, deleting
    // 7 makes 4 the last visit, and deleting 4 keeps 7.
    const Rows newest = db.query(QStringLiteral("SELECT * FROM service_history WHERE boat_id = ? AND service_key = ? "
                                                "ORDER BY service_date DESC, id DESC LIMIT 1"),
                                 {boatId, serviceKey});
    // Without remaining visits an empty row stands in, and its absent values clear the last-visit
    // columns in the same update.
    const Row last = newest.empty() ? Row() : newest.front();
    db.execute(QStringLiteral("UPDATE service_records SET last_service_date = ?, last_service_hours = ?, cost = ?, "
                              "notes = ?, updated_at = ? WHERE boat_id = ? AND service_key = ?"),
               {last.value(QStringLiteral("service_date")), last.value(QStringLiteral("service_hours")),
                last.value(QStringLiteral("cost")), last.value(QStringLiteral("notes")), updatedAt, boatId,
                serviceKey});
    tx.commit();
}

// Sorts by date alone, so visits on the same day have no set order among themselves; newestHistory
// adds the id to settle that.
Rows ServiceRecordStore::history(Database& db, qint64 boatId, const QString& serviceKey)
{
    return db.query(QStringLiteral("SELECT * FROM service_history WHERE boat_id = ? AND service_key = ? "
                                   "ORDER BY service_date DESC"),
                    {boatId, serviceKey});
}

// COUNT(*) yields a row even when nothing matches, so a service without visits gives 0.
qint64 ServiceRecordStore::historyCount(Database& db, qint64 boatId, const QString& serviceKey)
{
    return db
        .scalar(QStringLiteral("SELECT COUNT(*) AS c FROM service_history WHERE boat_id = ? AND service_key = ?"),
                {boatId, serviceKey})
        .toInt();
}

// Fetches the counts in one grouped query. Services without visits form no group and are missing
// from the map, so a caller must read a missing key as 0. Keys come from the history and needn't
// have a planned row.
std::map<QString, qint64> ServiceRecordStore::historyCounts(Database& db, qint64 boatId)
{
    std::map<QString, qint64> counts;
    const Rows rows = db.query(
        QStringLiteral("SELECT service_key, COUNT(*) AS c FROM service_history WHERE boat_id = ? GROUP BY service_key"),
        {boatId});
    for (const Row& row : rows)
        counts[row.value(QStringLiteral("service_key")).toText()] = row.value(QStringLiteral("c")).toInt();
    return counts;
}

// A missing row and a NULL column both come out as an empty optional, so the result can't tell
// whether the service exists.
std::optional<QString> ServiceRecordStore::calendarEventId(Database& db, qint64 boatId, const QString& serviceKey)
{
    return db
        .scalar(QStringLiteral("SELECT calendar_event_id FROM service_records WHERE boat_id = ? AND service_key = ? "
                               "LIMIT 1"),
                {boatId, serviceKey})
        .textOrNull();
}

// Overwrites an event id already stored, so read calendarEventId first if the old event is still
// needed.
void ServiceRecordStore::saveCalendarEventId(Database& db, qint64 boatId, const QString& serviceKey,
                                             const QString& eventId, const QString& updatedAt)
{
    db.execute(QStringLiteral("UPDATE service_records SET calendar_event_id = ?, updated_at = ? "
                              "WHERE boat_id = ? AND service_key = ?"),
               {eventId, updatedAt, boatId, serviceKey});
}

void ServiceRecordStore::clearCalendarEventId(Database& db, qint64 boatId, const QString& serviceKey)
{
    db.execute(
        QStringLiteral("UPDATE service_records SET calendar_event_id = NULL WHERE boat_id = ? AND service_key = ?"),
        {boatId, serviceKey});
}

// instr gives the position of the mark, or 0 when it is absent, so the mark may stand anywhere in
// the date: "2024" is found at position 1 of "2024-05-01". Visits without a date don't match, and
// no order is promised.
Rows ServiceRecordStore::historyOfYear(Database& db, qint64 boatId, const QString& yearMark)
{
    return db.query(QStringLiteral("SELECT * FROM service_history WHERE boat_id = ? AND instr(service_date, ?) > 0"),
                    {SqlValue(boatId), yearMark});
}

Rows ServiceRecordStore::allHistory(Database& db)
{
    return db.query(QStringLiteral("SELECT * FROM service_history"));
}

namespace {

// Takes the rows by value so that the first can be moved out instead of copied. The empty check
// has to come first, because front() on an empty container is undefined.
std::optional<Row> serviceStoreFirst(Rows rows)
{
    if (rows.empty())
        return std::nullopt;
    return std::move(rows.front());
}

} // namespace

// Runs the same lookup as deleteHistory but reports an unknown id as an empty optional instead of
// throwing.
std::optional<Row> ServiceRecordStore::historyOwner(Database& db, qint64 historyId)
{
    return serviceStoreFirst(
        db.query(QStringLiteral("SELECT boat_id, service_key FROM service_history WHERE id = ? LIMIT 1"), {historyId}));
}

// Uses the same order as deleteHistory, so both agree on which visit is the newest.
std::optional<Row> ServiceRecordStore::newestHistory(Database& db, qint64 boatId, const QString& serviceKey)
{
    return serviceStoreFirst(
        db.query(QStringLiteral("SELECT * FROM service_history WHERE boat_id = ? AND service_key = ? "
                                "ORDER BY service_date DESC, id DESC LIMIT 1"),
                 {boatId, serviceKey}));
}

// A default service gives none here even though its row exists. Call this before deleteCustom when
// the engine key or event id is still needed, since the row is gone afterwards.
std::optional<Row> ServiceRecordStore::customService(Database& db, qint64 boatId, const QString& serviceKey)
{
    return serviceStoreFirst(db.query(QStringLiteral("SELECT engine_key, calendar_event_id FROM service_records "
                                                     "WHERE boat_id = ? AND service_key = ? AND is_custom = 1"),
                                      {boatId, serviceKey}));
}

// Works for default and custom services alike. It leaves the planned row as it is, including its
// copy of the last visit.
void ServiceRecordStore::deleteServiceHistory(Database& db, qint64 boatId, const QString& serviceKey)
{
    db.execute(QStringLiteral("DELETE FROM service_history WHERE boat_id = ? AND service_key = ?"),
               {boatId, serviceKey});
}

} // namespace pelorin
