#include "app/core/errors.h"
#include "app/store/database.h"
#include "app/store/row_change_watch.h"
#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

using namespace pelorin;

namespace {

Database rowChangeWatchSample()
{
    Database db = Database::openInMemory();
    db.executeScript(QStringLiteral("CREATE TABLE a (id INTEGER PRIMARY KEY, v TEXT);"
                                    "CREATE TABLE b (id INTEGER PRIMARY KEY, v TEXT);"
                                    "INSERT INTO a (id, v) VALUES (1, 'x'), (2, 'y');"));
    return db;
}

// "table:id,id table:id" in the order the watch holds them.
QString rowChangeWatchText(const std::vector<RowChangeWatch::TableRows>& rows)
{
    QStringList tables;
    for (const RowChangeWatch::TableRows& table : rows) {
        QStringList ids;
        for (qint64 id : table.ids)
            ids << QString::number(id);
        tables << table.table + QLatin1Char(':') + ids.join(QLatin1Char(','));
    }
    return tables.join(QLatin1Char(' '));
}

} // namespace

TEST(RowChangeWatchTest, HoldsEachTablesRowsInTheOrderFirstChangedAndGoesOnAfreshAfterATake)
{
    Database db = rowChangeWatchSample();
    RowChangeWatch watch(db);
    db.execute(QStringLiteral("INSERT INTO b (id, v) VALUES (7, 'n')"));
    db.execute(QStringLiteral("UPDATE a SET v = 'z' WHERE id = 2"));
    db.execute(QStringLiteral("UPDATE b SET v = 'm' WHERE id = 7"));
    db.execute(QStringLiteral("DELETE FROM a WHERE id = 1"));
    EXPECT_EQ(rowChangeWatchText(watch.rows()), QStringLiteral("b:7 a:1,2"));

    EXPECT_EQ(rowChangeWatchText(watch.takeRows()), QStringLiteral("b:7 a:1,2"));
    EXPECT_TRUE(watch.rows().empty());
    // After the take the table first changed now comes first, with only its new rows.
    db.execute(QStringLiteral("UPDATE a SET v = 'w' WHERE id = 2"));
    db.execute(QStringLiteral("INSERT INTO b (id, v) VALUES (8, 'o')"));
    EXPECT_EQ(rowChangeWatchText(watch.rows()), QStringLiteral("a:2 b:8"));
}

TEST(RowChangeWatchTest, ReportsTheRowsAReplaceRemovesARenumberingMovesAndAWholeTableDeleteEmpties)
{
    Database db = rowChangeWatchSample();
    db.executeScript(QStringLiteral("CREATE UNIQUE INDEX a_v ON a (v);"
                                    "INSERT INTO b (id, v) VALUES (4, 'p'), (5, 'q');"));
    RowChangeWatch watch(db);
    // Row 1 goes because the new row takes its v; the update hook never tells of it.
    db.execute(QStringLiteral("INSERT OR REPLACE INTO a (id, v) VALUES (3, 'x')"));
    EXPECT_EQ(rowChangeWatchText(watch.takeRows()), QStringLiteral("a:1,3"));
    // Both the id a row leaves and the one it takes.
    db.execute(QStringLiteral("UPDATE a SET id = 9 WHERE id = 2"));
    EXPECT_EQ(rowChangeWatchText(watch.takeRows()), QStringLiteral("a:2,9"));
    // SQLite may empty a table at once; watched, it deletes row by row.
    db.execute(QStringLiteral("DELETE FROM b"));
    EXPECT_EQ(rowChangeWatchText(watch.takeRows()), QStringLiteral("b:4,5"));
}

TEST(RowChangeWatchTest, ASecondWatchOnAConnectionIsRefusedAndTheFirstGoesOnWatching)
{
    Database db = rowChangeWatchSample();
    RowChangeWatch watch(db);
    EXPECT_THROW({ RowChangeWatch second(db); }, StateError);
    db.execute(QStringLiteral("UPDATE a SET v = 'z' WHERE id = 1"));
    EXPECT_EQ(rowChangeWatchText(watch.rows()), QStringLiteral("a:1"));
}
