#pragma once

#include "cloud/call_context.h"
#include "cloud/cloud_store.h"
#include "cloud/function_registry.h"

namespace pelorin::cloud {

// marinePublicServices: the shared directory of public marine services.
// - list: {"items": [...]} in name order (case-folded), each {"id", "name", "category", "region",
//   "city", "address", "phone", "email", "website", "vhf", "description", "active"}; an
//   administrator gets every entry, anyone else the published ones only.
// - save {"item": {"id"?, the ten texts, "active"?}} (administrators): a new entry without "id",
//   else the stored one replaced (NOT_FOUND when there is none). Answers {"id"}.
// - delete {"id"} (administrators): removes it; NOT_FOUND when there is none. Answers {}.
// Texts are capped; "active" missing means published.
class MarinePublicServicesFunctions {
public:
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
