#pragma once

#include "app/maintenance/crew_task.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace pelorin {

// What the crew task checklist is filtered by; the screen keeps it and the rules read it.
struct ChecklistFilters {
    std::optional<QString> focusTaskCode;
    QString roleFilter = QStringLiteral("all"); // a Greek crew title, or "all"
    std::optional<QString> statusFilter;
    QStringList activeCrewRoles; // Greek titles of the boat's active crew
    bool solo = false; // solo mode: every specialty shown
    bool shared = false; // the boat is a shared one
};

// Tasks per due state, "never" holding every other value.
struct ChecklistCounts {
    int overdue = 0;
    int soon = 0;
    int ok = 0;
    int never = 0;
};

// The rules of the crew task checklist over the tasks of getTasksWithStatus: which tasks are
// visible and shown, how they group, and the texts of cards and groups.
class CrewTaskChecklist {
public:
    // The four due states in the order the counters show them.
    static const QStringList& statuses();

    // Solo: every task. Else the tasks of an active specialty, and outside a shared boat the
    // task in focus whatever its specialty.
    static std::vector<CrewTask> visible(const std::vector<CrewTask>& tasks, const ChecklistFilters& filters);
    // The task in focus alone, else the visible tasks of the chosen specialty (any when solo)
    // and the chosen due state.
    static std::vector<CrewTask> shown(const std::vector<CrewTask>& visible, const ChecklistFilters& filters);
    // The visible tasks the counters count: those of the chosen specialty, all for "all".
    static std::vector<CrewTask> counted(const std::vector<CrewTask>& visible, const QString& roleFilter);
    static ChecklistCounts counts(const std::vector<CrewTask>& tasks);
    // The category of a task, "other" for none.
    static QString category(const CrewTask& task);
    // Daily, weekly, monthly, yearly, other, then any other category by text; task order kept.
    static std::vector<std::pair<QString, std::vector<CrewTask>>> groups(const std::vector<CrewTask>& shown);
    // The specialty dropdown's choices: only the locked one, else "all" and each non-empty role once.
    static QStringList roleChoices(const QStringList& roles, const QString& roleFilter, bool locked);

    static QString categoryLabel(const QString& category, const QString& language);
    // Greek: the stored role. English: the older Greek names first, then the crew-title table.
    static QString roleLabel(const QString& role, const QString& language);
    // A task's due state ("never" for none or anything unknown) as the card names it.
    static QString statusLabel(const QString& status, const QString& language);
    static QString counterLabel(const QString& status, const QString& language);
    static QString statusDetail(std::optional<qint64> daysLeft, const std::optional<QString>& lastCompletedAt,
                                const std::optional<QString>& nextDue, const QString& status, const QString& language);
    // Whether the completion, as written, falls on that local date; an unreadable one does not.
    static bool isCompletedToday(const std::optional<QString>& completedAt, const QDate& today);
    // The title a card shows: the name of the language, else the task key.
    static QString title(const CrewTask& task, const QString& language);
};

} // namespace pelorin
