#pragma once

#include "app/boats/boat.h"

#include <QStringList>
#include <optional>
#include <vector>

namespace pelorin {

class Database;

// The boats table. Work runs on the executor given.
class BoatStore {
public:
    // Ordered by name with SQLite's NOCASE collation.
    static std::vector<Boat> all(Database& db);
    // The same boats with only what a boat picker shows: id, uuid, name, vessel type, port of
    // registry and the two timestamps every boat has; the other fields are null or empty.
    static std::vector<Boat> choices(Database& db);
    static std::optional<Boat> find(Database& db, qint64 id);
    // uuid and name of every boat, by name as stored (no case folding).
    static Rows uuidsAndNames(Database& db);
    static bool uuidExists(Database& db, const QString& uuid);
    // Whatever uuid the boat held, the row gets a fresh one. Returns the new row id.
    static qint64 insert(Database& db, const Boat& boat);
    // Every column but id and uuid: a boat keeps the identity it got at insert. The boat has an id.
    static int update(Database& db, const Boat& boat);
    // Removes the boat with every row that names it, in one transaction; gives the boats deleted
    // (0 or 1). Side tables that were never created are skipped.
    static int remove(Database& db, qint64 id);
    // Every table remove may write.
    static QStringList removedTables();
};

} // namespace pelorin
