/*
 * Turns the set-up pages' arguments into string-keyed maps and back. Unset optionals are left out
 * when writing, and a missing key reads back as none, an empty text or false.
 */
#include "app/boats/boat_route_names.h"

namespace pelorin {

namespace {

std::optional<QString> boatRouteText(const QVariantMap& map, const QString& key)
{
    // A missing key gives an invalid QVariant, whose text is empty, so absent and empty both end
    // as none.
    const QString text = map.value(key).toString();
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

} // namespace

QVariantMap BoatSetupRequest::toMap() const
{
    QVariantMap map{{QStringLiteral("language"), language},
                    {QStringLiteral("isEditing"), isEditing},
                    {QStringLiteral("returnBoatId"), returnBoatId}};
    if (boatId)
        map.insert(QStringLiteral("boatId"), *boatId);
    return map;
}

BoatSetupRequest BoatSetupRequest::fromMap(const QVariantMap& map)
{
    // Tested before converting, because toLongLong() turns a missing or null value into 0, which
    // would pass for a real boat id.
    const QVariant boatId = map.value(QStringLiteral("boatId"));
    return {
        .language = map.value(QStringLiteral("language")).toString(),
        .isEditing = map.value(QStringLiteral("isEditing")).toBool(),
        .boatId = boatId.isValid() && !boatId.isNull() ? std::optional<qint64>(boatId.toLongLong()) : std::nullopt,
        .returnBoatId = map.value(QStringLiteral("returnBoatId")).toBool(),
    };
}

QVariantMap DocumentsSetupArguments::toMap() const
{
    // The boat's entries and the two below share one flat map, so an insert replaces a boat entry
    // of the same key.
    QVariantMap map = boat.toMap();
    if (categoryId)
        map.insert(QStringLiteral("categoryId"), *categoryId);
    if (documentKey)
        map.insert(QStringLiteral("documentKey"), *documentKey);
    return map;
}

DocumentsSetupArguments DocumentsSetupArguments::fromMap(const QVariantMap& map)
{
    return {BoatPageArguments::fromMap(map), boatRouteText(map, QStringLiteral("categoryId")),
            boatRouteText(map, QStringLiteral("documentKey"))};
}

} // namespace pelorin
