#pragma once

#include "app/core/row.h"

#include <QString>
#include <optional>

namespace pelorin {

class Database;

// A charter's deletion, its passenger list and its APA ledger, over the executor given.
class CharterStore {
public:
    // withSideRows: also the charter's APA, passengers, bareboat details and operating modes.
    static void deleteCharter(Database& db, const QString& uuid, qint64 boatId, bool withSideRows);
    static Rows passengers(Database& db, const QString& charterUuid);
    static void savePassenger(Database& db, const Row& passenger);
    // Gives the number of rows deleted.
    static int deletePassenger(Database& db, const QString& uuid, const QString& charterUuid);
    static Rows apaEntries(Database& db, const QString& charterUuid);
    static void addApaEntry(Database& db, const Row& entry);
    static void deleteApaEntry(Database& db, const QString& uuid, const QString& charterUuid);
    static void setInitialApa(Database& db, const QString& charterUuid, qint64 amountCents);
    // The boat's charters whose start date holds yearMark, newest first, with those whose boat
    // id is stored as anything but an integer, for the caller to judge.
    static Rows chartersOfYear(Database& db, qint64 boatId, const QString& yearMark);
    // The charter of that uuid; none when there is none.
    static std::optional<Row> charter(Database& db, const QString& uuid);
};

} // namespace pelorin
