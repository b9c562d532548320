#include "app/store/account_database.h"

namespace pelorin {

namespace {

AccountDatabase::ContextResolver& contextResolver()
{
    static AccountDatabase::ContextResolver resolver = nullptr;
    return resolver;
}

} // namespace

void AccountDatabase::setContextResolver(ContextResolver resolver)
{
    contextResolver() = resolver;
}

AccountDatabase& AccountDatabase::forContext(const QObject* context)
{
    if (const ContextResolver resolver = contextResolver()) {
        if (AccountDatabase* scoped = resolver(context))
            return *scoped;
    }
    return instance();
}

} // namespace pelorin
