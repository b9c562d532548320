/*
 * Pins down how the crew task checklist turns stored task rows into what the screen shows, and
 * which tabs the maintenance frame offers. A fixed set of six rows goes through the filtering
 * steps in order: visible() picks the rows a user may see, shown() narrows them to the list, and
 * counted() with counts() works out the totals separately. Other tests cover the detail line, role
 * and category labels, grouping and the test for a completion today. The expected texts are exact,
 * in English and Greek.
 */
#include "app/maintenance/crew_task_checklist.h"
#include "app/maintenance/maintenance_frame.h"
#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// A null category or status becomes an empty SqlValue, which stands for a database NULL and not
// for empty text. The "lines" row uses this for both fields.
CrewTask checklistTask(const char* key, const char* role, const char* category, const char* status)
{
    return CrewTask::fromRow(Row{{"task_key", key},
                                 {"role_el", role},
                                 {"category", category ? SqlValue(category) : SqlValue()},
                                 {"status", status ? SqlValue(status) : SqlValue()}});
}

QStringList checklistKeys(const std::vector<CrewTask>& tasks)
{
    QStringList keys;
    for (const CrewTask& task : tasks)
        keys << task.taskKey;
    return keys;
}

// Several tests depend on these exact rows and their order. Four of the six share the role
// "Ναύτης", "oil" is the only overdue one, and "anchor" and "flags" are the two marked ok. Adding
// or changing a row shifts the expected keys and counts below.
const std::vector<CrewTask> kChecklistRows{
    checklistTask("anchor", "Ναύτης", "daily", "ok"),       checklistTask("oil", "Μηχανικός", "weekly", "overdue"),
    checklistTask("galley", "Μάγειρας", "monthly", "soon"), checklistTask("lines", "Ναύτης", nullptr, nullptr),
    checklistTask("hull", "Ναύτης", "yearly", "never"),     checklistTask("flags", "Ναύτης", "seasonal", "ok"),
};

} // namespace

TEST(CrewTaskChecklistTest, DetailLinesTellLastNextAndDelay)
{
    struct Case {
        std::optional<qint64> daysLeft;
        std::optional<QString> last;
        std::optional<QString> next;
        const char* status;
        const char* english;
        const char* greek;
    };
    // The day count is given, not worked out from the dates. With 6 left the line shows the next
    // date and "in 6 d"; with -3 it drops the next date and says "3 days overdue". Without a last
    // date the result is "Never done" even though the status is "soon", and without a next date
    // only the last one is printed.
    const Case cases[] = {
        {6, "2024-03-05T08:00:00.000", "2024-03-12T08:00:00.000", "ok", "Last: 05/03/2024 • Next: 12/03/2024 (in 6 d)",
         "Τελευταίο: 05/03/2024 • Επόμενο: 12/03/2024 (σε 6μ)"},
        {-3, "2024-03-01T08:00:00.000", "2024-03-08T08:00:00.000", "overdue", "Last: 01/03/2024 • 3 days overdue",
         "Τελευταίο: 01/03/2024 • 3μ καθυστέρηση"},
        {std::nullopt, std::nullopt, std::nullopt, "soon", "Never done", "Ποτέ δεν έχει γίνει"},
        {std::nullopt, "2024-03-05", std::nullopt, "ok", "Last: 05/03/2024", "Τελευταίο: 05/03/2024"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.english);
        EXPECT_EQ(CrewTaskChecklist::statusDetail(c.daysLeft, c.last, c.next, c.status, "en"),
                  QString::fromUtf8(c.english));
        EXPECT_EQ(CrewTaskChecklist::statusDetail(c.daysLeft, c.last, c.next, c.status, "el"),
                  QString::fromUtf8(c.greek));
    }
}

TEST(CrewTaskChecklistTest, RolesReadInEnglishByTheirOlderNameFirst)
{
    EXPECT_EQ(CrewTaskChecklist::roleLabel("Κυβερνήτης", "en"), "Captain");
    EXPECT_EQ(CrewTaskChecklist::roleLabel("Κυβερνήτης", "el"), "Κυβερνήτης");
    EXPECT_EQ(CrewTaskChecklist::roleLabel("Ναύτης", "en"), "Deckhand");
    // A role with no English name comes back as it was stored, so the label is not left blank.
    EXPECT_EQ(CrewTaskChecklist::roleLabel("Κάτι άλλο", "en"), "Κάτι άλλο");
}

