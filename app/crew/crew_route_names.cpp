#include "app/crew/crew_route_names.h"

namespace pelorin {

QVariantMap CrewBoatArguments::toMap() const
{
    // As JSON text, so the record's number kinds and key order survive the trip.
    return {{QStringLiteral("workspace"), workspace.serialize()},
            {QStringLiteral("showMembers"), showMembers},
            {QStringLiteral("showTasks"), showTasks}};
}

CrewBoatArguments CrewBoatArguments::fromMap(const QVariantMap& map)
{
    const QByteArray text = map.value(QStringLiteral("workspace")).toByteArray();
    JsonValue workspace = text.isEmpty() ? JsonValue::object() : JsonValue::parse(text);
    if (!workspace.isObject())
        workspace = JsonValue::object();
    return {std::move(workspace), map.value(QStringLiteral("showMembers")).toBool(), map.value(QStringLiteral("showTasks")).toBool()};
}

} // namespace pelorin
