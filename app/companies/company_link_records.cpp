#include "app/companies/company_link_records.h"

#include "app/boats/boat_company_port.h"
#include "app/boats/boat_store.h"
#include "app/companies/company_link_store.h"
#include "app/companies/company_store.h"
#include "app/store/account_database.h"

namespace pelorin {

namespace {

RecordsChanged companyLinkChange(const char* table, std::optional<qint64> boatId = std::nullopt)
{
    return {{QLatin1String(table)}, boatId, nullptr};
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

// What the boat set-up offers: every company by name, and the boat's own link.
CompanySelection companyLinkSelection(Database& db, std::optional<qint64> boatId)
{
    CompanySelection selection;
    for (const Row& row : CompanyStore::list(db))
        selection.companies.push_back({row.value(QStringLiteral("id")).toInt(), row.value(QStringLiteral("name")).toText()});
    if (boatId)
        selection.linkedCompanyId = CompanyLinkStore::companyOfBoat(db, *boatId);
    return selection;
}

} // namespace

QCoro::Task<CompanyLinks> CompanyLinkRecords::load(AccountDatabase& records, qint64 companyId)
{
    QCoro::Task<CompanyLinks> reading = records.read([companyId](Database& db) {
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

QCoro::Task<CompanyBoatChoice> CompanyLinkRecords::boatChoice(AccountDatabase& records)
{
    QCoro::Task<CompanyBoatChoice> reading = records.read([](Database& db) {
        return CompanyBoatChoice{BoatStore::all(db), CompanyLinkStore::allBoatLinks(db)};
    });
    co_return co_await std::move(reading);
}

QCoro::Task<bool> CompanyLinkRecords::linkBoat(AccountDatabase& records, qint64 boatId, qint64 companyId)
{
    QCoro::Task<bool> writing =
        records.write(companyLinkChange("owner_company_boats", boatId), BackupPolicy::AwaitedByPage, [boatId, companyId](Database& db) {
            return CompanyLinkStore::linkBoat(db, boatId, companyId);
        });
    co_return co_await std::move(writing);
}

QCoro::Task<> CompanyLinkRecords::unlinkBoat(AccountDatabase& records, qint64 boatId, qint64 companyId)
{
    QCoro::Task<> writing =
        records.write(companyLinkChange("owner_company_boats", boatId), BackupPolicy::AwaitedByPage, [boatId, companyId](Database& db) {
            CompanyLinkStore::unlinkBoat(db, boatId, companyId);
        });
    co_await std::move(writing);
}

QCoro::Task<Rows> CompanyLinkRecords::vehicleChoice(AccountDatabase& records)
{
    QCoro::Task<Rows> preparing =
        records.write(companyLinkChange("personal_vehicles"), BackupPolicy::NoBackup, [](Database& db) {
            return CompanyLinkStore::allVehicles(db);
        });
    co_return co_await std::move(preparing);
}

QCoro::Task<> CompanyLinkRecords::linkVehicle(AccountDatabase& records, qint64 vehicleId, qint64 companyId)
{
    QCoro::Task<> writing = records.write(
        companyLinkChange("personal_vehicles"), BackupPolicy::AwaitedByPage,
        [vehicleId, companyId](Database& db) { CompanyLinkStore::setVehicleCompany(db, vehicleId, companyId); });
    co_await std::move(writing);
}

QCoro::Task<> CompanyLinkRecords::unlinkVehicle(AccountDatabase& records, qint64 vehicleId, qint64 companyId)
{
    QCoro::Task<> writing = records.write(
        companyLinkChange("personal_vehicles"), BackupPolicy::AwaitedByPage,
        [vehicleId, companyId](Database& db) { CompanyLinkStore::clearVehicleCompany(db, vehicleId, companyId); });
    co_await std::move(writing);
}

void CompanyLinkRecords::connectBoatSetup()
{
    BoatCompanyPort::instance().connect({&companyLinkSelection, &CompanyLinkStore::setBoatCompany});
}

QString CompanyLinkRecords::vehicleLabel(const Row& vehicle)
{
    QString name = companyLinkJoin({companyLinkPart(vehicle, "make"), companyLinkPart(vehicle, "model")}, QStringLiteral(" "));
    if (name.isEmpty())
        name = companyLinkPart(vehicle, "type");
    return companyLinkJoin({name, companyLinkPart(vehicle, "registration")}, QStringLiteral(" · "));
}

} // namespace pelorin
