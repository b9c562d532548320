// Values as a query hands them out: texts held as the bytes SQLite gave, names shared by every
// row of one result.

#include "app/core/json_value.h"
#include "app/store/database.h"

#include <gtest/gtest.h>

using namespace pelorin;

namespace {

Database valuesTable()
{
    Database db = Database::openInMemory();
    db.executeScript(QStringLiteral("CREATE TABLE v (id INTEGER PRIMARY KEY, body, note TEXT)"));
    return db;
}

SqlValue readBack(Database& db, const SqlValue& value)
{
    db.execute(QStringLiteral("DELETE FROM v"));
    db.insert(QStringLiteral("v"), Row{{"body", value}});
    return db.scalar(QStringLiteral("SELECT body FROM v"));
}

} // namespace

// Short texts sit in the value itself and long ones on the heap; either way a text reads,
// compares, binds and writes as JSON exactly as the same text held as a QString.
TEST(RowValues, TextReadBackEqualsTheTextHoweverHeld)
{
    const QString cases[] = {
        QString(),
        QStringLiteral("2025-05-01"),
        QStringLiteral("exactly twenty-three ch"),
        QStringLiteral("twenty-four characters!!"),
        QStringLiteral("Καλημέρα"),
        QStringLiteral("Γενική επιθεώρηση κινητήρα και αλλαγή λαδιών ⚓ 😀"),
        QStringLiteral("a\"quote\\and\nline"),
        QString::fromUtf8("nul\0inside", 10),
        QString::fromUtf8("a much longer text with a nul\0 inside it", 41),
    };
    Database db = valuesTable();
    for (const QString& text : cases) {
        SCOPED_TRACE(text.toStdString());
        const SqlValue held(text);
        const SqlValue read = readBack(db, held);
        ASSERT_TRUE(read.isText());
        EXPECT_EQ(read.toText(), text);
        EXPECT_EQ(read.toText().size(), text.size());
        EXPECT_EQ(read, held);
        EXPECT_EQ(held, read);
        EXPECT_EQ(read.toBlob(), text.toUtf8());
        EXPECT_EQ(readBack(db, read), read);
        EXPECT_EQ(JsonValue::fromSqlValue(read).serialize(), JsonValue::fromSqlValue(held).serialize());
        EXPECT_EQ(JsonValue::fromSqlValue(read), JsonValue(text));
        EXPECT_EQ(JsonValue::fromSqlValue(read).toSqlValue(), held);
    }
}

TEST(RowValues, TextsOfDifferentContentOrKindStayApart)
{
    Database db = valuesTable();
    const SqlValue shortText = readBack(db, QStringLiteral("abc"));
    const SqlValue longText = readBack(db, QStringLiteral("abc and a good deal more text"));
    const SqlValue blob = readBack(db, QByteArray("abc"));
    ASSERT_TRUE(blob.isBlob());
    EXPECT_FALSE(shortText == blob);
    EXPECT_FALSE(blob == SqlValue(QStringLiteral("abc")));
    EXPECT_FALSE(shortText == longText);
    EXPECT_FALSE(shortText == SqlValue(QStringLiteral("abd")));
    EXPECT_FALSE(longText == SqlValue(QStringLiteral("abc and a good deal more texT")));
    EXPECT_FALSE(readBack(db, QStringLiteral("12")) == SqlValue(12));
    EXPECT_EQ(readBack(db, QStringLiteral(" 12 ")).toInt(), 12);
    EXPECT_EQ(readBack(db, QStringLiteral("2.5")).toReal(), 2.5);
}

// Every row of a result shares its names until one of them changes its own columns.
TEST(RowValues, ChangingOneRowLeavesItsSiblingsAlone)
{
    Database db = valuesTable();
    db.insert(QStringLiteral("v"), Row{{"body", "first"}, {"note", "n1"}});
    db.insert(QStringLiteral("v"), Row{{"body", "second"}, {"note", "n2"}});
    Rows rows = db.query(QStringLiteral("SELECT * FROM v ORDER BY id"));
    ASSERT_EQ(rows.size(), 2u);

    rows[0].set(QStringLiteral("added"), 1);
    rows[0].set(QStringLiteral("body"), QStringLiteral("changed"));
    rows[1].remove(QStringLiteral("note"));

    EXPECT_EQ(rows[0].columns(), (QStringList{"id", "body", "note", "added"}));
    EXPECT_EQ(rows[0]["body"].toText(), QStringLiteral("changed"));
    EXPECT_EQ(rows[0]["note"].toText(), QStringLiteral("n1"));
    EXPECT_EQ(rows[1].columns(), (QStringList{"id", "body"}));
    EXPECT_EQ(rows[1]["body"].toText(), QStringLiteral("second"));
    EXPECT_TRUE(rows[1]["note"].isNull());

    const Rows again = db.query(QStringLiteral("SELECT * FROM v ORDER BY id"));
    EXPECT_EQ(again[0].columns(), (QStringList{"id", "body", "note"}));
    EXPECT_EQ(again[0], (Row{{"id", 1}, {"body", "first"}, {"note", "n1"}}));
    QStringList visited;
    for (const auto& [name, value] : again[1])
        visited << name + QLatin1Char('=') + value.toText();
    EXPECT_EQ(visited, (QStringList{"id=2", "body=second", "note=n2"}));
}
