/*
 * Converts between the JSON of a public service and the values of the edit form, and picks the
 * entries a reader may see. Reading and writing walk the same field array by index, so texts[i]
 * belongs to kMarinePublicServiceFields[i] in both directions.
 */
#include "app/marine_services/marine_public_service_rules.h"

#include "app/marine_services/marine_directory_values.h"

namespace pelorin {

MarinePublicServiceForm marinePublicServiceForm(const std::optional<JsonValue>& entry)
{
    MarinePublicServiceForm form;
    if (!entry)
        return form;
    form.id = marineMemberText(*entry, QStringLiteral("id"));
    for (size_t i = 0; i < kMarinePublicServiceFields.size(); ++i)
        form.texts[i] = marineMemberText(*entry, QLatin1String(kMarinePublicServiceFields[i]));
    const JsonValue* active = entry->find(QStringLiteral("active"));
    // Only an explicit false turns the switch off; a missing member or a value of another type
    // leaves it on.
    form.active = !(active && active->isBool() && !active->toBool());
    return form;
}

JsonValue marinePublicServiceItem(const MarinePublicServiceForm& form)
{
    JsonValue item = JsonValue::object();
    // A new entry gets no "id" member at all, not an empty one.
    if (form.id)
        item.insert(QStringLiteral("id"), *form.id);
    for (size_t i = 0; i < kMarinePublicServiceFields.size(); ++i)
        item.insert(QLatin1String(kMarinePublicServiceFields[i]), form.texts[i]);
    item.insert(QStringLiteral("active"), form.active);
    return item;
}

std::vector<JsonValue> visibleMarinePublicServices(const std::vector<JsonValue>& entries, bool administrator)
{
    std::vector<JsonValue> out;
    for (const JsonValue& entry : entries) {
        if (administrator || marineMemberIsTrue(entry, QStringLiteral("active")))
            out.push_back(entry);
    }
    return out;
}

} // namespace pelorin
