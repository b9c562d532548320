/*
 * Decides which tasks a crew checklist shows and how they are worded, without keeping any state or
 * touching a widget. The tasks pass through visible() first; its result then goes two ways,
 * through shown() and groups() to the cards, and through counted() and counts() to the counters.
 * The label functions turn stored categories, roles and due states into Greek when the language is
 * "el". Status values are matched as exact text, and one that is not known is treated as "never"
 * by the counts and the labels.
 */
#include "app/maintenance/crew_task_checklist.h"

#include "app/core/iso_timestamp.h"
#include "app/core/texts.h"
#include "app/crew/crew_title_labels.h"
#include "app/equipment_services/equipment_labels.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <map>

namespace pelorin {

namespace {

// groups() walks this list, so a category added here moves from the text-ordered tail to a set
// place.
const QStringList kChecklistCategoryOrder{QStringLiteral("daily"), QStringLiteral("weekly"), QStringLiteral("monthly"),
                                          QStringLiteral("yearly"), QStringLiteral("other")};

// "never" for none and for any value that is not a due state.
QString checklistStatus(const QString& status)
{
    // Matches the last branch of counts(), so a state such as "late" gets the label of the counter
    // it is counted under.
    return CrewTaskChecklist::statuses().contains(status) ? status : QStringLiteral("never");
}

} // namespace

const QStringList& CrewTaskChecklist::statuses()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const QStringList all{QStringLiteral("overdue"), QStringLiteral("soon"), QStringLiteral("ok"),
                                 QStringLiteral("never")};
    return all;
}

// With the active specialties {"Ναύτης"}, a "Μάγειρας" task is left out. If its key is the one in
// focus it stays, unless the boat is shared. With no active specialty only the task in focus can
// remain.
std::vector<CrewTask> CrewTaskChecklist::visible(const std::vector<CrewTask>& tasks, const ChecklistFilters& filters)
{
    // Comes before the other tests, so in solo mode neither the active specialties nor sharing
    // narrows the list.
    if (filters.solo)
        return tasks;
    std::vector<CrewTask> result;
    result.reserve(tasks.size());
    for (const CrewTask& task : tasks) {
        const bool active = filters.activeCrewRoles.contains(task.roleEl);
        const bool focused = !filters.shared && filters.focusTaskCode && task.taskKey == *filters.focusTaskCode;
        if (active || focused)
            result.push_back(task);
    }
    return result;
}

std::vector<CrewTask> CrewTaskChecklist::shown(const std::vector<CrewTask>& visible, const ChecklistFilters& filters)
{
    std::vector<CrewTask> result;
    result.reserve(visible.size());
    for (const CrewTask& task : visible) {
        // A focus overrides the specialty and due-state filters. If the task in focus did not pass
        // visible(), the result is empty.
        if (filters.focusTaskCode) {
            if (task.taskKey == *filters.focusTaskCode)
                result.push_back(task);
            continue;
        }
        const bool specialty = filters.solo || filters.roleFilter == QLatin1String("all")
            || task.roleEl == filters.roleFilter;
        const bool status = !filters.statusFilter || task.status == filters.statusFilter;
        if (specialty && status)
            result.push_back(task);
    }
    return result;
}

// Takes no due-state filter, so picking one counter does not empty the others: with 3 overdue and
// 5 OK tasks, choosing "overdue" shows 3 cards while the counters still read 3 and 5.
std::vector<CrewTask> CrewTaskChecklist::counted(const std::vector<CrewTask>& visible, const QString& roleFilter)
{
    if (roleFilter == QLatin1String("all"))
        return visible;
    std::vector<CrewTask> result;
    std::copy_if(visible.begin(), visible.end(), std::back_inserter(result),
                 [&roleFilter](const CrewTask& task) { return task.roleEl == roleFilter; });
    return result;
}

// Each task lands in exactly one counter, so the four add up to the number of tasks. The states
// "overdue", "ok", none and "late" give overdue 1, soon 0, ok 1 and never 2.
ChecklistCounts CrewTaskChecklist::counts(const std::vector<CrewTask>& tasks)
{
    ChecklistCounts counts;
    for (const CrewTask& task : tasks) {
        const QString status = task.status.value_or(QString());
        if (status == QLatin1String("overdue"))
            ++counts.overdue;
        else if (status == QLatin1String("soon"))
            ++counts.soon;
        else if (status == QLatin1String("ok"))
            ++counts.ok;
        else
            ++counts.never;
    }
    return counts;
}

QString CrewTaskChecklist::category(const CrewTask& task)
{
    return task.category.value_or(QStringLiteral("other"));
}

// Tasks of the categories "weekly", "zeta", "daily" and "alpha" come out as daily, weekly, alpha,
// zeta. A category without tasks gets no group.
std::vector<std::pair<QString, std::vector<CrewTask>>> CrewTaskChecklist::groups(const std::vector<CrewTask>& shown)
{
    std::map<QString, std::vector<CrewTask>> byCategory;
    for (const CrewTask& task : shown)
        byCategory[category(task)].push_back(task);
    std::vector<std::pair<QString, std::vector<CrewTask>>> result;
    for (const QString& known : kChecklistCategoryOrder) {
        const auto found = byCategory.find(known);
        if (found != byCategory.end()) {
            result.emplace_back(found->first, std::move(found->second));
            // Erasing what has been placed leaves only the unlisted categories for the last loop;
            // otherwise the known ones would appear a second time, emptied by the move.
            byCategory.erase(found);
        }
    }
    // What is left is ordered by plain text comparison, as the map keeps it.
    for (auto& [name, tasks] : byCategory)
        result.emplace_back(name, std::move(tasks));
    return result;
}

