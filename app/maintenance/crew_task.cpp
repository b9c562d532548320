/*
 * Turns one database row into a CrewTask, reading required texts as plain strings and the others
 * so that NULL stays distinct from an empty value.
 */
#include "app/maintenance/crew_task.h"

namespace pelorin {

CrewTask CrewTask::fromRow(const Row& row)
{
    CrewTask task;
    task.taskKey = row.value(QStringLiteral("task_key")).toText();
    task.nameEl = row.value(QStringLiteral("name_el")).textOrNull();
    task.nameEn = row.value(QStringLiteral("name_en")).textOrNull();
    task.roleEl = row.value(QStringLiteral("role_el")).toText();
    task.roleEn = row.value(QStringLiteral("role_en")).toText();
    task.descriptionEl = row.value(QStringLiteral("description_el")).toText();
    task.descriptionEn = row.value(QStringLiteral("description_en")).toText();
    task.category = row.value(QStringLiteral("category")).textOrNull();
    task.status = row.value(QStringLiteral("status")).textOrNull();
    // Only the value 1 marks a custom task.
    task.isCustom = row.value(QStringLiteral("is_custom")).toInt() == 1;
    // Empty means that no due count is known, which differs from 0 days left.
    task.daysLeft = row.value(QStringLiteral("days_left")).intOrNull();
    task.lastCompletedAt = row.value(QStringLiteral("last_completed_at")).textOrNull();
    task.nextDue = row.value(QStringLiteral("next_due")).textOrNull();
    return task;
}

} // namespace pelorin
