/*
 * Keeps each calendar event as a row holding its resource as JSON text, with the rowid serving
 * both as creation order and as the position a listing resumes from. Inserts and ordinary updates
 * write first and then check the owner's totals in the same transaction, so a write past a quota
 * ends in an exception. Cancelling skips that check. Listings read row by row from a snapshot
 * instead.
 */
#include "cloud/standins/calendar_events.h"

#include "cloud/standins/vendor_http.h"

#include <QRandomGenerator>

namespace pelorin::cloud {

namespace {

CalendarEvent calendarEventFrom(const Row& row)
{
    CalendarEvent event;
    event.id = row["id"].toText();
    event.owner = row["owner"].toText();
    event.resource = Json::parse(row["resource"].toText().toStdString(), nullptr, false);
    // Parsing without exceptions gives a discarded value for broken text. An empty object takes
    // its place because cancelled() calls value(), which throws on anything but an object.
    if (!event.resource.is_object())
        event.resource = Json::object();
    event.sequence = row["seq"].toInt();
    return event;
}

// Event ids are base32hex (a-v, 0-9), as the service makes them.
QString newCalendarEventId()
{
    static const char alphabet[] = "0123456789abcdefghijklmnopqrstuv";
    QString id;
    for (int i = 0; i < 26; ++i)
        id += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(32)]);
    return id;
}

} // namespace

CalendarEvents::CalendarEvents(CloudStore& store) : m_store(store)
{
}

bool CalendarEventRows::next()
{
    return m_rows->step();
}

std::unique_ptr<CalendarEventRows> CalendarEvents::rowsAfter(const QString& owner, qint64 position)
{
    std::unique_ptr<CalendarEventRows> rows(new CalendarEventRows);
    rows->m_snapshot = m_store.snapshot();
    // The statement runs on the snapshot's database, so the snapshot has to be set first. The
    // comparison is strict: position 7 resumes at the first rowid above 7.
    rows->m_rows.emplace(rows->m_snapshot->database(),
                         QStringLiteral("SELECT rowid, resource FROM calendar_events WHERE owner = ? AND rowid > ?"
                                        " ORDER BY rowid"));
    rows->m_rows->bindAll({owner, position});
    return rows;
}

void CalendarEvents::requireRoom(Database& db, const QString& owner)
{
    const Rows usage = db.query(QStringLiteral("SELECT events, bytes FROM calendar_usage WHERE owner = ?"), {owner});
    const StoreQuotas quotas = m_store.quotas();
    // The totals are read after the write, hence the test for more than the quota: with a quota of
    // 100 events, a total of 100 passes and 101 throws. An owner without a usage row passes.
    if (!usage.empty()
        && (usage.front()["events"].toInt() > quotas.calendarEventsPerAccount
            || usage.front()["bytes"].toInt() > quotas.calendarEventBytesPerAccount))
        throw CalendarStorageFull{};
}

std::optional<CalendarEvent> CalendarEvents::find(const QString& owner, const QString& id)
{
    return m_store.withDatabase([&](Database& db) -> std::optional<CalendarEvent> {
        const Rows rows = db.query(
            QStringLiteral("SELECT rowid AS seq, id, owner, resource FROM calendar_events WHERE owner = ? AND id = ?"),
            {owner, id});
        if (rows.empty())
            return std::nullopt;
        return calendarEventFrom(rows.front());
    });
}

CalendarEvent CalendarEvents::insert(const QString& owner, Json resource)
{
    return m_store.inTransaction([&](Database& db) {
        QString id;
        // Draws again while this owner already has the id; the check and the INSERT share one
        // transaction.
        do {
            id = newCalendarEventId();
        } while (!db.scalar(QStringLiteral("SELECT 1 FROM calendar_events WHERE owner = ? AND id = ?"), {owner, id})
                      .isNull());
        // The id goes into the resource before it is dumped, so the column and the JSON agree.
        resource["id"] = id.toStdString();
        resource["iCalUID"] = id.toStdString() + "@google.com";
        db.execute(QStringLiteral("INSERT INTO calendar_events (id, owner, resource) VALUES (?, ?, ?)"),
                   {id, owner, QString::fromStdString(resource.dump())});
        requireRoom(db, owner);
        return calendarEventFrom(
            db.query(QStringLiteral(
                         "SELECT rowid AS seq, id, owner, resource FROM calendar_events WHERE owner = ? AND id = ?"),
                     {owner, id})
                .front());
    });
}

void CalendarEvents::replace(Database& db, const CalendarEvent& event)
{
    // An UPDATE that matches no row is no error, so callers find() the event first.
    db.execute(QStringLiteral("UPDATE calendar_events SET resource = ? WHERE owner = ? AND id = ?"),
               {QString::fromStdString(event.resource.dump()), event.owner, event.id});
}

void CalendarEvents::store(const CalendarEvent& event)
{
    m_store.inTransaction([&](Database& db) {
        replace(db, event);
        requireRoom(db, event.owner);
    });
}

void CalendarEvents::storeCancelled(const CalendarEvent& event)
{
    m_store.withDatabase([&](Database& db) { replace(db, event); });
}

} // namespace pelorin::cloud
