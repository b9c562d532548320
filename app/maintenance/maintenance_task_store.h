#pragma once

#include "app/core/row.h"

#include <QDateTime>
#include <optional>

namespace pelorin {

class Database;

// A boat's crew and maintenance tasks (maintenance_tasks) and their completions
// (maintenance_log). Work runs on the executor given.
class MaintenanceTaskStore {
public:
    // By category, then id.
    static Rows tasks(Database& db, qint64 boatId);
    // The completion with the greatest `completed_at`.
    static std::optional<Row> lastCompletion(Database& db, qint64 boatId, const QString& taskKey);

    // Whether a charter of the boat runs on that local date.
    static bool charterRunning(Database& db, qint64 boatId, const QDate& today);

    // The tasks with `last_completed_at`, `next_due`, `days_left` and `status`, in the order
    // given. With outing checks on, those seven tasks are listed only while the boat is out (and
    // its machinery has them) and the daily ones follow the same-day rule.
    static Rows withStatus(Database& db, qint64 boatId, const Rows& tasks, bool outingChecks, bool boatOut,
                           const QDateTime& now);

    // Whether repairRoles has anything to change.
    static bool rolesNeedRepair(Database& db, qint64 boatId);
    // Brings the boat's stored role texts up to the crew titles.
    static void repairRoles(Database& db, qint64 boatId);
    // The given default tasks whose key the boat does not have yet.
    static Rows missingDefaults(Database& db, qint64 boatId, const Rows& defaults);
    // Inserts, in one batch, the given default tasks that the boat does not have yet.
    static void insertDefaults(Database& db, qint64 boatId, const Rows& defaults, const QString& createdAt);

    // A custom task keyed "custom_" + the creation time in milliseconds; returns its row id.
    static qint64 addCustom(Database& db, qint64 boatId, const QString& category, const QString& description,
                            const QString& name, const QString& role, const QDateTime& now);
    // Rewrites a task's texts; throws StateError "Task not found." when the boat has no such task.
    static void updateTask(Database& db, qint64 boatId, const QString& taskKey, const QString& category,
                           const QString& description, const QString& name, const QString& roleEl,
                           const QString& roleEn);
    // Deletes a custom task, then every completion of its key.
    static void deleteCustom(Database& db, qint64 boatId, const QString& taskKey);
    static void logCompletion(Database& db, qint64 boatId, const QString& taskKey, const QString& completedAt);
    static void deleteLastCompletion(Database& db, qint64 boatId, const QString& taskKey);

    // Moves the tasks of a boat id that no longer exists to another boat (never the same id), or
    // deletes them without one; returns the number of rows changed. Completions stay where they
    // are.
    static int resolveOrphans(Database& db, std::optional<qint64> destination, qint64 orphan);
};

} // namespace pelorin