TEST(CrewTaskChecklistTest, FiltersDecideWhatIsVisibleShownAndCounted)
{
    ChecklistFilters filters;
    filters.activeCrewRoles = {"Ναύτης"};
    const std::vector<CrewTask> visible = CrewTaskChecklist::visible(kChecklistRows, filters);
    // "oil" and "galley" drop out because their roles are not among the active ones; the rows left
    // keep their input order.
    EXPECT_EQ(checklistKeys(visible), (QStringList{"anchor", "lines", "hull", "flags"}));

    // A task in focus shows outside a shared boat whatever its specialty, inside one only when active.
    filters.focusTaskCode = QStringLiteral("oil");
    EXPECT_EQ(checklistKeys(CrewTaskChecklist::shown(CrewTaskChecklist::visible(kChecklistRows, filters), filters)),
              QStringList{"oil"});
    // Sharing changes the result in visible(): "oil" has an inactive role and is now held back
    // there, so shown() finds no row with the focused code.
    filters.shared = true;
    EXPECT_TRUE(CrewTaskChecklist::shown(CrewTaskChecklist::visible(kChecklistRows, filters), filters).empty());

    ChecklistFilters solo;
    solo.solo = true;
    solo.roleFilter = QStringLiteral("Μηχανικός");
    solo.statusFilter = QStringLiteral("ok");
    const std::vector<CrewTask> all = CrewTaskChecklist::visible(kChecklistRows, solo);
    // No active roles are set, yet all six rows pass, since solo lifts the role limit. The status
    // filter does not act at this step either.
    EXPECT_EQ(all.size(), kChecklistRows.size());
    // Solo shows every specialty; the counters still count the chosen one.
    EXPECT_EQ(checklistKeys(CrewTaskChecklist::shown(all, solo)), (QStringList{"anchor", "flags"}));
    // The role filter leaves just "oil", hence one overdue and zero elsewhere. The status filter
    // "ok" is not passed in, so choosing a status leaves the counters unchanged.
    const ChecklistCounts counts = CrewTaskChecklist::counts(CrewTaskChecklist::counted(all, solo.roleFilter));
    EXPECT_EQ(counts.overdue, 1);
    EXPECT_EQ(counts.ok + counts.soon + counts.never, 0);
    // Over all six rows the two are "hull", stored as "never", and "lines", which has no status.
    const ChecklistCounts everything = CrewTaskChecklist::counts(all);
    EXPECT_EQ(everything.never, 2) << "none and never both count as never";
}

TEST(CrewTaskChecklistTest, GroupsComeInFrequencyOrderThenByName)
{
    QStringList order;
    for (const auto& [category, rows] : CrewTaskChecklist::groups(kChecklistRows))
        order << category + QLatin1Char(':') + checklistKeys(rows).join(QLatin1Char(','));
    // "lines" has no category and lands in "other", which follows "yearly" although "lines"
    // precedes "hull" in the input. "seasonal" is not one of the four frequencies and still gets
    // its own group, after "other".
    EXPECT_EQ(
        order,
        (QStringList{"daily:anchor", "weekly:oil", "monthly:galley", "yearly:hull", "other:lines", "seasonal:flags"}));
    EXPECT_EQ(CrewTaskChecklist::categoryLabel("other", "en"), "OTHER");
    EXPECT_EQ(CrewTaskChecklist::categoryLabel("weekly", "el"), "📋 ΕΒΔΟΜΑΔΙΑΙΑ");
}

TEST(CrewTaskChecklistTest, ACompletionCountsForTodayByTheDateAsWritten)
{
    const QDate today(2024, 3, 5);
    EXPECT_TRUE(CrewTaskChecklist::isCompletedToday(QString("2024-03-05T23:59:00.000"), today));
    // The trailing Z is not converted to local time. At two hours ahead of UTC this moment would
    // be 00:30 on 6 March, but the written date is 5 March and that decides.
    EXPECT_TRUE(CrewTaskChecklist::isCompletedToday(QString("2024-03-05T22:30:00Z"), today));
    EXPECT_FALSE(CrewTaskChecklist::isCompletedToday(QString("2024-03-04T23:59:00.000"), today));
    // Text that holds no date, like a missing value, counts as not completed rather than raising
    // an error.
    EXPECT_FALSE(CrewTaskChecklist::isCompletedToday(QString("yesterday"), today));
    EXPECT_FALSE(CrewTaskChecklist::isCompletedToday(std::nullopt, today));
}

TEST(MaintenanceFrameTest, TheModeAndTheReadRightsChooseTheTabs)
{
    using Tab = MaintenanceTab;
    struct Case {
        const char* what;
        MaintenanceMode mode;
        MaintenanceRights rights;
        std::vector<Tab> tabs;
    };
    // The three rights are maintenance, fuel and inventory, in that order. In full mode fuel alone
    // is enough for the Engines tab, and inventory alone gives Parts. Crew tasks without the
    // maintenance right yield no tabs, even with the other two granted.
    const Case cases[] = {
        {"crew tasks", MaintenanceMode::CrewTasks, {true, true, true}, {Tab::Tasks}},
        {"crew tasks without maintenance", MaintenanceMode::CrewTasks, {false, true, true}, {}},
        {"refuelling", MaintenanceMode::Refuel, {true, true, true}, {Tab::Fuel}},
        {"full", MaintenanceMode::Full, {true, true, true}, {Tab::Engines, Tab::Service, Tab::Parts}},
        {"full, fuel only", MaintenanceMode::Full, {false, true, false}, {Tab::Engines}},
        {"full, inventory only", MaintenanceMode::Full, {false, false, true}, {Tab::Parts}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Comparing vectors checks the order of the tabs as well as which ones are present.
        EXPECT_TRUE(MaintenanceFrame::visibleTabs(c.mode, c.rights) == c.tabs);
    }
    // The first flag of mode() selects crew tasks and the second refuelling; with neither set the
    // full view is used.
    EXPECT_EQ(MaintenanceFrame::title(MaintenanceFrame::mode(true, false), "el"), "Εργασίες Πληρώματος");
    EXPECT_EQ(MaintenanceFrame::title(MaintenanceFrame::mode(false, true), "en"), "Refueling");
    EXPECT_EQ(MaintenanceFrame::title(MaintenanceFrame::mode(false, false), "en"), "Maintenance & Service");
}
