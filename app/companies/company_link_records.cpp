/*
 * Runs the link queries as jobs on the account database and shapes their rows into the structs the
 * screens use. Lookups for display go through records.read, while link changes go through
 * records.write with a note of the table and boat concerned and a backup policy. The jobs capture
 * their ids by value and do their SQL through CompanyLinkStore. The boat set-up takes another
 * path: connectBoatSetup hands it two functions that work directly on a Database.
 */
#include "app/companies/company_link_records.h"

#include "app/boats/boat_company_port.h"
#include "app/boats/boat_store.h"
#include "app/companies/company_link_store.h"
#include "app/companies/company_store.h"
#include "app/store/account_database.h"

namespace pelorin {

namespace {

// Describes a write by the table it touches and, for boat links, the boat. QLatin1String only
// wraps the pointer, so table must be a lasting Latin-1 string; the callers pass literals.
RecordsChanged companyLinkChange(const char* table, std::optional<qint64> boatId = std::nullopt)
{
    return {{QLatin1String(table)}, boatId, nullptr};
}

// The non-blank parts joined; each part as given.
QString companyLinkJoin(const QStringList& parts, const QString& separator)
{
    // Trimming only decides whether a part counts as blank. Dropping blank parts before the join
    // avoids stray separators: {"", "B"} with " " gives "B", not " B".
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
        selection.companies.push_back(
            {row.value(QStringLiteral("id")).toInt(), row.value(QStringLiteral("name")).toText()});
    // A boat that has no id yet has no link to look up, so linkedCompanyId keeps its initial
    // value.
    if (boatId)
        selection.linkedCompanyId = CompanyLinkStore::companyOfBoat(db, *boatId);
    return selection;
}

} // namespace

QCoro::Task<CompanyLinks> CompanyLinkRecords::load(AccountDatabase& records, qint64 companyId)
{
    QCoro::Task<CompanyLinks> reading = records.read([companyId](Database& db) {
        // The linked ids are gathered first and the boats then filtered against them, so the
        // result keeps the order of BoatStore::all. With links to 3 and 9 but only boats 3 and 5
        // stored, just boat 3 is listed.
        const QSet<qint64> linked = CompanyLinkStore::boatIdsOf(db, companyId);
        CompanyLinks links;
        for (const Boat& boat : BoatStore::all(db)) {
            if (boat.id() && linked.contains(*boat.id()))
                links.boats.push_back({*boat.id(), boat.name()});
        }
        // Fits in a read even before any vehicle table exists, as vehiclesOf then gives no rows.
        links.vehicles = PersonalVehicle::fromRows(CompanyLinkStore::vehiclesOf(db, companyId));
        return links;
    });
    co_return co_await std::move(reading);
}

QCoro::Task<CompanyBoatChoice> CompanyLinkRecords::boatChoice(AccountDatabase& records)
{
    QCoro::Task<CompanyBoatChoice> reading = records.read([](Database& db) {
        // Boats and links are read in the same job and returned side by side, unfiltered; matching
        // a boat to its link is left to the receiver.
        const Rows rows = CompanyLinkStore::allBoatLinks(db);
        std::vector<CompanyBoatLink> links;
        links.reserve(rows.size());
        for (const Row& row : rows)
            links.push_back(
                {row.value(QStringLiteral("boat_id")).toInt(), row.value(QStringLiteral("company_id")).toInt()});
        return CompanyBoatChoice{BoatStore::all(db), std::move(links)};
    });
    co_return co_await std::move(reading);
}

// False covers a link to any company, including this one; the existing link is left as it was.
QCoro::Task<bool> CompanyLinkRecords::linkBoat(AccountDatabase& records, qint64 boatId, qint64 companyId)
{
    QCoro::Task<bool> writing = records.write(
        companyLinkChange("owner_company_boats", boatId), BackupPolicy::AwaitedByPage,
        [boatId, companyId](Database& db) { return CompanyLinkStore::linkBoat(db, boatId, companyId); });
    co_return co_await std::move(writing);
}

// The count of removed rows is dropped, so unlinking a boat that is no longer linked to this
// company completes like any other call.
QCoro::Task<> CompanyLinkRecords::unlinkBoat(AccountDatabase& records, qint64 boatId, qint64 companyId)
{
    QCoro::Task<> writing = records.write(companyLinkChange("owner_company_boats", boatId), BackupPolicy::AwaitedByPage,
                                          [boatId, companyId](Database& db) {
        CompanyLinkStore::unlinkBoat(db, boatId, companyId);
    });
    co_await std::move(writing);
}

// Goes through records.write, unlike load, but with NoBackup: the job itself only selects rows and
// so leaves no change to back up.
QCoro::Task<std::vector<PersonalVehicle>> CompanyLinkRecords::vehicleChoice(AccountDatabase& records)
{
    QCoro::Task<std::vector<PersonalVehicle>> preparing = records.write(
        companyLinkChange("personal_vehicles"), BackupPolicy::NoBackup,
        [](Database& db) { return PersonalVehicle::fromRows(CompanyLinkStore::allVehicles(db)); });
    co_return co_await std::move(preparing);
}

// Overwrites any company the vehicle already has, where linkBoat would refuse. The change names no
// boat, as only personal_vehicles is touched.
QCoro::Task<> CompanyLinkRecords::linkVehicle(AccountDatabase& records, qint64 vehicleId, qint64 companyId)
{
    QCoro::Task<> writing = records.write(companyLinkChange("personal_vehicles"), BackupPolicy::AwaitedByPage,
                                          [vehicleId, companyId](Database& db) {
        CompanyLinkStore::setVehicleCompany(db, vehicleId, companyId);
    });
    co_await std::move(writing);
}

QCoro::Task<> CompanyLinkRecords::unlinkVehicle(AccountDatabase& records, qint64 vehicleId, qint64 companyId)
{
    QCoro::Task<> writing = records.write(companyLinkChange("personal_vehicles"), BackupPolicy::AwaitedByPage,
                                          [vehicleId, companyId](Database& db) {
        CompanyLinkStore::clearVehicleCompany(db, vehicleId, companyId);
    });
    co_await std::move(writing);
}

// The set-up gets setBoatCompany rather than linkBoat, so a choice made there replaces an existing
// link or clears it.
void CompanyLinkRecords::connectBoatSetup()
{
    BoatCompanyPort::instance().connect({&companyLinkSelection, &CompanyLinkStore::setBoatCompany});
}

// Joins twice: make and model with a space, then that name and the registration with the dot. Make
// "A", a blank model and registration "X-1" give "A · X-1". The type steps in only when make and
// model are both blank, and if everything is blank the label is empty.
QString CompanyLinkRecords::vehicleLabel(const PersonalVehicle& vehicle)
{
    QString name = companyLinkJoin({vehicle.make, vehicle.model}, QStringLiteral(" "));
    if (name.isEmpty())
        name = vehicle.type.value_or(QString());
    return companyLinkJoin({name, vehicle.registration}, QStringLiteral(" · "));
}

} // namespace pelorin
