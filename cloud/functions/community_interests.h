#pragma once

#include "cloud/cloud_json.h"
#include "cloud/cloud_store.h"
#include "cloud/verified_caller.h"

namespace pelorin::cloud {

// Members' interest in posts, one per post and member: a repeat replaces the earlier one whole
// and gives the author no second event.
// - interestWithContact {"postId", "name", "phone" or "email"}: {}
// - interestWithCv: the same and "cv": {"cvShared": true}
// - interestWithPdf: the same, "cv" optional, and "pdf" {"name", "bytes"}: {"pdfShared": true},
//   with "cvShared": true when a CV came along.
//   Each refuses a post that is gone (NOT_FOUND) and the caller's own post (FAILED_PRECONDITION).
// - listInterests {"postId"}: {"members": [{"uid", "contact": {"name", "phone", "email"}, "cv",
//   "pdfName"}]}, newest first, for the post's author only.
// - downloadInterestPdf {"postId", "interestUid"}: {"name", "bytes"} (Base64), for the author only.
class CommunityInterests {
public:
    explicit CommunityInterests(CloudStore& store);

    enum class Extract { None, Cv, Pdf };
    Json declare(const VerifiedCaller& caller, const Json& data, Extract extract);
    Json list(const VerifiedCaller& caller, const Json& data);
    Json downloadPdf(const VerifiedCaller& caller, const Json& data);

private:
    CloudStore& m_store;
};

} // namespace pelorin::cloud
