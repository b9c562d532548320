/*
 * Lists, adds, changes and deletes the tasks shared in a workspace. Creating, changing and
 * deleting parse their arguments first; then, inside one transaction, they resolve the caller's
 * access, require the matching right and do the write, so a throw at any step leaves the tasks as
 * they were. A revision that starts at 1 and grows by one with each update keeps one person from
 * overwriting another's change unseen. Listing hands over a snapshot that is read while the answer
 * is sent.
 */
#include "cloud/functions/crew_tasks.h"

#include "cloud/callable_error.h"
#include "cloud/functions/crew_arguments.h"
#include "cloud/functions/crew_task_values.h"
#include "cloud/functions/crew_workspace_access.h"
#include "cloud/server_support.h"
#include "cloud/streamed_listing.h"

#include "app/store/statement.h"

#include <memory>
#include <string>

namespace pelorin::cloud {

namespace {

// The assignee is nobody, the owner or a present member; only a manager picks one, so
// others keep what the task had (fromAssignee: empty for a new task).
void requireCrewTaskAssignee(Database& db, const CrewWorkspaceAccess& access, const CrewTaskValues& task,
                             const QString& fromAssignee)
{
    // Equality is tested first so that a member who may update can edit a task without touching
    // its assignee, even when that assignee has since left the crew.
    if (task.assigneeUid == fromAssignee)
        return;
    // Clearing the assignee is a change too, so this test has to come before the one for an empty
    // assignee.
    if (!access.owner && !access.captain)
        throw CallableError(CallableStatus::PermissionDenied, "Only the owner or a captain can assign tasks.");
    if (task.assigneeUid.isEmpty())
        return;
    // The owner is known from crew_workspaces and the members from crew_members, so both are
    // asked; the answer is 0 or 1.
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
    // Both ids must match, so a task of another workspace is reported as not found.
    const Rows rows = db.query(
        QStringLiteral("SELECT assignee_uid, revision FROM crew_tasks WHERE workspace_id = ? AND id = ?"),
        {workspaceId, taskId});
    if (rows.empty())
        throw CallableError(CallableStatus::NotFound, "Task not found.");
    // Example: two people read revision 3. The first update stores 4; the second still sends 3 and
    // is refused here, so it cannot overwrite the first.
    if (rows.front()["revision"].toInt() != revision)
        throw CallableError(CallableStatus::FailedPrecondition, "This task changed. Refresh the tasks.");
    return rows.front()["assignee_uid"].toText();
}

// A task as the listing gives it.
Json crewTaskListed(Statement& row)
{
    // Columns are read by position, in the order of the SELECT in listTasks; the two must be
    // changed together.
    return Json{{"id", row.columnText(0).toStdString()},
                {"title", row.columnText(1).toStdString()},
                {"notes", row.columnText(2).toStdString()},
                {"status", row.columnText(3).toStdString()},
                {"dueDate", row.columnText(4).toStdString()},
                {"assigneeUid", row.columnText(5).toStdString()},
                {"revision", row.columnInt(6)}};
}

// Refuses a task beyond the workspace's quota; the caller's transaction then keeps none.
void requireCrewTaskRoom(Database& db, const QString& workspaceId, std::int64_t quota)
{
    // Called after the insert, so the count includes the new task: with a quota of 100 the
    // hundredth task passes, and the next one counts 101 and is refused.
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM crew_tasks WHERE workspace_id = ?"), {workspaceId}).toInt()
        > quota)
        throw CallableError(CallableStatus::ResourceExhausted,
                            "This shared boat is full: it may keep at most " + std::to_string(quota)
                                + " tasks. Delete tasks before adding more.");
}

} // namespace

CrewTasks::CrewTasks(CloudStore& store) : m_store(store)
{
}

