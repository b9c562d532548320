// A column read from many rows by a position looked up once: rows of other columns, or of the
// same names in another order, must still give the named column's value.

#include "app/core/row.h"

#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// Rows sharing one list of names, as the rows of one result do.
Rows rowColumnResult(const QStringList& names, const std::vector<std::vector<SqlValue>>& values)
{
    Rows rows;
    for (const std::vector<SqlValue>& row : values)
        rows.emplace_back(names, row);
    return rows;
}

} // namespace

TEST(RowColumn, EveryRowGivesItsOwnValueOfTheNamedColumn)
{
    const Rows ordered = rowColumnResult({"a", "b", "c"}, {{"a1", 1, "c1"}, {"a2", 2, "c2"}});
    const Rows reversed = rowColumnResult({"c", "b", "a"}, {{"c1", 1, "a1"}, {"c2", 2, "a2"}});
    const Rows without = rowColumnResult({"b", "c"}, {{1, "c1"}});
    Row changed = ordered[1];
    changed.remove(QStringLiteral("a"));
    changed.set(QStringLiteral("a"), QStringLiteral("moved"));
    const struct {
        const Row* row;
        SqlValue expected;
    } cases[] = {
        {&ordered[0], "a1"}, {&ordered[1], "a2"}, {&reversed[0], "a1"}, {&without[0], SqlValue()},
        {&ordered[1], "a2"}, {&changed, "moved"}, {&reversed[1], "a2"}, {&ordered[0], "a1"},
    };
    RowColumn column(QStringLiteral("a"));
    for (const auto& c : cases)
        EXPECT_EQ(column.of(*c.row), c.expected) << c.row->columns().join(QLatin1Char(',')).toStdString();
}

// A list of names that is gone may leave its memory to the next one, in another order.
TEST(RowColumn, ALaterListOfOtherNamesIsLookedUpAfresh)
{
    RowColumn column(QStringLiteral("b"));
    for (int round = 0; round < 50; ++round) {
        const bool flipped = round % 2 == 1;
        const Row row = flipped ? Row(QStringList{"b", "a"}, {"b", "a"}) : Row(QStringList{"a", "b"}, {"a", "b"});
        EXPECT_EQ(column.of(row), SqlValue("b")) << round;
    }
    EXPECT_TRUE(column.of(Row()).isNull());
    EXPECT_EQ(column.of(Row{{"b", qint64(7)}}), SqlValue(qint64(7)));
}
