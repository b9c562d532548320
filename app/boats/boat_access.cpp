/*
 * Answers permission questions for a context object by looking up its scope on every call and
 * passing the question on; nothing is cached, so a scope placed later counts from the next call.
 * can() and rowWrite() let errors through, while allows() and allowsRowWrite() ask the same
 * questions inside one catching helper.
 */
#include "app/boats/boat_access.h"

#include "app/boats/boat_database_scope.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"

#include <functional>

namespace pelorin {

namespace {

// The answer is a callback so that it runs inside the try; a bool worked out by the caller would
// throw before getting here. The question text only labels the debug line.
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

bool BoatAccess::can(const QObject* context, CrewPermission permission)
{
    const BoatDatabaseScope* scope = BoatDatabaseScope::maybeOf(context);
    return !scope || scope->can(permission);
}

bool BoatAccess::rowWrite(const QObject* context, CrewPermission create, CrewPermission update, const QString& table,
                          const QString& field, const JsonValue& value)
{
    const BoatDatabaseScope* scope = BoatDatabaseScope::maybeOf(context);
    if (!scope)
        return true;
    // Settled before any right is asked, since it picks the right: with no matching row, a member
    // who holds only the update right gets no.
    const bool exists = scope->rowExists(table, field, value);
    return scope->can(exists ? update : create);
}

bool BoatAccess::isOwner(const QObject* context)
{
    const BoatDatabaseScope* scope = BoatDatabaseScope::maybeOf(context);
    return !scope || scope->isOwner();
}

bool BoatAccess::shared(const QObject* context)
{
    return BoatDatabaseScope::maybeOf(context) != nullptr;
}

bool BoatAccess::edit(const QObject* context)
{
    return can(context, CrewPermission::DocumentsCreate) || can(context, CrewPermission::DocumentsUpdate);
}

bool BoatAccess::allows(const QObject* context, CrewPermission permission)
{
    return boatAccessAnswerOrNo(crewPermissionKey(permission), [&] { return can(context, permission); });
}

bool BoatAccess::allowsRowWrite(const QObject* context, CrewPermission create, CrewPermission update,
                                const QString& table, const QString& field, const JsonValue& value)
{
    return boatAccessAnswerOrNo(table + QStringLiteral(" write"),
                                [&] { return rowWrite(context, create, update, table, field, value); });
}

} // namespace pelorin
