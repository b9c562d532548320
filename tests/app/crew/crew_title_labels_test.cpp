/*
 * Checks the table of crew titles: 30 entries with distinct ids, both languages filled in, and the
 * places and wordings that are pinned.
 */
#include "app/crew/crew_title_labels.h"
#include "tests/support/qt_printers.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace pelorin;

TEST(CrewTitleLabels, ThirtyDistinctTitlesEndingWithMedicAndOther)
{
    const std::vector<CrewTitleLabel>& titles = crewTitleLabels();
    ASSERT_EQ(titles.size(), 30u);
    QSet<QString> ids;
    for (const CrewTitleLabel& title : titles) {
        ids.insert(title.id);
        EXPECT_FALSE(title.greek.isEmpty());
        EXPECT_FALSE(title.english.isEmpty());
    }
    // A set drops duplicates, so 30 here means that no id repeats.
    EXPECT_EQ(ids.size(), 30);
    EXPECT_EQ(titles.front().id, QStringLiteral("captain"));
    EXPECT_EQ(titles[28].id, QStringLiteral("medic"));
    EXPECT_EQ(titles.back().english, QStringLiteral("Other / Custom title"));

    const CrewTitleLabel* eto = findCrewTitleLabel(QStringLiteral("eto"));
    ASSERT_NE(eto, nullptr);
    EXPECT_EQ(eto->greek, QStringLiteral("Ηλεκτρολόγος / Ηλεκτρονικός"));
    // Lookup is case-sensitive: "captain" is an id, yet "Captain" gives a null pointer.
    EXPECT_EQ(findCrewTitleLabel(QStringLiteral("Captain")), nullptr);
}
