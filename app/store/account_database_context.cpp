/*
 * Chooses a gateway for a context object: a resolver set at run time is asked first, and the
 * account instance answers when none is set or the resolver returns null.
 */
#include "app/store/account_database_context.h"

namespace pelorin {

namespace {

AccountDatabaseContext::Resolver& contextResolver()
{
    static AccountDatabaseContext::Resolver resolver = nullptr;
    return resolver;
}

} // namespace

void AccountDatabaseContext::setResolver(Resolver resolver)
{
    contextResolver() = resolver;
}

AccountDatabase& AccountDatabaseContext::of(const QObject* context)
{
    if (const Resolver resolver = contextResolver()) {
        if (AccountDatabase* scoped = resolver(context))
            return *scoped;
    }
    return AccountDatabase::instance();
}

} // namespace pelorin
