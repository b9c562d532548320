#pragma once

#include "app/equipment_services/service_record_store.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace pelorin {

class AccountDatabase;
class Database;

// A corrected history entry and the planned service's last service, written together: the
// newest entry after the correction (by date, ties by the higher id, as after a deletion)
// becomes the record's last service, its contact included. Nothing depends on a screen, so
// closing one midway never leaves the two apart.
class ServiceHistoryCorrection {
public:
    // Throws StateError "Service history entry not found: <id>" for an unknown entry.
    static void apply(Database& db, qint64 historyId, const ServiceVisit& visit, const QString& updatedAt);
    // apply as one write of the gateway, with the automatic backup.
    static QCoro::Task<> correct(AccountDatabase& records, qint64 boatId, qint64 historyId, ServiceVisit visit);
};

} // namespace pelorin
