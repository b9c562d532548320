#include "app/companies/company_link_records.h"

#include "app/backup/auto_backup_scheduler.h"
#include "app/boats/boat_store.h"
#include "app/companies/company_link_store.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/store/account_database.h"

namespace pelorin {

namespace {

RecordsChanged companyLinkChange(const char* table)
{
    return {{QLatin1String(table)}, std::nullopt, nullptr};
}

QString companyLinkPart(const Row& row, const char* column)
{
    const SqlValue value = row.value(QLatin1String(column));
    return value.isNull() ? QString() : value.toText();
}

// The non-blank parts joined; each part as given.
QString companyLinkJoin(const QStringList& parts, const QString& separator)
{
    QStringList kept;
    for (const QString& part : parts) {
        if (!part.trimmed().isEmpty())
            kept << part;
    }
    return kept.join(separator);
}

} // namespace

QCoro::Task<CompanyLinks> CompanyLinkRecords::load(qint64 companyId)
{
    QCoro::Task<CompanyLinks> reading = AccountDatabase::instance().read([companyId](Database& db) {
        CompanyLinkStore::prepareBoatLinks(db);
        const QSet<qint64> linked = CompanyLinkStore::boatIdsOf(db, companyId);
        CompanyLinks links;
        for (const Boat& boat : BoatStore::all(db)) {
            if (boat.id() && linked.contains(*boat.id()))
                links.boats.push_back({*boat.id(), boat.name()});
        }
        links.vehicles = CompanyLinkStore::vehiclesOf(db, companyId);
        return links;
    });
    co_return co_await std::move(reading);
}

QCoro::Task<CompanyBoatChoice> CompanyLinkRecords::boatChoice()
{
    QCoro::Task<CompanyBoatChoice> reading = AccountDatabase::instance().read([](Database& db) {
        CompanyLinkStore::prepareBoatLinks(db);
        return CompanyBoatChoice{BoatStore::all(db), CompanyLinkStore::allBoatLinks(db)};
    });
    co_return co_await std::move(reading);
}

QCoro::Task<bool> CompanyLinkRecords::linkBoat(qint64 boatId, qint64 companyId)
{
    QCoro::Task<bool> writing =
        AccountDatabase::instance().write(companyLinkChange("owner_company_boats"), BackupPolicy::NoBackup, [boatId, companyId](Database& db) {
            CompanyLinkStore::prepareBoatLinks(db);
            return CompanyLinkStore::linkBoat(db, boatId, companyId);
        });
    co_return co_await std::move(writing);
}

QCoro::Task<> CompanyLinkRecords::unlinkBoat(qint64 boatId, qint64 companyId)
{
    QCoro::Task<> writing = AccountDatabase::instance().write(companyLinkChange("owner_company_boats"), BackupPolicy::NoBackup,
                                                              [boatId, companyId](Database& db) {
                                                                  CompanyLinkStore::prepareBoatLinks(db);
                                                                  CompanyLinkStore::unlinkBoat(db, boatId, companyId);
                                                              });
    co_await std::move(writing);
}

QCoro::Task<Rows> CompanyLinkRecords::vehicleChoice()
{
    QCoro::Task<Rows> preparing =
        AccountDatabase::instance().write(companyLinkChange("personal_vehicles"), BackupPolicy::NoBackup, [](Database& db) {
            CompanyLinkStore::prepareVehicleOwnership(db);
            return CompanyLinkStore::allVehicles(db);
        });
    co_return co_await std::move(preparing);
}

QCoro::Task<> CompanyLinkRecords::linkVehicle(qint64 vehicleId, qint64 companyId)
{
    QCoro::Task<> writing = AccountDatabase::instance().write(
        companyLinkChange("personal_vehicles"), BackupPolicy::NoBackup,
        [vehicleId, companyId](Database& db) { CompanyLinkStore::setVehicleCompany(db, vehicleId, companyId); });
    co_await std::move(writing);
}

QCoro::Task<> CompanyLinkRecords::unlinkVehicle(qint64 vehicleId, qint64 companyId)
{
    QCoro::Task<> writing = AccountDatabase::instance().write(
        companyLinkChange("personal_vehicles"), BackupPolicy::NoBackup,
        [vehicleId, companyId](Database& db) { CompanyLinkStore::clearVehicleCompany(db, vehicleId, companyId); });
    co_await std::move(writing);
}

QCoro::Task<bool> CompanyLinkRecords::backUp()
{
    try {
        QCoro::Task<QString> backup = AutoBackupScheduler::instance().backupAndWait();
        co_await std::move(backup);
        co_return true;
    } catch (const AppError& error) {
        debugLine(QStringLiteral("Company link backup failed: ") + error.text());
    }
    co_return false;
}

QString CompanyLinkRecords::vehicleLabel(const Row& vehicle)
{
    QString name = companyLinkJoin({companyLinkPart(vehicle, "make"), companyLinkPart(vehicle, "model")}, QStringLiteral(" "));
    if (name.isEmpty())
        name = companyLinkPart(vehicle, "type");
    return companyLinkJoin({name, companyLinkPart(vehicle, "registration")}, QStringLiteral(" · "));
}

} // namespace pelorin
