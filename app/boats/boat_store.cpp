#include "app/boats/boat_store.h"

#include "app/store/database.h"

namespace pelorin {

std::vector<Boat> BoatStore::all(Database& db)
{
    std::vector<Boat> boats;
    for (const Row& row : db.query(QStringLiteral("SELECT * FROM boats ORDER BY name COLLATE NOCASE ASC")))
        boats.push_back(Boat::fromMap(row));
    return boats;
}

std::optional<Boat> BoatStore::find(Database& db, qint64 id)
{
    const Rows rows = db.query(QStringLiteral("SELECT * FROM boats WHERE id = ? LIMIT 1"), {id});
    if (rows.empty())
        return std::nullopt;
    return Boat::fromMap(rows.front());
}

} // namespace pelorin
