#include "app/boats/boat_database_scope.h"
#include "app/store/account_database.h"

namespace pelorin {

AccountDatabase& AccountDatabase::forContext(const QObject* context)
{
    const BoatDatabaseScope* scope = BoatDatabaseScope::maybeOf(context);
    if (scope && scope->database())
        return *scope->database();
    return instance();
}

} // namespace pelorin
