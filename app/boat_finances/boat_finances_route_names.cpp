/*
 * Turns the page's arguments into a QVariantMap and back; both directions must use the same keys.
 */
#include "app/boat_finances/boat_finances_route_names.h"

namespace pelorin {

QVariantMap BoatFinancesArguments::toMap() const
{
    QVariantMap map{{QStringLiteral("boatId"), boatId},
                    {QStringLiteral("expensesExpanded"), expensesExpanded},
                    {QStringLiteral("chartersOnly"), chartersOnly}};
    if (quickCreate)
        map.insert(QStringLiteral("quickCreate"), *quickCreate);
    return map;
}

BoatFinancesArguments BoatFinancesArguments::fromMap(const QVariantMap& map)
{
    const QVariant quickCreate = map.value(QStringLiteral("quickCreate"));
    // Filled in the order the fields are declared. A missing key reads as 0 or false, the same as
    // the field defaults, so a map with only boatId 7 gives {7, false, false, nullopt}.
    return {map.value(QStringLiteral("boatId")).toLongLong(), map.value(QStringLiteral("expensesExpanded")).toBool(),
            map.value(QStringLiteral("chartersOnly")).toBool(),
            quickCreate.isValid() && !quickCreate.isNull() ? std::optional<QString>(quickCreate.toString())
                                                           : std::nullopt};
}

} // namespace pelorin
