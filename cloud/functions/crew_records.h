#pragma once

#include "cloud/call_context.h"
#include "cloud/cloud_json.h"
#include "cloud/cloud_store.h"
#include "cloud/verified_caller.h"

#include <QString>
#include <QtGlobal>
#include <cstddef>

namespace pelorin {
class Database;
}

namespace pelorin::cloud {

// crewAccess's shared records: one per (workspace, table, id), with its revision, its data in
// the table's field order and at most one attachment. Every rule is checked here, whatever the
// client checked before.
// - listRecords {"boatId", "table", "previewMemberId"?, "pageToken"?}: {"records": [{"id",
//   "revision", "data", "attachment": {"name"} or null}], "nextPageToken"?}, in creation order,
//   kRecordsPerPage at a time: a page that is not the last names the next in its token. Needs
//   the table module's read right. The answer is written out as the records are read from a
//   snapshot of the store.
// - exportRecords: the same, and besides the owner or data.export.
// - commitRecords {"boatId", "requestId", "changes"}: {"records": [{"id", "revision"}]}, one per
//   change in order. At most kMaxChanges changes {"table", "action": create | update | delete,
//   "data" (create, update), "requestId" (create) or "recordId" and "revision"}; all of them
//   are checked and applied in one transaction, or none is. A create's id is derived from its
//   requestId; update and delete name the record's current revision. The answer is kept per
//   (caller, workspace, requestId) for kAnswerKeptMs: the same set sent again gets it back and
//   changes nothing. A set that would take the workspace past its records, record-data or
//   kept-answer quota (StoreQuotas) is refused RESOURCE_EXHAUSTED and nothing of it kept.
// - importRecords {"boatId", "table", "records": [{"sourceId", "data"}]}: {}; the owner only,
//   at most kMaxImported records. A record's id is derived from its sourceId within the
//   workspace and table; one already there has its data replaced, its revision raised and its
//   attachment kept. Link fields need only the form of a shared id: their record may come later.
//   The quotas hold as for commitRecords.
// Writes always act as the caller: a previewMemberId is read by the reads only.
class CrewRecords {
public:
    static constexpr std::size_t kMaxChanges = 1000;
    static constexpr std::size_t kRecordsPerPage = 1000;
    static constexpr std::size_t kMaxImported = 100;
    // A client sends a set again within its 35-second wait; a week covers any retry, and the
    // kept answers do not grow without end.
    static constexpr qint64 kAnswerKeptMs = qint64(7) * 24 * 60 * 60 * 1000;

    explicit CrewRecords(CloudStore& store);

    // Sets the call's streamed result (the records are read as the answer goes out) once the
    // caller's rights are checked.
    Json listRecords(const CallContext& call, bool exporting);
    Json commitRecords(const VerifiedCaller& caller, const Json& data);
    Json importRecords(const VerifiedCaller& caller, const Json& data);

    static void forgetWorkspace(Database& db, const QString& workspaceId);

private:
    CloudStore& m_store;
};

} // namespace pelorin::cloud
