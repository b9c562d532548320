/*
 * Builds the JSON profile of a boat from its database row in two ways: one passes on what is not
 * on a short list of exclusions, the other passes on only the keys that the schema names.
 */
#include "app/sharing/shared_boat_profile.h"

#include "app/sharing/shared_boat_schema.h"

namespace pelorin {

const QStringList& sharedBoatOwnColumns()
{
    static const QStringList columns{QStringLiteral("id"), QStringLiteral("uuid"), QStringLiteral("created_at"),
                                     QStringLiteral("updated_at"), QStringLiteral("calendar_event_id")};
    return columns;
}

JsonValue sharedBoatProfile(const Row& boatRow)
{
    JsonValue profile = JsonValue::object();
    for (const auto& [column, value] : boatRow) {
        // Exclusion works by name, so a column newly added to the row is carried along unless it
        // is listed above.
        if (!sharedBoatOwnColumns().contains(column) && column != QLatin1String("name"))
            profile.insert(column, JsonValue::fromSqlValue(value));
    }
    return profile;
}

JsonValue publishedBoatProfile(const Row& boatRow)
{
    JsonValue profile = JsonValue::object();
    for (const QString& key : sharedBoatSchema().profileKeys())
        profile.insert(key, JsonValue::fromSqlValue(boatRow.value(key)));
    return profile;
}

} // namespace pelorin
