/*
 * Checks the built-in catalogue of maintenance tasks: its order, its texts and the crew title each
 * task carries. It then checks which tasks a vessel type receives and how a role text becomes a
 * crew title id. The catalogue is checked by row position, so adding, removing or moving a task
 * means adjusting the ranges and counts in these tables as well.
 */
#include "app/crew/crew_title_labels.h"
#include "app/maintenance/maintenance_defaults.h"
#include "tests/support/qt_printers.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace pelorin;

namespace {

QString defaultsField(const Row& row, const char* field)
{
    return row.value(QString::fromLatin1(field)).toText();
}

} // namespace

TEST(MaintenanceDefaults, HandsOutTheCatalogueWithCrewTitlesInPlaceOfStoredRoles)
{
    const Rows rows = MaintenanceDefaults::all();
    // Stops the test on a wrong count, because the rows are indexed by fixed positions from here
    // on.
    ASSERT_EQ(rows.size(), 107u);

    // Row ranges and the crew title their stored role maps to.
    struct Range {
        // Row numbers start at 1, and both ends belong to the range.
        int first;
        int last;
        const char* title;
    };
    // The ranges follow one another without a gap from 1 to 107, so each row is checked once. A
    // title may return in later ranges, as skipper does at 1-5, 91 and 96-98.
    const Range ranges[] = {
        {1, 5, "skipper"},
        {6, 19, "chief_engineer"},
        {20, 25, "deckhand"},
        {26, 33, "hostess"},
        {34, 41, "chef"},
        {42, 43, "staff_captain"},
        {44, 45, "chief_officer"},
        {46, 47, "first_officer"},
        {48, 49, "second_officer"},
        {50, 51, "third_officer"},
        {52, 53, "bosun"},
        {54, 55, "lead_deckhand"},
        {56, 57, "tender_driver"},
        {58, 59, "watersports_instructor"},
        {60, 61, "second_engineer"},
        {62, 63, "third_engineer"},
        {64, 65, "eto"},
        {66, 67, "av_it_officer"},
        {68, 69, "chief_steward"},
        {70, 71, "second_steward"},
        {72, 73, "purser"},
        {74, 75, "housekeeper"},
        {76, 77, "laundry_steward"},
        {78, 79, "sous_chef"},
        {80, 81, "crew_chef"},
        {82, 83, "galley_assistant"},
        {84, 85, "security_officer"},
        {86, 87, "medic"},
        {88, 89, "hostess"},
        {90, 90, "captain"},
        {91, 91, "skipper"},
        {92, 92, "deckhand"},
        {93, 93, "chief_engineer"},
        {94, 94, "chef"},
        {95, 95, "other"},
        {96, 98, "skipper"},
        {99, 102, "chief_engineer"},
        {103, 103, "deckhand"},
        {104, 104, "chief_engineer"},
        {105, 105, "deckhand"},
        {106, 106, "chief_engineer"},
        {107, 107, "deckhand"},
    };
    for (const Range& range : ranges) {
        for (int n = range.first; n <= range.last; ++n) {
            // The table counts from 1 and the vector from 0: row 90, the captain's, is rows[89].
            const Row& row = rows[size_t(n - 1)];
            SCOPED_TRACE(defaultsField(row, "key").toStdString());
            EXPECT_EQ(defaultsField(row, "specialty_id"), QString::fromLatin1(range.title));
            // The role texts are compared with the label table, not with literals, so the
            // catalogue and the table have to agree in both languages.
            const CrewTitleLabel* title = findCrewTitleLabel(QString::fromLatin1(range.title));
            ASSERT_NE(title, nullptr);
            EXPECT_EQ(defaultsField(row, "role_el"), title->greek);
            EXPECT_EQ(defaultsField(row, "role_en"), title->english);
        }
    }

    // Literal samples catch what the loop cannot: a wrong text that the catalogue and the label
    // table share.
    EXPECT_EQ(defaultsField(rows[0], "role_en"), QStringLiteral("Skipper"));
    EXPECT_EQ(defaultsField(rows[89], "key"), QStringLiteral("captain_guest_briefing"));
    EXPECT_EQ(defaultsField(rows[89], "role_el"), QStringLiteral("Καπετάνιος"));
    EXPECT_EQ(defaultsField(rows[41], "desc_en"),
              QStringLiteral("Record the outcome and report any issue to the supervisor."));
    EXPECT_EQ(defaultsField(rows[106], "desc_el"), QStringLiteral("Οπτικός έλεγχος αρμών για νερά."));
    // The list comparison covers the order of the columns as well as their names.
    EXPECT_EQ(rows[0].columns(),
              QStringList({"key", "boat_types", "category", "role_el", "role_en", "name_el", "name_en", "desc_el",
                           "desc_en", "specialty_id"}));

    // A set drops repeats, so 107 entries out of 107 rows prove that no key is used twice.
    QSet<QString> keys;
    QMap<QString, int> perCategory;
    for (const Row& row : rows) {
        keys.insert(defaultsField(row, "key"));
        ++perCategory[defaultsField(row, "category")];
    }
    EXPECT_EQ(keys.size(), 107);
    // 55 + 35 + 10 + 7 = 107, which leaves no row for any other category.
    EXPECT_EQ(perCategory.value(QStringLiteral("daily")), 55);
    EXPECT_EQ(perCategory.value(QStringLiteral("weekly")), 35);
    EXPECT_EQ(perCategory.value(QStringLiteral("monthly")), 10);
    EXPECT_EQ(perCategory.value(QStringLiteral("yearly")), 7);
}

