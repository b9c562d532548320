#pragma once

#include "cloud/call_context.h"
#include "cloud/cloud_store.h"
#include "cloud/function_registry.h"

#include <cstddef>

namespace pelorin::cloud {

// marinePublicServices: the shared directory of public marine services.
// - list {"pageToken"?}: {"items": [...], "nextPageToken"?} in name order (case-folded),
//   kPublicServicesPerPage at a time, each {"id", "name", "category", "region", "city",
//   "address", "phone", "email", "website", "vhf", "description", "active"}; a page that is not
//   the last names the next in its token. An administrator gets every entry, anyone else the
//   published ones only.
// - save {"item": {"id"?, the ten texts, "active"?}} (administrators): a new entry without "id",
//   else the stored one replaced (NOT_FOUND when there is none). Answers {"id"}.
// - delete {"id"} (administrators): removes it; NOT_FOUND when there is none. Answers {}.
// Texts are capped; "active" missing means published.
class MarinePublicServicesFunctions {
public:
    static constexpr std::size_t kPublicServicesPerPage = 500;

    explicit MarinePublicServicesFunctions(CloudStore& store);

    void registerIn(FunctionRegistry& functions);

private:
    Json dispatch(const CallContext& call);
    // Streamed from a snapshot: the answer goes out as it is read.
    Json list(const CallContext& call);
    Json save(const Json& data);
    Json remove(const Json& data);

    CloudStore& m_store;
};

} // namespace pelorin::cloud