QStringList CrewTaskChecklist::roleChoices(const QStringList& roles, const QString& roleFilter, bool locked)
{
    // The locked role is offered even when it is not among the roles.
    if (locked)
        return {roleFilter};
    QStringList choices{QStringLiteral("all")};
    for (const QString& role : roles) {
        // Keeps the order of the roles, so any sorting is up to the caller: {"Ναύτης", "",
        // "Ναύτης"} gives "all" and "Ναύτης".
        if (!role.isEmpty() && !choices.contains(role))
            choices << role;
    }
    return choices;
}

QString CrewTaskChecklist::categoryLabel(const QString& category, const QString& language)
{
    if (category == QLatin1String("daily"))
        return pickText(language, "📋 ΚΑΘΗΜΕΡΙΝΑ", "📋 DAILY");
    if (category == QLatin1String("weekly"))
        return pickText(language, "📋 ΕΒΔΟΜΑΔΙΑΙΑ", "📋 WEEKLY");
    if (category == QLatin1String("monthly"))
        return pickText(language, "📋 ΜΗΝΙΑΙΑ", "📋 MONTHLY");
    if (category == QLatin1String("yearly"))
        return pickText(language, "📋 ΕΤΗΣΙΑ", "📋 YEARLY");
    // Takes every category without a wording of its own, so "other" reads "OTHER" in either
    // language.
    return category.toUpper();
}

QString CrewTaskChecklist::roleLabel(const QString& role, const QString& language)
{
    if (language == QLatin1String("el"))
        return role;
    // Older role names, before the crew-title table: "Κυβερνήτης" stays "Captain".
    static const std::pair<const char*, const char*> older[] = {{"Κυβερνήτης", "Captain"},
                                                                {"Μηχανικός", "Engineer"},
                                                                {"Ναύτης", "Deckhand"},
                                                                {"Καμαρώτος", "Steward"},
                                                                {"Μάγειρας", "Chef"}};
    for (const auto& [greek, english] : older) {
        if (role == QString::fromUtf8(greek))
            return QString::fromUtf8(english);
    }
    for (const CrewTitleLabel& title : crewTitleLabels()) {
        if (title.greek == role)
            return title.english;
    }
    // A title found in neither table is shown as stored, so the user still sees which specialty it
    // is.
    return role;
}

QString CrewTaskChecklist::statusLabel(const QString& status, const QString& language)
{
    const QString known = checklistStatus(status);
    if (known == QLatin1String("overdue"))
        return pickText(language, "Εκπρόθεσμο", "Overdue");
    if (known == QLatin1String("soon"))
        return pickText(language, "Λήγει σύντομα", "Due soon");
    if (known == QLatin1String("ok"))
        return pickText(language, "Εντάξει", "OK");
    return pickText(language, "Δεν έχει γίνει", "Never done");
}

// A counter names a number of tasks, so the Greek is plural where the card's label is singular.
QString CrewTaskChecklist::counterLabel(const QString& status, const QString& language)
{
    const QString known = checklistStatus(status);
    if (known == QLatin1String("overdue"))
        return pickText(language, "Ληγμένα", "Overdue");
    if (known == QLatin1String("soon"))
        return pickText(language, "Λήγουν σύντομα", "Due soon");
    if (known == QLatin1String("ok"))
        return pickText(language, "Εντάξει", "OK");
    return pickText(language, "Δεν έγινε", "Never");
}

// A task never completed says so whatever its status. After that "overdue" decides before the days
// left are looked at, and the next date is given only when the days left are known.
QString CrewTaskChecklist::statusDetail(std::optional<qint64> daysLeft, const std::optional<QString>& lastCompletedAt,
                                        const std::optional<QString>& nextDue, const QString& status,
                                        const QString& language)
{
    if (!lastCompletedAt)
        return pickText(language, "Ποτέ δεν έχει γίνει", "Never done");
    const QString last = pickText(language, "Τελευταίο: ", "Last: ") + EquipmentLabels::formatDate(*lastCompletedAt);
    if (status == QLatin1String("overdue")) {
        // The sign is dropped, since the words already say the task is late: -3 reads "3 days
        // overdue". An unknown number reads 0.
        const QString days = QString::number(daysLeft ? std::abs(*daysLeft) : 0);
        return last + QStringLiteral(" • ") + days + pickText(language, "μ καθυστέρηση", " days overdue");
    }
    if (!daysLeft)
        return last;
    // The next date may be unknown although the days are known: 12 days left without a date ends
    // in "Next: — (in 12 d)".
    const QString next = nextDue ? EquipmentLabels::formatDate(*nextDue) : QStringLiteral("—");
    return last + pickText(language, " • Επόμενο: ", " • Next: ") + next + pickText(language, " (σε ", " (in ")
        + QString::number(*daysLeft) + pickText(language, "μ)", " d)");
}

bool CrewTaskChecklist::isCompletedToday(const std::optional<QString>& completedAt, const QDate& today)
{
    if (!completedAt)
        return false;
    const std::optional<IsoTimestamp> parsed = IsoTimestamp::tryParse(*completedAt);
    return parsed && parsed->isValid() && parsed->dateTime().date() == today;
}

QString CrewTaskChecklist::title(const CrewTask& task, const QString& language)
{
    const std::optional<QString>& name = language == QLatin1String("el") ? task.nameEl : task.nameEn;
    // The tab also puts this title into the complete and delete questions, so the key keeps them
    // from naming nothing.
    return name ? *name : task.taskKey;
}

} // namespace pelorin
