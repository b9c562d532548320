/*
 * Loads and stores a boat's own record, its usage settings and its company link through an
 * AccountDatabase. A new boat goes through saveBoat first, because saveUsageAndCompany needs the
 * id it returns. The functions that touch the usage and company tables refuse a shared projection
 * before they read or write; saveBoat makes no such check.
 */
#include "app/boats/boat_setup_service.h"

#include "app/boats/boat_records.h"
#include "app/boats/boat_usage_store.h"
#include "app/core/errors.h"
#include "app/store/account_database.h"
#include "app/store/database.h"
#include "app/store/projection_write_rule.h"

namespace pelorin {

namespace {

// The usage and company tables live in the account database only.
void boatSetupRequireAccount(const AccountDatabase& records)
{
    // The callers are coroutines, so the exception is held in their task and reaches whoever
    // awaits it.
    if (records.sharedProjection())
        throw notInSharedBoatError();
}

// Only the number 1 ticks a box; anything else stored there leaves it off.
bool boatSetupIsOne(const SqlValue& value)
{
    return value.isNumber() && value.toReal() == 1.0;
}

} // namespace

QCoro::Task<BoatUsage> BoatSetupService::loadUsage(AccountDatabase& records, qint64 boatId)
{
    boatSetupRequireAccount(records);
    QCoro::Task<std::optional<Row>> reading = records.read(
        [boatId](Database& db) { return BoatUsageStore::usage(db, boatId); });
    const std::optional<Row> stored = co_await std::move(reading);
    BoatUsage usage;
    if (!stored)
        co_return usage;
    const Row& row = *stored;
    const SqlValue status = row.value(QStringLiteral("legal_status"));
    // Only the exact, case-sensitive text "commercial" counts. Null, a number or any other text
    // falls back to "private", so a loaded usage never carries a third value.
    usage.legalStatus = status.isText() && status.toText() == QLatin1String("commercial") ? QStringLiteral("commercial")
                                                                                          : QStringLiteral("private");
    usage.crewedEnabled = boatSetupIsOne(row.value(QStringLiteral("crewed_enabled")));
    usage.bareboatEnabled = boatSetupIsOne(row.value(QStringLiteral("bareboat_enabled")));
    co_return usage;
}

QCoro::Task<CompanySelection> BoatSetupService::loadCompanies(AccountDatabase& records, std::optional<qint64> boatId)
{
    boatSetupRequireAccount(records);
    QCoro::Task<CompanySelection> reading = records.read(
        [boatId](Database& db) { return BoatCompanyPort::instance().selection(db, boatId); });
    co_return co_await std::move(reading);
}

QCoro::Task<qint64> BoatSetupService::saveBoat(AccountDatabase& records, BoatSetupForm form,
                                               std::optional<qint64> boatId, QDateTime now)
{
    std::optional<Boat> stored;
    // When getBoat finds nothing for boatId, stored stays empty and the save becomes an insert.
    // The returned id can then differ from the one passed in, so callers must carry on with the
    // returned one.
    if (boatId)
        stored = co_await BoatRecords::getBoat(records, *boatId);
    const Boat boat = form.toBoat(stored, now);
    if (!stored)
        co_return co_await BoatRecords::insertBoat(records, boat);
    co_await BoatRecords::updateBoat(records, boat);
    co_return *stored->id();
}

QCoro::Task<> BoatSetupService::saveUsageAndCompany(AccountDatabase& records, qint64 boatId, BoatUsage usage,
                                                    std::optional<qint64> companyId, QDateTime now)
{
    boatSetupRequireAccount(records);
    const QString updatedAt = IsoTimestamp(now).toIsoString();
    // Adding a boat schedules no backup of its own, so a new boat left untouched would stay
    // off the drive until some unrelated change; the side tables are its last write.
    QCoro::Task<> writing = records.write(
        {{QStringLiteral("boat_usage_settings"), QStringLiteral("owner_company_boats")}, boatId},
        BackupPolicy::RequestBackup, [boatId, usage, companyId, updatedAt](Database& db) {
            // Both steps run inside the same write. setBoatCompany is called for a null companyId
            // too, so that a link chosen earlier does not outlive the choice.
            BoatUsageStore::save(db, boatId, usage.legalStatus, usage.crewedEnabled, usage.bareboatEnabled, updatedAt);
            BoatCompanyPort::instance().setBoatCompany(db, boatId, companyId);
        });
    co_await std::move(writing);
}

} // namespace pelorin
