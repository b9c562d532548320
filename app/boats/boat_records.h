#pragma once

#include "app/boats/boat.h"

#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

namespace pelorin {

class AccountDatabase;

// The boats as the screens reach them, over the gateway they are given (the account's, or a
// shared boat's from AccountDatabaseContext::of). A shared boat's own record is saved through
// its data layer; inserting and deleting boats belong to the account only.
class BoatRecords {
public:
    // Ordered by name with SQLite's NOCASE collation.
    static QCoro::Task<std::vector<Boat>> getBoats(AccountDatabase& records);
    static QCoro::Task<std::optional<Boat>> getBoat(AccountDatabase& records, qint64 id);
    // The boats with only what a boat picker shows (see BoatStore::choices), in the same order.
    static QCoro::Task<std::vector<Boat>> getBoatChoices(AccountDatabase& records);
    // Account only; the boat gets a new uuid whatever it held. No backup is requested.
    static QCoro::Task<qint64> insertBoat(AccountDatabase& records, Boat boat);
    // On a shared boat the boat goes to the shared layer's hook; the uuid never changes.
    // Asks for the automatic backup.
    static QCoro::Task<int> updateBoat(AccountDatabase& records, Boat boat);
    // Account only; removes the boat with every row that names it, in one transaction. Asks for
    // the automatic backup when a boat was deleted.
    static QCoro::Task<int> deleteBoat(AccountDatabase& records, qint64 id);
};

} // namespace pelorin
