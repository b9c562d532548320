#pragma once

#include "app/core/row.h"

#include <QString>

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
};

} // namespace pelorin
