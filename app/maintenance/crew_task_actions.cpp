/*
 * Carries out the completion of a crew task and supplies the role and frequency choices for adding
 * or editing one. Roles are handled by their Greek title, with the English one derived from it.
 */
#include "app/maintenance/crew_task_actions.h"

#include "app/crew/crew_title_labels.h"
#include "app/maintenance/crew_task_checklist.h"
#include "app/maintenance/maintenance_task_records.h"
#include "app/store/account_database.h"

namespace pelorin {

namespace {

QStringList crewTaskSortedOnce(const QStringList& roles)
{
    QStringList result;
    for (const QString& role : roles) {
        // Skipping empty and repeated roles here lets editChoices append the task's role without
        // checking whether the known titles already hold it.
        if (!role.isEmpty() && !result.contains(role))
            result << role;
    }
    result.sort();
    return result;
}

} // namespace

QCoro::Task<> CrewTaskActions::complete(AccountDatabase& records, qint64 boatId, QString taskKey)
{
    QCoro::Task<> logging = MaintenanceTaskRecords::logMaintenanceTask(records, boatId, std::move(taskKey));
    co_await std::move(logging);
    // Reached only once the logging has finished; if that throws, no backup is requested.
    records.requestBackup();
}

QStringList CrewTaskActions::addChoices(const QStringList& activeRoles)
{
    return crewTaskSortedOnce(activeRoles);
}

QStringList CrewTaskActions::editChoices(const QString& taskRole)
{
    QStringList roles;
    for (const CrewTitleLabel& title : crewTitleLabels())
        roles << title.greek;
    roles << taskRole;
    return crewTaskSortedOnce(roles);
}

const QStringList& CrewTaskActions::frequencies()
{
    static const QStringList all{QStringLiteral("daily"), QStringLiteral("weekly"), QStringLiteral("monthly"),
                                 QStringLiteral("yearly")};
    return all;
}

QString CrewTaskActions::editFrequency(const QString& category)
{
    // A category outside the four, including an empty one, is edited as "daily".
    return frequencies().contains(category) ? category : QStringLiteral("daily");
}

QString CrewTaskActions::englishRole(const QString& greekRole)
{
    for (const CrewTitleLabel& title : crewTitleLabels()) {
        if (title.greek == greekRole)
            return title.english;
    }
    // A role outside the known titles gets its label from the checklist instead.
    return CrewTaskChecklist::roleLabel(greekRole, QStringLiteral("en"));
}

} // namespace pelorin
