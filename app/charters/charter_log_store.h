#pragma once

#include "app/charters/charter_log_rules.h"
#include "app/core/row.h"

#include <QString>

namespace pelorin {

class Database;

// The voyage log of the charters in the account database. Entries are
// added and edited, never deleted.
class CharterLogStore {
public:
    CharterLogStore() = delete;

    // The charter's entries by time, then by creation.
    static Rows rows(Database& db, const QString& charterUuid);
    static qint64 insert(Database& db, const QString& charterUuid, const QString& kind, const CharterLogValues& values);
    // The entry's kind stays; only an entry of that charter changes. Gives the rows changed.
    static int update(Database& db, qint64 id, const QString& charterUuid, const CharterLogValues& values);
};

} // namespace pelorin
