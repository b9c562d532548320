/*
 * Copies a service row into a plain value that no longer depends on the row, and picks its name by
 * language. Columns read with textOrNull or intOrNull keep NULL apart from an empty text or 0,
 * while the key and the contact fields become plain texts.
 */
#include "app/equipment_services/planned_service.h"

namespace pelorin {

PlannedService PlannedService::fromRow(const Row& row)
{
    PlannedService service;
    service.serviceKey = row.value(QStringLiteral("service_key")).toText();
    service.category = row.value(QStringLiteral("category")).textOrNull();
    service.engineKey = row.value(QStringLiteral("engine_key")).textOrNull();
    service.nameEl = row.value(QStringLiteral("name_el")).textOrNull();
    service.nameEn = row.value(QStringLiteral("name_en")).textOrNull();
    service.isCustom = row.value(QStringLiteral("is_custom")).toInt() == 1;
    service.lastServiceDate = row.value(QStringLiteral("last_service_date")).textOrNull();
    service.lastServiceHours = row.value(QStringLiteral("last_service_hours")).intOrNull();
    service.intervalHours = row.value(QStringLiteral("interval_hours")).intOrNull();
    service.intervalMonths = row.value(QStringLiteral("interval_months")).intOrNull();
    service.metadata = row.value(QStringLiteral("metadata")).textOrNull();
    service.companyName = row.value(QStringLiteral("company_name")).toText();
    service.phone = row.value(QStringLiteral("phone")).toText();
    service.email = row.value(QStringLiteral("email")).toText();
    return service;
}

// Every language other than "el" gets the English name, and a missing name is not replaced by the
// other one. The reference points into this service and must not outlive it.
const std::optional<QString>& PlannedService::name(const QString& language) const
{
    return language == QLatin1String("el") ? nameEl : nameEn;
}

} // namespace pelorin
