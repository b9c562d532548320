#include "app/boats/boat_access.h"

#include "app/boats/boat_database_scope.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"

#include <functional>

namespace pelorin {

namespace {

bool boatAccessAnswerOrNo(const QString& question, const std::function<bool()>& answer)
{
    try {
        return answer();
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Permission check failed (%1): ").arg(question) + errorText(error));
        return false;
    }
}

} // namespace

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

bool BoatAccess::allows(const QObject* context, const QString& module, const QString& action)
{
    return boatAccessAnswerOrNo(module + QLatin1Char('.') + action, [&] { return can(context, module, action); });
}

bool BoatAccess::allowsEdit(const QObject* context)
{
    return boatAccessAnswerOrNo(QStringLiteral("documents edit"), [&] { return edit(context); });
}

} // namespace pelorin
