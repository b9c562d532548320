/*
 * Resolves a context to the database of its boat scope, falling back to instance() when no scope
 * supplies one.
 */
#include "app/boats/boat_database_scope.h"
#include "app/store/database_service.h"

namespace pelorin {

DatabaseService& DatabaseService::forContext(const QObject* context)
{
    const BoatDatabaseScope* scope = BoatDatabaseScope::maybeOf(context);
    if (scope && scope->database())
        return *scope->database();
    return instance();
}

} // namespace pelorin
