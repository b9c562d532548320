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
    EXPECT_TRUE(watch.complete());

    EXPECT_EQ(rowChangeWatchText(watch.takeRows()), QStringLiteral("b:7 a:1,2"));
    EXPECT_TRUE(watch.rows().empty());
    // After the take the table first changed now comes first, with only its new rows.
    db.execute(QStringLiteral("UPDATE a SET v = 'w' WHERE id = 2"));
    db.execute(QStringLiteral("INSERT INTO b (id, v) VALUES (8, 'o')"));
    EXPECT_EQ(rowChangeWatchText(watch.rows()), QStringLiteral("a:2 b:8"));

    // A table emptied at once reports no row: the watch says it is not complete.
    db.execute(QStringLiteral("DELETE FROM b"));
    EXPECT_FALSE(watch.complete());
    // One watch per connection: a second would take the first one's hook.
    EXPECT_THROW({ RowChangeWatch second(db); }, StateError);
}
