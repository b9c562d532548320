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

std::vector<CalendarEvent> CalendarEvents::list(const QString& owner)
{
    return m_store.withDatabase([&](Database& db) {
        std::vector<CalendarEvent> events;
        for (const Row& row : db.query(
                 QStringLiteral(
                     "SELECT rowid AS seq, id, owner, resource FROM calendar_events WHERE owner = ? ORDER BY rowid"),
                 {owner}))
            events.push_back(calendarEventFrom(row));
        return events;
    });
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
        do {
            id = newCalendarEventId();
        } while (!db.scalar(QStringLiteral("SELECT 1 FROM calendar_events WHERE owner = ? AND id = ?"), {owner, id})
                      .isNull());
        resource["id"] = id.toStdString();
        db.execute(QStringLiteral("INSERT INTO calendar_events (id, owner, resource) VALUES (?, ?, ?)"),
                   {id, owner, QString::fromStdString(resource.dump())});
        return calendarEventFrom(
            db.query(QStringLiteral(
                         "SELECT rowid AS seq, id, owner, resource FROM calendar_events WHERE owner = ? AND id = ?"),
                     {owner, id})
                .front());
    });
}

void CalendarEvents::store(const CalendarEvent& event)
{
    m_store.withDatabase([&](Database& db) {
        db.execute(QStringLiteral("UPDATE calendar_events SET resource = ? WHERE owner = ? AND id = ?"),
                   {QString::fromStdString(event.resource.dump()), event.owner, event.id});
    });
}

} // namespace pelorin::cloud
