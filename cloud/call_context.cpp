/*
 * Turns an absent caller into an exception, so handlers can use the returned reference unchecked.
 */
#include "cloud/call_context.h"

#include "cloud/callable_error.h"

namespace pelorin::cloud {

const VerifiedCaller& CallContext::requireCaller() const
{
    if (!caller)
        throw CallableError(CallableStatus::Unauthenticated, "Unauthenticated");
    return *caller;
}

} // namespace pelorin::cloud
