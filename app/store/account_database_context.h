#pragma once

#include "app/store/account_database.h"

class QObject;

namespace pelorin {

// Which gateway a screen works on: that of the nearest shared-boat scope above it, else the
// account instance. The boats area places the scopes, so it tells this class how to find them
// and the store knows no screens.
class AccountDatabaseContext {
public:
    // The instance for the screen at context.
    static AccountDatabase& of(const QObject* context);
    // The gateway of the scope above context, or null.
    using Resolver = AccountDatabase* (*)(const QObject* context);
    static void setResolver(Resolver resolver);
};

} // namespace pelorin