Json CrewTasks::listTasks(const CallContext& call)
{
    const VerifiedCaller& caller = call.requireCaller();
    const QString workspaceId = crewTextArgument(call.data, "boatId");
    // The right and the tasks come from one snapshot, read as the answer goes out.
    auto listing = std::make_shared<StreamedListing>(m_store.snapshot(), "tasks", &crewTaskListed);
    // A refusal throws here, before streamedResult is set, so no listing is begun for a caller
    // without the right.
    crewCallerAccess(listing->database(), workspaceId, caller).require("maintenance.read");
    // Row order is the order tasks were added, even several within one millisecond.
    listing
        ->query(QStringLiteral("SELECT id, title, notes, status, due_date, assignee_uid, revision FROM crew_tasks"
                               " WHERE workspace_id = ? ORDER BY rowid"))
        .bindAll({workspaceId});
    // The listing is moved into the streamed result because its rows are read after this method
    // has returned.
    call.streamedResult = StreamedListing::pieces(std::move(listing));
    // The tasks travel in streamedResult; this null carries none of them.
    return Json();
}

Json CrewTasks::createTask(const VerifiedCaller& caller, const Json& data)
{
    const QString workspaceId = crewTextArgument(data, "boatId");
    const CrewTaskValues task = crewTaskValues(data);
    const QString id = QStringLiteral("t_") + QString::fromStdString(server::randomBase64Url(18));
    m_store.inTransaction([&](Database& db) {
        const CrewWorkspaceAccess access = crewCallerAccess(db, workspaceId, caller);
        access.require("maintenance.create");
        // A new task starts from an empty assignee, so leaving it unassigned passes for anyone who
        // may create, while naming somebody takes the owner or a captain.
        requireCrewTaskAssignee(db, access, task, QString());
        db.execute(
            QStringLiteral("INSERT INTO crew_tasks (workspace_id, id, title, notes, status, due_date, assignee_uid,"
                           " revision) VALUES (?, ?, ?, ?, ?, ?, ?, 1)"),
            {workspaceId, id, task.title, task.notes, task.status, task.dueDate, task.assigneeUid});
        requireCrewTaskRoom(db, workspaceId, m_store.quotas().sharedTasksPerWorkspace);
    });
    // This 1 repeats the literal in the INSERT; the two must stay equal, or the first update would
    // be refused as outdated.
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
        // The inner call runs first: it proves that the task exists at the given revision and
        // supplies the current assignee, against which the new one is judged. Sharing the
        // transaction with the UPDATE ties the check to the write.
        requireCrewTaskAssignee(db, access, task, checkedCrewTaskAssignee(db, workspaceId, taskId, revision));
        db.execute(
            QStringLiteral("UPDATE crew_tasks SET title = ?, notes = ?, status = ?, due_date = ?, assignee_uid = ?,"
                           " revision = revision + 1 WHERE workspace_id = ? AND id = ?"),
            {task.title, task.notes, task.status, task.dueDate, task.assigneeUid, workspaceId, taskId});
    });
    // The check proved the stored revision equal to the one sent, so adding one gives the new
    // stored value without reading it back.
    return Json{{"id", taskId.toStdString()}, {"revision", revision + 1}};
}

Json CrewTasks::deleteTask(const VerifiedCaller& caller, const Json& data)
{
    const QString workspaceId = crewTextArgument(data, "boatId");
    const QString taskId = crewTextArgument(data, "taskId");
    const qint64 revision = crewRevisionArgument(data);
    m_store.inTransaction([&](Database& db) {
        crewCallerAccess(db, workspaceId, caller).require("maintenance.delete");
        // Called for its checks alone; the assignee it returns is not needed to delete.
        checkedCrewTaskAssignee(db, workspaceId, taskId, revision);
        db.execute(QStringLiteral("DELETE FROM crew_tasks WHERE workspace_id = ? AND id = ?"), {workspaceId, taskId});
    });
    return Json::object();
}

void CrewTasks::forgetWorkspace(Database& db, const QString& workspaceId)
{
    // Checks no rights itself, so the caller must have settled them before.
    db.execute(QStringLiteral("DELETE FROM crew_tasks WHERE workspace_id = ?"), {workspaceId});
}

} // namespace pelorin::cloud
