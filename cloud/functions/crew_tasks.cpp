#include "cloud/functions/crew_tasks.h"

#include "cloud/callable_error.h"
#include "cloud/functions/crew_arguments.h"
#include "cloud/functions/crew_task_values.h"
#include "cloud/functions/crew_workspace_access.h"
#include "cloud/server_support.h"

namespace pelorin::cloud {

namespace {

// The assignee is nobody, the owner or a present member; only a manager picks one, so
// others keep what the task had (fromAssignee: empty for a new task).
void requireCrewTaskAssignee(Database& db, const CrewWorkspaceAccess& access, const CrewTaskValues& task,
                             const QString& fromAssignee)
{
    if (task.assigneeUid == fromAssignee)
        return;
    if (!access.owner && !access.captain)
        throw CallableError(CallableStatus::PermissionDenied, "Only the owner or a captain can assign tasks.");
    if (task.assigneeUid.isEmpty())
        return;
    const SqlValue known = db.scalar(
        QStringLiteral("SELECT EXISTS (SELECT 1 FROM crew_workspaces WHERE id = ?1 AND owner_uid = ?2)"
                       " OR EXISTS (SELECT 1 FROM crew_members WHERE workspace_id = ?1 AND uid = ?2)"),
        {access.workspaceId, task.assigneeUid});
    if (known.toInt() == 0)
        throw CallableError(CallableStatus::InvalidArgument, "The assignee is not in this crew.");
}

// Refuses a task that is gone or changed since revision; gives its assignee.
QString checkedCrewTaskAssignee(Database& db, const QString& workspaceId, const QString& taskId, qint64 revision)
{
    const Rows rows = db.query(
        QStringLiteral("SELECT assignee_uid, revision FROM crew_tasks WHERE workspace_id = ? AND id = ?"),
        {workspaceId, taskId});
    if (rows.empty())
        throw CallableError(CallableStatus::NotFound, "Task not found.");
    if (rows.front()["revision"].toInt() != revision)
        throw CallableError(CallableStatus::FailedPrecondition, "This task changed. Refresh the tasks.");
    return rows.front()["assignee_uid"].toText();
}

} // namespace

CrewTasks::CrewTasks(CloudStore& store) : m_store(store)
{
}

Json CrewTasks::listTasks(const VerifiedCaller& caller, const Json& data)
{
    const QString workspaceId = crewTextArgument(data, "boatId");
    const Rows rows = m_store.withDatabase([&](Database& db) {
        crewCallerAccess(db, workspaceId, caller).require("maintenance.read");
        // Row order is the order tasks were added, even several within one millisecond.
        return db.query(
            QStringLiteral("SELECT id, title, notes, status, due_date, assignee_uid, revision FROM crew_tasks"
                           " WHERE workspace_id = ? ORDER BY rowid"),
            {workspaceId});
    });
    Json tasks = Json::array();
    for (const Row& row : rows) {
        tasks.push_back(Json{{"id", row["id"].toText().toStdString()},
                             {"title", row["title"].toText().toStdString()},
                             {"notes", row["notes"].toText().toStdString()},
                             {"status", row["status"].toText().toStdString()},
                             {"dueDate", row["due_date"].toText().toStdString()},
                             {"assigneeUid", row["assignee_uid"].toText().toStdString()},
                             {"revision", row["revision"].toInt()}});
    }
    return Json{{"tasks", tasks}};
}

Json CrewTasks::createTask(const VerifiedCaller& caller, const Json& data)
{
    const QString workspaceId = crewTextArgument(data, "boatId");
    const CrewTaskValues task = crewTaskValues(data);
    const QString id = QStringLiteral("t_") + QString::fromStdString(server::randomBase64Url(18));
    m_store.inTransaction([&](Database& db) {
        const CrewWorkspaceAccess access = crewCallerAccess(db, workspaceId, caller);
        access.require("maintenance.create");
        requireCrewTaskAssignee(db, access, task, QString());
        db.execute(
            QStringLiteral("INSERT INTO crew_tasks (workspace_id, id, title, notes, status, due_date, assignee_uid,"
                           " revision) VALUES (?, ?, ?, ?, ?, ?, ?, 1)"),
            {workspaceId, id, task.title, task.notes, task.status, task.dueDate, task.assigneeUid});
    });
    return Json{{"id", id.toStdString()}, {"revision", 1}};
}

Json CrewTasks::updateTask(const VerifiedCaller& caller, const Json& data)
{
    const QString workspaceId = crewTextArgument(data, "boatId");
    const QString taskId = crewTextArgument(data, "taskId");
    const qint64 revision = crewRevisionArgument(data);
    const CrewTaskValues task = crewTaskValues(data);
    m_store.inTransaction([&](Database& db) {
        const CrewWorkspaceAccess access = crewCallerAccess(db, workspaceId, caller);
        access.require("maintenance.update");
        requireCrewTaskAssignee(db, access, task, checkedCrewTaskAssignee(db, workspaceId, taskId, revision));
        db.execute(
            QStringLiteral("UPDATE crew_tasks SET title = ?, notes = ?, status = ?, due_date = ?, assignee_uid = ?,"
                           " revision = revision + 1 WHERE workspace_id = ? AND id = ?"),
            {task.title, task.notes, task.status, task.dueDate, task.assigneeUid, workspaceId, taskId});
    });
    return Json{{"id", taskId.toStdString()}, {"revision", revision + 1}};
}

Json CrewTasks::deleteTask(const VerifiedCaller& caller, const Json& data)
{
    const QString workspaceId = crewTextArgument(data, "boatId");
    const QString taskId = crewTextArgument(data, "taskId");
    const qint64 revision = crewRevisionArgument(data);
    m_store.inTransaction([&](Database& db) {
        crewCallerAccess(db, workspaceId, caller).require("maintenance.delete");
        checkedCrewTaskAssignee(db, workspaceId, taskId, revision);
        db.execute(QStringLiteral("DELETE FROM crew_tasks WHERE workspace_id = ? AND id = ?"), {workspaceId, taskId});
    });
    return Json::object();
}

void CrewTasks::forgetWorkspace(Database& db, const QString& workspaceId)
{
    db.execute(QStringLiteral("DELETE FROM crew_tasks WHERE workspace_id = ?"), {workspaceId});
}

} // namespace pelorin::cloud
