#pragma once

#include "app/core/row.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace pelorin {

class AccountDatabase;

// Deleting a charter, and its passenger list and APA ledger, as the screens reach them over the
// gateway they are given. Writes ask for the automatic backup.
class CharterRecords {
public:
    // Inside a shared boat only the charter itself belongs to the shared records.
    static QCoro::Task<> deleteBoatCharter(AccountDatabase& records, QString uuid, qint64 boatId);
    static QCoro::Task<Rows> getCharterPassengers(AccountDatabase& records, QString charterUuid);
    static QCoro::Task<> saveCharterPassenger(AccountDatabase& records, Row passenger);
    // Asks for the backup only when a passenger was deleted.
    static QCoro::Task<> deleteCharterPassenger(AccountDatabase& records, QString uuid, QString charterUuid);
    static QCoro::Task<Rows> getCharterApaEntries(AccountDatabase& records, QString charterUuid);
    static QCoro::Task<> addCharterApaEntry(AccountDatabase& records, Row entry);
    static QCoro::Task<> deleteCharterApaEntry(AccountDatabase& records, QString uuid, QString charterUuid);
    static QCoro::Task<> setCharterInitialApa(AccountDatabase& records, QString charterUuid, qint64 amountCents);
};

} // namespace pelorin
