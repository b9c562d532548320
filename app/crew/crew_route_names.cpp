/*
 * Packs the crew routes' arguments into variant maps and reads them back. Each toMap and fromMap
 * pair has to agree on its key names, since a key that is not found reads as an empty or zero
 * value and raises no error.
 */
#include "app/crew/crew_route_names.h"

namespace pelorin {

QVariantMap CrewBoatArguments::toMap() const
{
    // As JSON text, so the record's number kinds and key order survive the trip.
    return {{QStringLiteral("workspace"), workspace.serialize()},
            {QStringLiteral("showMembers"), showMembers},
            {QStringLiteral("showTasks"), showTasks},
            {QStringLiteral("preview"), preview}};
}

namespace {

JsonValue workspaceFrom(const QVariantMap& map)
{
    // A missing entry gives empty text, which is turned into an empty object without being parsed.
    const QByteArray text = map.value(QStringLiteral("workspace")).toByteArray();
    JsonValue workspace = text.isEmpty() ? JsonValue::object() : JsonValue::parse(text);
    // Valid JSON of another kind, such as a list, also becomes an empty object, so screens can
    // look up fields without testing the kind first.
    if (!workspace.isObject())
        workspace = JsonValue::object();
    return workspace;
}

} // namespace

CrewBoatArguments CrewBoatArguments::fromMap(const QVariantMap& map)
{
    return {workspaceFrom(map), map.value(QStringLiteral("showMembers")).toBool(),
            map.value(QStringLiteral("showTasks")).toBool(), map.value(QStringLiteral("preview")).toBool()};
}

QVariantMap CrewAccessArguments::toMap() const
{
    return {{QStringLiteral("boatUuid"), boatUuid}, {QStringLiteral("boatName"), boatName}};
}

CrewAccessArguments CrewAccessArguments::fromMap(const QVariantMap& map)
{
    return {map.value(QStringLiteral("boatUuid")).toString(), map.value(QStringLiteral("boatName")).toString()};
}

QVariantMap CrewWorkspaceArguments::toMap() const
{
    return {{QStringLiteral("workspace"), workspace.serialize()}, {QStringLiteral("boatId"), boatId}};
}

CrewWorkspaceArguments CrewWorkspaceArguments::fromMap(const QVariantMap& map)
{
    // A missing or non-numeric boatId reads as 0, the value for no linked boat.
    return {workspaceFrom(map), map.value(QStringLiteral("boatId")).toLongLong()};
}

} // namespace pelorin