TEST(MaintenanceDefaults, ChoosesTheRowsOfAVesselType)
{
    struct Case {
        std::optional<QString> type;
        size_t rows;
        const char* lastKey;
    };
    // Without a type the 95 general rows are returned. A known type adds its own behind them, for
    // example 4 for a sailing yacht (99) and 1 for a fishing boat (96), so the last key tells
    // whose were added. The name must match exactly: lower case or two types in one text give just
    // the 95.
    const Case cases[] = {
        {QStringLiteral("Sailing Yacht"), 99, "yearly_winches_service"},
        {QStringLiteral("Catamaran"), 99, "yearly_winches_service"},
        {QStringLiteral("Motor Yacht"), 98, "yearly_propeller_check"},
        {QStringLiteral("RIB"), 97, "yearly_tubes_condition"},
        {QStringLiteral("Fishing Boat"), 96, "monthly_fishing_gear"},
        {QStringLiteral("Traditional Wooden Boat"), 97, "weekly_wood_leaks"},
        {QStringLiteral("Motor Boat"), 95, "other_custom_review"},
        {QStringLiteral("sailing yacht"), 95, "other_custom_review"},
        {QStringLiteral("Sailing Yacht,Catamaran"), 95, "other_custom_review"},
        {std::nullopt, 95, "other_custom_review"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type.value_or(QStringLiteral("(none)")).toStdString());
        const Rows rows = MaintenanceDefaults::getTasksForVesselType(c.type);
        ASSERT_EQ(rows.size(), c.rows);
        EXPECT_EQ(defaultsField(rows.back(), "key"), QString::fromLatin1(c.lastKey));
    }
}

TEST(MaintenanceDefaults, TurnsRoleTextsIntoCrewTitleIds)
{
    struct Case {
        std::optional<QString> roleEl;
        const char* id;
    };
    // The text may be an id, a Greek role or an English title. It is matched exactly, so the
    // trailing space in "deckhand " is enough to give other, as do a missing and an empty role.
    const Case cases[] = {
        {std::nullopt, "other"},
        {QStringLiteral(""), "other"},
        {QStringLiteral("skipper"), "skipper"},
        {QStringLiteral("Κυβερνήτης"), "skipper"},
        {QStringLiteral("Μηχανικός"), "chief_engineer"},
        {QStringLiteral("Καμαρώτος"), "hostess"},
        {QStringLiteral("Deckhand"), "deckhand"},
        {QStringLiteral("Καπετάνιος"), "captain"},
        {QStringLiteral("Υγειονομικός"), "medic"},
        {QStringLiteral("deckhand "), "other"},
        {QStringLiteral("Άλλο / Προσαρμοσμένη ειδικότητα"), "other"},
    };
    for (const Case& c : cases) {
        // For the missing case role_el is left out of the row altogether; the name only keeps the
        // row from being empty.
        Row task{{QStringLiteral("name_el"), "x"}};
        if (c.roleEl)
            task.set(QStringLiteral("role_el"), *c.roleEl);
        EXPECT_EQ(MaintenanceDefaults::specialtyId(task), QString::fromLatin1(c.id))
            << c.roleEl.value_or(QStringLiteral("(missing)")).toStdString();
    }
}
