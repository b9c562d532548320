#pragma once

#include "cloud/call_context.h"
#include "cloud/cloud_store.h"
#include "cloud/function_registry.h"

namespace pelorin::cloud {

// marineCommunity: the community board's function, one operation "op" in its data. Every
// operation answers a map; an unknown one fails with INVALID_ARGUMENT "Unknown operation.".
// - notifications: {"events": [{"id", "type", "postId", "postTitle", "read", "interestUid"}]},
//   the caller's own events, newest first.
// - markNotificationRead {"eventId"}: {}; only one of the caller's own events, else NOT_FOUND.
class MarineCommunityFunctions {
public:
    explicit MarineCommunityFunctions(CloudStore& store);

    void registerIn(FunctionRegistry& functions);

private:
    Json dispatch(const CallContext& call);
    Json notifications(const VerifiedCaller& caller);
    Json markNotificationRead(const VerifiedCaller& caller, const Json& data);

    CloudStore& m_store;
};

} // namespace pelorin::cloud
