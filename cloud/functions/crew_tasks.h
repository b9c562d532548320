#pragma once

#include "cloud/call_context.h"
#include "cloud/cloud_json.h"
#include "cloud/cloud_store.h"
#include "cloud/verified_caller.h"

namespace pelorin::cloud {

// The shared tasks of a workspace, answered by crewAccess under the maintenance rights (the
// owner may do everything):
// - listTasks {"boatId"}: {"tasks": [{"id", "title", "notes", "status", "dueDate", "assigneeUid",
//   "revision"}]}, oldest first, written out as they are read from a snapshot; maintenance.read.
// - createTask {"boatId", "task"}: {"id", "revision"}; maintenance.create. A workspace keeps at
//   most sharedTasksPerWorkspace tasks (StoreQuotas); one more is refused RESOURCE_EXHAUSTED.
// - updateTask {"boatId", "taskId", "revision", "task"}: {"id", "revision"}; maintenance.update.
// - deleteTask {"boatId", "taskId", "revision"}: {}; maintenance.delete.
// The task's values are checked by crewTaskValues. Its assignee is empty, the owner or a member;
// only the owner or a captain may set or change it. A change carries the revision last read
// and an older one is refused (FAILED_PRECONDITION).
class CrewTasks {
public:
    explicit CrewTasks(CloudStore& store);

    // Sets the call's streamed result once the caller's right to read is checked.
    Json listTasks(const CallContext& call);
    Json createTask(const VerifiedCaller& caller, const Json& data);
    Json updateTask(const VerifiedCaller& caller, const Json& data);
    Json deleteTask(const VerifiedCaller& caller, const Json& data);

    // Removes a workspace's tasks with it; runs inside the caller's transaction.
    static void forgetWorkspace(Database& db, const QString& workspaceId);

private:
    CloudStore& m_store;
};

} // namespace pelorin::cloud
