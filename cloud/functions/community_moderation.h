#pragma once

#include "cloud/cloud_json.h"
#include "cloud/cloud_store.h"
#include "cloud/verified_caller.h"

namespace pelorin::cloud {

// Reports and their resolution, for callers whose token carries the claim
// marineCommunityModerator exactly true; anyone else is PERMISSION_DENIED.
// - listReports: {"reports": [{"postId", "title", "body", "reportCount", "postStatus"}]}, the
//   posts with open reports, the most recently reported first.
// - resolveReport {"postId", "action": "hide" | "dismiss"}: {}; closes the post's open reports,
//   and "hide" takes a published post off the board. With no open report it changes nothing;
//   an unknown post is NOT_FOUND.
class CommunityModeration {
public:
    explicit CommunityModeration(CloudStore& store);

    static constexpr const char* kModeratorClaim = "marineCommunityModerator";

    Json listReports(const VerifiedCaller& caller);
    Json resolveReport(const VerifiedCaller& caller, const Json& data);

private:
    CloudStore& m_store;
};

} // namespace pelorin::cloud
