#pragma once

#include "cloud/cloud_json.h"
#include "cloud/cloud_store.h"
#include "cloud/verified_caller.h"

#include <cstddef>

namespace pelorin::cloud {

// crewAccess's attachments of shared document records (the table "document_records" only),
// kept beside the record; an attachment change leaves the record's revision as it is.
// - getAttachment {"boatId", "table", "recordId"}: {"name", "base64"}; needs documents.download.
// - putAttachment {"boatId", "table", "recordId", "revision", "name", "base64"}: {}; needs
//   documents.update and the record's current revision. The bytes come as strict standard
//   Base64 (padded, no other character) of at most kMaxBytes; the name is a plain file name of
//   at most 200 characters, without a directory part or a control character. An attachment that
//   would take the workspace's attachments past their quota (StoreQuotas) is refused
//   RESOURCE_EXHAUSTED and the record keeps the one it had.
// - removeAttachment {"boatId", "table", "recordId", "revision"}: {}; as putAttachment.
class CrewAttachments {
public:
    static constexpr std::size_t kMaxBytes = 524288;

    explicit CrewAttachments(CloudStore& store) : m_store(store) { }

    Json get(const VerifiedCaller& caller, const Json& data);
    Json put(const VerifiedCaller& caller, const Json& data);
    Json remove(const VerifiedCaller& caller, const Json& data);

private:
    Json change(const VerifiedCaller& caller, const Json& data, const SqlValue& name, const SqlValue& bytes);

    CloudStore& m_store;
};

} // namespace pelorin::cloud
