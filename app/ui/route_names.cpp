/*
 * Converts typed page arguments to the QVariantMap a route carries, and back. Each toMap has a
 * fromMap that reads the same literal keys, so a key changed in one must change in the other.
 * Optional values that were not given are left out of the map, while a missing number, flag or
 * plain text reads back as 0, false or empty. Arguments that carry a boatId put it at the top
 * level, where RootNavigator::makeNamed looks for it.
 */
#include "app/ui/route_names.h"

namespace pelorin {

namespace {

// Absent and null both read as "not given".
std::optional<QString> routeOptionalText(const QVariantMap& map, const QString& key)
{
    // A text that is empty but not null still counts as given.
    const QVariant value = map.value(key);
    return value.isValid() && !value.isNull() ? std::optional<QString>(value.toString()) : std::nullopt;
}

void routeInsertLanguage(QVariantMap& map, const std::optional<QString>& language)
{
    if (language)
        map.insert(QStringLiteral("language"), *language);
}

} // namespace

void BoatPageArguments::addTo(QVariantMap& map) const
{
    map.insert(QStringLiteral("boatId"), boatId);
    map.insert(QStringLiteral("boatName"), boatName);
    map.insert(QStringLiteral("language"), language);
}

QVariantMap BoatPageArguments::toMap() const
{
    QVariantMap map;
    addTo(map);
    return map;
}

BoatPageArguments BoatPageArguments::fromMap(const QVariantMap& map)
{
    // Other keys are ignored, so this can also read the larger maps of MaintenanceArguments and
    // MedicalKitArguments. A missing boatId gives 0, which the navigator takes as no boat.
    return {map.value(QStringLiteral("boatId")).toLongLong(), map.value(QStringLiteral("boatName")).toString(),
            map.value(QStringLiteral("language")).toString()};
}

QVariantMap AppearanceSettingsArguments::toMap() const
{
    return {{QStringLiteral("language"), language}};
}

AppearanceSettingsArguments AppearanceSettingsArguments::fromMap(const QVariantMap& map)
{
    return {map.value(QStringLiteral("language")).toString()};
}

QVariantMap BackupSettingsArguments::toMap() const
{
    // The callback travels as a live PageAction inside the QVariant, so this map is meant for use
    // within the process, not for saving.
    QVariantMap map{{QStringLiteral("onDataChanged"), QVariant::fromValue(onDataChanged)}};
    routeInsertLanguage(map, language);
    return map;
}

BackupSettingsArguments BackupSettingsArguments::fromMap(const QVariantMap& map)
{
    return {routeOptionalText(map, QStringLiteral("language")),
            map.value(QStringLiteral("onDataChanged")).value<PageAction>()};
}

QVariantMap BoatTransferHubArguments::toMap() const
{
    QVariantMap map{{QStringLiteral("refresh"), QVariant::fromValue(refresh)}};
    routeInsertLanguage(map, language);
    return map;
}

BoatTransferHubArguments BoatTransferHubArguments::fromMap(const QVariantMap& map)
{
    // Without the refresh key, value<PageAction>() yields a default-constructed PageAction.
    return {routeOptionalText(map, QStringLiteral("language")),
            map.value(QStringLiteral("refresh")).value<PageAction>()};
}

QVariantMap NotificationSettingsArguments::toMap() const
{
    return {{QStringLiteral("settingsMode"), settingsMode}, {QStringLiteral("language"), language}};
}

NotificationSettingsArguments NotificationSettingsArguments::fromMap(const QVariantMap& map)
{
    return {map.value(QStringLiteral("settingsMode")).toBool(), map.value(QStringLiteral("language")).toString()};
}

QVariantMap MyCompaniesArguments::toMap() const
{
    // No prefill and an empty prefill are different: the first gives an empty map, the second a
    // map whose prefill key holds an empty map, and fromMap turns them back into nullopt and an
    // empty QVariantMap.
    if (!prefill)
        return {};
    return {{QStringLiteral("prefill"), *prefill}};
}

MyCompaniesArguments MyCompaniesArguments::fromMap(const QVariantMap& map)
{
    const QVariant prefill = map.value(QStringLiteral("prefill"));
    return {prefill.isValid() ? std::optional<QVariantMap>(prefill.toMap()) : std::nullopt};
}

QVariantMap MaintenanceArguments::toMap() const
{
    // Starts from the boat's three keys and adds its own beside them, so
    // BoatPageArguments::fromMap can read its part from the same map.
    QVariantMap map = boat.toMap();
    if (focusTaskCode)
        map.insert(QStringLiteral("focusTaskCode"), *focusTaskCode);
    map.insert(QStringLiteral("crewTasksMode"), crewTasksMode);
    map.insert(QStringLiteral("refuelMode"), refuelMode);
    map.insert(QStringLiteral("openAddFuelOnStart"), openAddFuelOnStart);
    return map;
}

MaintenanceArguments MaintenanceArguments::fromMap(const QVariantMap& map)
{
    return {BoatPageArguments::fromMap(map), routeOptionalText(map, QStringLiteral("focusTaskCode")),
            map.value(QStringLiteral("crewTasksMode")).toBool(), map.value(QStringLiteral("refuelMode")).toBool(),
            map.value(QStringLiteral("openAddFuelOnStart")).toBool()};
}

QVariantMap MedicineDetailsArguments::toMap() const
{
    // Carries no boatName, yet uses the same boatId key as the boat pages, so the navigator ties
    // this page to its boat too.
    QVariantMap map{{QStringLiteral("boatId"), boatId},
                    {QStringLiteral("language"), language},
                    {QStringLiteral("code"), code},
                    {QStringLiteral("name"), name},
                    {QStringLiteral("requiredQuantity"), requiredQuantity}};
    if (requiredQuantity2to24h)
        map.insert(QStringLiteral("requiredQuantity2to24h"), *requiredQuantity2to24h);
    if (requiredQuantityUnder2h)
        map.insert(QStringLiteral("requiredQuantityUnder2h"), *requiredQuantityUnder2h);
    return map;
}

MedicineDetailsArguments MedicineDetailsArguments::fromMap(const QVariantMap& map)
{
    // The last two are both optional texts, so swapping them would still compile and exchange the
    // two quantities.
    return {map.value(QStringLiteral("boatId")).toLongLong(),
            map.value(QStringLiteral("language")).toString(),
            map.value(QStringLiteral("code")).toString(),
            map.value(QStringLiteral("name")).toString(),
            map.value(QStringLiteral("requiredQuantity")).toLongLong(),
            routeOptionalText(map, QStringLiteral("requiredQuantity2to24h")),
            routeOptionalText(map, QStringLiteral("requiredQuantityUnder2h"))};
}

QVariantMap MedicalKitArguments::toMap() const
{
    QVariantMap map = boat.toMap();
    if (openCode)
        map.insert(QStringLiteral("openCode"), *openCode);
    return map;
}

MedicalKitArguments MedicalKitArguments::fromMap(const QVariantMap& map)
{
    return {BoatPageArguments::fromMap(map), routeOptionalText(map, QStringLiteral("openCode"))};
}

QVariantMap MaritimeCvArguments::toMap() const
{
    return {{QStringLiteral("availabilityOnly"), availabilityOnly}};
}

MaritimeCvArguments MaritimeCvArguments::fromMap(const QVariantMap& map)
{
    return {map.value(QStringLiteral("availabilityOnly")).toBool()};
}

QVariantMap CommunityHomeArguments::toMap() const
{
    return {{QStringLiteral("embedded"), embedded}};
}

CommunityHomeArguments CommunityHomeArguments::fromMap(const QVariantMap& map)
{
    return {map.value(QStringLiteral("embedded")).toBool()};
}

// No boatId is written, so makeNamed marks the page as belonging to no boat unless the factory has
// set one.
QVariantMap SharedBoatArguments::toMap() const
{
    // As JSON text: the record's number kinds and key order survive the trip.
    QVariantMap map{{QStringLiteral("workspace"), workspace.serialize()}};
    if (previewMemberId)
        map.insert(QStringLiteral("previewMemberId"), *previewMemberId);
    if (previewName)
        map.insert(QStringLiteral("previewName"), *previewName);
    return map;
}

SharedBoatArguments SharedBoatArguments::fromMap(const QVariantMap& map)
{
    auto optionalText = [&map](const char* key) {
        // Looser than routeOptionalText: a null value under the key counts as given, and nullopt
        // is left for an absent or invalid one.
        const QVariant value = map.value(QLatin1String(key));
        return value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt;
    };
    const QByteArray text = map.value(QStringLiteral("workspace")).toByteArray();
    // An absent workspace gives empty bytes, which skip the parser and become an empty object.
    JsonValue workspace = text.isEmpty() ? JsonValue::object() : JsonValue::parse(text);
    // JSON of another kind, such as [1, 2], is replaced too, so the workspace returned is always
    // an object.
    if (!workspace.isObject())
        workspace = JsonValue::object();
    return {std::move(workspace), optionalText("previewMemberId"), optionalText("previewName")};
}

} // namespace pelorin
