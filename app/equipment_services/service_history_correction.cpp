/*
 * Replaces the values of one history entry, then works out the planned service's last service
 * again from the history itself. apply does the reading and writing on an open database; correct
 * takes the timestamp and hands apply to the gateway as a single write. The order inside apply
 * matters, because the newest entry is chosen only after the correction is stored.
 */
#include "app/equipment_services/service_history_correction.h"

#include "app/core/clock.h"
#include "app/core/errors.h"
#include "app/core/iso_timestamp.h"
#include "app/store/account_database.h"
#include "app/store/database.h"

namespace pelorin {

namespace {

// A NULL column stays nullopt, so a missing note or contact does not become an empty text on the
// record.
std::optional<QString> correctionText(const Row& row, const char* column)
{
    return row.value(QLatin1String(column)).textOrNull();
}

} // namespace

void ServiceHistoryCorrection::apply(Database& db, qint64 historyId, const ServiceVisit& visit,
                                     const QString& updatedAt)
{
    const std::optional<Row> entry = ServiceRecordStore::historyOwner(db, historyId);
    if (!entry)
        throw StateError(QStringLiteral("Service history entry not found: %1").arg(historyId));
    const qint64 boatId = entry->value(QStringLiteral("boat_id")).toInt();
    const QString serviceKey = entry->value(QStringLiteral("service_key")).toText();
    // Stored before the newest entry is looked up, since a changed date can move it: with visits
    // on 2024-03-05 and 2024-05-01, correcting the second to 2024-01-10 makes the first one the
    // last service.
    ServiceRecordStore::updateHistory(db, historyId, visit);
    // The corrected visit is there, so the service has a newest one.
    const Row last = *ServiceRecordStore::newestHistory(db, boatId, serviceKey);
    ServiceVisit lastVisit;
    lastVisit.serviceDate = correctionText(last, "service_date");
    lastVisit.serviceHours = last.value(QStringLiteral("service_hours")).intOrNull();
    const SqlValue cost = last.value(QStringLiteral("cost"));
    if (!cost.isNull())
        lastVisit.cost = cost.toReal();
    lastVisit.notes = correctionText(last, "notes");
    lastVisit.companyName = correctionText(last, "company_name");
    lastVisit.phone = correctionText(last, "phone");
    lastVisit.email = correctionText(last, "email");
    ServiceRecordStore::updateLast(db, boatId, serviceKey, lastVisit, updatedAt);
}

QCoro::Task<> ServiceHistoryCorrection::correct(AccountDatabase& records, qint64 boatId, qint64 historyId,
                                                ServiceVisit visit)
{
    const QString now = IsoTimestamp(Clock::instance().now()).toIsoString();
    // The lambda owns copies of its values, because correct returns the task without waiting for
    // it.
    return records.write({{QStringLiteral("service_history"), QStringLiteral("service_records")}, boatId},
                         BackupPolicy::RequestBackup,
                         [historyId, visit, now](Database& db) { apply(db, historyId, visit, now); });
}

} // namespace pelorin
