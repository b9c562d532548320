#include "app/boats/boat_access.h"

#include "app/boats/boat_database_scope.h"

namespace pelorin {

bool BoatAccess::can(const QObject* context, const QString& module, const QString& action)
{
    const BoatDatabaseScope* scope = BoatDatabaseScope::maybeOf(context);
    return !scope || scope->can(module, action);
}

bool BoatAccess::rowWrite(const QObject* context, const QString& module, const QString& table, const QString& field,
                          const JsonValue& value)
{
    const BoatDatabaseScope* scope = BoatDatabaseScope::maybeOf(context);
    if (!scope)
        return true;
    const bool exists = scope->rowExists(table, field, value);
    return scope->can(module, exists ? QStringLiteral("update") : QStringLiteral("create"));
}

bool BoatAccess::shared(const QObject* context)
{
    return BoatDatabaseScope::maybeOf(context) != nullptr;
}

bool BoatAccess::edit(const QObject* context)
{
    return can(context, QStringLiteral("documents"), QStringLiteral("create"))
        || can(context, QStringLiteral("documents"), QStringLiteral("update"));
}

} // namespace pelorin
