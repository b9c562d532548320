#pragma once

#include "cloud/account_directory.h"
#include "cloud/cloud_json.h"
#include "cloud/cloud_store.h"
#include "cloud/verified_caller.h"

namespace pelorin::cloud {

// The board's posts: the feed and the author's and readers' changes to it.
// - list: {"posts": [{"id", "category", "specialty", "title", "body", "authorName", "authorPhone",
//   "authorPhotoUrl", "isMine"}]}, published posts newest first, without those of authors the
//   caller blocks. The author's name, phone and photo are read now, so a change reaches old
//   posts: the phone only while the author shows it on posts, else "".
// - publish {"category", "specialty", "title", "body", "requestId"}: {"id", "created"}; a repeat
//   of the request answers its post (created false), or FAILED_PRECONDITION once that post was
//   removed or hidden; a new post within a minute of the caller's last one is RESOURCE_EXHAUSTED.
// - update {"postId", "category", "specialty", "title", "body"}, remove {"postId"}: {}; the
//   author's own published post only.
// - block {"postId"}: {}; hides the post's author from the caller.
// - report {"postId", "reason"}: {}; one report per post and reporter, a repeat changes nothing.
class CommunityBoard {
public:
    CommunityBoard(CloudStore& store, AccountDirectory& accounts);

    static constexpr qint64 kPublishIntervalMs = 60 * 1000;

    Json list(const VerifiedCaller& caller);
    Json publish(const VerifiedCaller& caller, const Json& data);
    Json update(const VerifiedCaller& caller, const Json& data);
    Json remove(const VerifiedCaller& caller, const Json& data);
    Json block(const VerifiedCaller& caller, const Json& data);
    Json report(const VerifiedCaller& caller, const Json& data);

private:
    CloudStore& m_store;
    AccountDirectory& m_accounts;
};

} // namespace pelorin::cloud
