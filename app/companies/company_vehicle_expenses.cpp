/*
 * Turns the service and obligation records of company-owned vehicles into expense-like rows.
 * Missing tables are checked for first, then the vehicles are walked one by one, with their
 * services before their obligations. The two kinds count differently: a service with a cost is
 * listed whether paid or not, while an obligation appears once it is paid. Nothing is stored, so
 * the rows follow the vehicle records.
 */
#include "app/companies/company_vehicle_expenses.h"

#include "app/store/database.h"
#include "app/vehicles/vehicle_rules.h"
#include "app/vehicles/vehicle_store.h"

namespace pelorin {

namespace {

// The obligation's label in costs, the same in every language.
QString companyVehicleObligationLabel(const SqlValue& kind)
{
    const QString text = kind.toText();
    if (text == QLatin1String("insurance"))
        return QStringLiteral("Ασφάλεια");
    if (text == QLatin1String("inspection"))
        return QStringLiteral("ΚΤΕΟ");
    if (text == QLatin1String("road_tax"))
        return QStringLiteral("Τέλη κυκλοφορίας");
    // Another kind shows as it is stored.
    return text;
}

Row companyVehicleRow(qint64 company, qint64 vehicle, const QString& title, const QString& date, qint64 amount,
                      qint64 paid)
{
    return Row{{QStringLiteral("company_id"), company},  {QStringLiteral("vehicle_id"), vehicle},
               {QStringLiteral("title"), title},         {QStringLiteral("expense_date"), date},
               {QStringLiteral("amount_cents"), amount}, {QStringLiteral("paid_cents"), paid}};
}

} // namespace

Rows CompanyVehicleExpenses::load(Database& db)
{
    // The table is checked first, so its columns are asked for only when it exists.
    if (!db.tableExists(QStringLiteral("personal_vehicles"))
        || !db.tableColumns(QStringLiteral("personal_vehicles")).contains(QStringLiteral("owner_company_id")))
        return {};
    const bool withServices = db.tableExists(QStringLiteral("personal_vehicle_services"));
    const bool withObligations = db.tableExists(QStringLiteral("personal_vehicle_obligations"));

    Rows costs;
    for (const Row& vehicle : VehicleStore::companyVehicles(db)) {
        const SqlValue company = vehicle.value(QStringLiteral("owner_company_id"));
        // Without an owner there is no company to charge the costs to.
        if (company.isNull())
            continue;
        const qint64 companyId = company.toInt();
        const qint64 vehicleId = vehicle.value(QStringLiteral("id")).toInt();
        const QString name = vehicleName(vehicle) + QStringLiteral(" · ");
        if (withServices) {
            for (const Row& service : VehicleStore::servicesInTableOrder(db, vehicleId)) {
                const SqlValue stored = service.value(QStringLiteral("cost"));
                const double cost = stored.isNull() ? 0 : stored.toReal();
                // Written as a negation, this drops a NaN along with zero and negative costs; cost
                // <= 0 would let it through.
                if (!(cost > 0))
                    continue;
                const qint64 cents = vehicleCents(cost, QStringLiteral("cost"));
                const SqlValue description = service.value(QStringLiteral("description"));
                // Paid is all or nothing: a service of 12050 cents gives paid_cents 12050 with the
                // status "paid", and 0 with another status.
                const bool paid = service.value(QStringLiteral("payment_status")).toText() == QLatin1String("paid");
                costs.push_back(
                    companyVehicleRow(companyId, vehicleId,
                                      name + (description.isNull() ? QStringLiteral("Service") : description.toText()),
                                      service.value(QStringLiteral("service_date")).toText(), cents, paid ? cents : 0));
            }
        }
        if (withObligations) {
            for (const Row& obligation : VehicleStore::obligationsInTableOrder(db, vehicleId)) {
                const SqlValue stored = obligation.value(QStringLiteral("amount"));
                const double amount = stored.isNull() ? 0 : stored.toReal();
                // An unpaid obligation is left out altogether, which is why the row below can give
                // its full amount as paid.
                if (!(amount > 0) || obligation.value(QStringLiteral("paid")).toInt() != 1)
                    continue;
                const qint64 cents = vehicleCents(amount, QStringLiteral("amount"));
                // The day of payment dates the cost; an obligation paid without one falls under
                // its due date.
                const SqlValue paidDate = obligation.value(QStringLiteral("paid_date"));
                const QString date = paidDate.isNull() ? obligation.value(QStringLiteral("due_date")).toText()
                                                       : paidDate.toText();
                costs.push_back(
                    companyVehicleRow(companyId, vehicleId,
                                      name + companyVehicleObligationLabel(obligation.value(QStringLiteral("kind"))),
                                      date, cents, cents));
            }
        }
    }
    return costs;
}

} // namespace pelorin
