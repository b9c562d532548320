/*
 * Holds the SQL for both kinds of link: a boat's link is a row of owner_company_boats, a vehicle's
 * is a column of its own row. The boat inserts lean on a uniqueness constraint in the table, since
 * OR IGNORE and OR REPLACE act only on a conflict and would otherwise add a second row. Each
 * change is a single statement, and no method opens a transaction.
 */
#include "app/companies/company_link_store.h"

#include "app/store/database.h"

namespace pelorin {

QSet<qint64> CompanyLinkStore::boatIdsOf(Database& db, qint64 companyId)
{
    QSet<qint64> ids;
    for (const Row& row :
         db.query(QStringLiteral("SELECT boat_id FROM owner_company_boats WHERE company_id = ?"), {companyId}))
        ids.insert(row.value(QStringLiteral("boat_id")).toInt());
    return ids;
}

Rows CompanyLinkStore::allBoatLinks(Database& db)
{
    return db.query(QStringLiteral("SELECT boat_id, company_id FROM owner_company_boats"));
}

std::optional<qint64> CompanyLinkStore::companyOfBoat(Database& db, qint64 boatId)
{
    const SqlValue company = db.scalar(QStringLiteral("SELECT company_id FROM owner_company_boats WHERE boat_id = ?"),
                                       {boatId});
    return company.isNull() ? std::nullopt : std::optional<qint64>(company.toInt());
}

// If boat 5 is linked to company 2, linking it to company 3 changes no row: the result is false
// and company 2 stays.
bool CompanyLinkStore::linkBoat(Database& db, qint64 boatId, qint64 companyId)
{
    return db.execute(QStringLiteral("INSERT OR IGNORE INTO owner_company_boats (boat_id, company_id) VALUES (?, ?)"),
                      {boatId, companyId})
        > 0;
}

// With no company given, the boat's link is deleted whichever company it names, unlike unlinkBoat.
void CompanyLinkStore::setBoatCompany(Database& db, qint64 boatId, std::optional<qint64> companyId)
{
    if (companyId)
        db.execute(QStringLiteral("INSERT OR REPLACE INTO owner_company_boats (boat_id, company_id) VALUES (?, ?)"),
                   {boatId, *companyId});
    else
        db.execute(QStringLiteral("DELETE FROM owner_company_boats WHERE boat_id = ?"), {boatId});
}

// Both ids must match, so a boat that has since moved to another company keeps its new link and
// the result is 0.
int CompanyLinkStore::unlinkBoat(Database& db, qint64 boatId, qint64 companyId)
{
    return db.execute(QStringLiteral("DELETE FROM owner_company_boats WHERE boat_id = ? AND company_id = ?"),
                      {boatId, companyId});
}

Rows CompanyLinkStore::vehiclesOf(Database& db, qint64 companyId)
{
    const QString table = QStringLiteral("personal_vehicles");
    // The table is checked before its columns, and both before the SELECT, which would fail on a
    // missing name.
    if (!db.tableExists(table) || !db.tableColumns(table).contains(QStringLiteral("owner_company_id")))
        return {};
    return db.query(QStringLiteral("SELECT * FROM personal_vehicles WHERE owner_company_id = ? ORDER BY id DESC"),
                    {companyId});
}

Rows CompanyLinkStore::allVehicles(Database& db)
{
    return db.query(QStringLiteral("SELECT * FROM personal_vehicles ORDER BY id DESC"));
}

int CompanyLinkStore::setVehicleCompany(Database& db, qint64 vehicleId, qint64 companyId)
{
    // The company is bound first because SET precedes WHERE. Both ids are qint64, so a swap would
    // still compile.
    return db.execute(QStringLiteral("UPDATE personal_vehicles SET owner_company_id = ? WHERE id = ?"),
                      {companyId, vehicleId});
}

int CompanyLinkStore::clearVehicleCompany(Database& db, qint64 vehicleId, qint64 companyId)
{
    // Here the vehicle is bound first, the reverse of setVehicleCompany.
    return db.execute(
        QStringLiteral("UPDATE personal_vehicles SET owner_company_id = NULL WHERE id = ? AND owner_company_id = ?"),
        {vehicleId, companyId});
}

Rows CompanyLinkStore::boatLinksWithNames(Database& db)
{
    // The inner join drops links without a company row; allBoatLinks keeps them.
    return db.query(QStringLiteral("SELECT l.boat_id, l.company_id, c.name FROM owner_company_boats l "
                                   "JOIN owner_companies c ON c.id = l.company_id"));
}

} // namespace pelorin
