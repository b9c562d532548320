#pragma once

#include "cloud/account_directory.h"
#include "cloud/call_context.h"
#include "cloud/cloud_store.h"
#include "cloud/function_registry.h"
#include "cloud/functions/community_board.h"
#include "cloud/functions/community_interests.h"
#include "cloud/functions/community_moderation.h"

namespace pelorin::cloud {

// marineCommunity: the community board's function, one operation "op" in its data. Every
// operation answers a map; an unknown one fails with INVALID_ARGUMENT "Unknown operation.".
// The caller is always the token's account, which the board remembers: the posts published from
// then on notify it. The board's operations are those of CommunityBoard, CommunityInterests and
// CommunityModeration; the events are these:
// - notifications: {"events": [{"id", "type", "postId", "postTitle", "read", "interestUid"}]},
//   the caller's interest events and one event per post published by another member since the
//   board first served the caller, newest first, leaving out those of posts no longer published
//   and those of accounts the caller blocks. Each kind is bounded apart at kNotificationLimit:
//   the stored events with the unread ones first, the posts' events the newest. A post's event
//   carries the post's current title.
// - markNotificationRead {"eventId"}: {}; only one of the caller's own events, else NOT_FOUND.
class MarineCommunityFunctions {
public:
    MarineCommunityFunctions(CloudStore& store, AccountDirectory& accounts);

    void registerIn(FunctionRegistry& functions);

    static constexpr int kNotificationLimit = 100;
    // A new post's event is named by its post: this prefix and the post's id.
    static constexpr const char* kPostEventPrefix = "post:";

private:
    Json dispatch(const CallContext& call);
    Json notifications(const VerifiedCaller& caller);
    Json markNotificationRead(const VerifiedCaller& caller, const Json& data);

    CloudStore& m_store;
    CommunityBoard m_board;
    CommunityInterests m_interests;
    CommunityModeration m_moderation;
};

} // namespace pelorin::cloud
