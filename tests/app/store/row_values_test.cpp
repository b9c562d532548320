// Values as a query hands them out: texts held as the bytes SQLite gave, names shared by every
// row of one result.

#include "app/core/json_value.h"
#include "app/store/database.h"
#include "app/store/statement.h"

#include <condition_variable>
#include <deque>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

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

// A result's rows keep their values in one arena they share: they stay whole after the
// statement is gone, a copied value owns its text, and a changed row takes its values out.
TEST(RowValues, RowsOutliveTheirStatementAndKeepTheirValues)
{
    Database db = valuesTable();
    for (int i = 0; i < 3000; ++i)
        db.insert(QStringLiteral("v"),
                  Row{{"body", QStringLiteral("a text long enough to live in the arena %1").arg(i)},
                      {"note", i % 2 == 0 ? SqlValue(QStringLiteral("short %1").arg(i)) : SqlValue()}});
    Rows rows;
    {
        Statement statement(db, QStringLiteral("SELECT * FROM v ORDER BY id"));
        while (statement.step())
            rows.push_back(statement.row());
    }
    ASSERT_EQ(rows.size(), 3000u);
    SqlValue kept;
    Row changed;
    {
        const Rows held = std::move(rows);
        for (size_t i = 0; i < held.size(); ++i) {
            ASSERT_EQ(held[i]["body"].toText(), QStringLiteral("a text long enough to live in the arena %1").arg(i));
            ASSERT_EQ(held[i]["note"].isNull(), i % 2 == 1);
        }
        for (const auto& [name, value] : held[2999]) {
            if (name == QLatin1String("body"))
                kept = value;
        }
        changed = held[10];
        changed.set(QStringLiteral("note"), QStringLiteral("changed"));
        EXPECT_EQ(held[10]["note"].toText(), QStringLiteral("short 10"));
        EXPECT_EQ(held[10],
                  (Row{{"id", 11},
                       {"body", QStringLiteral("a text long enough to live in the arena 10")},
                       {"note", QStringLiteral("short 10")}}));
    }
    EXPECT_EQ(kept.toText(), QStringLiteral("a text long enough to live in the arena 2999"));
    EXPECT_EQ(changed["body"].toText(), QStringLiteral("a text long enough to live in the arena 10"));
    EXPECT_EQ(changed["note"].toText(), QStringLiteral("changed"));
}

// Every kind a column can hold, in one result whose arena spans several blocks: each value
// reads back as stored, a blob among them included, and a copy of one outlives every row.
TEST(RowValues, EachKindReadsBackFromALargeResultAndACopyOutlivesIt)
{
    Database db = valuesTable();
    const auto bodyOf = [](int i) -> SqlValue {
        switch (i % 5) {
        case 0:
            return qint64(i) * 1000003;
        case 1:
            return i + 0.25;
        case 2:
            return QStringLiteral("short %1").arg(i);
        case 3:
            return QStringLiteral("a text too long to sit in the value itself, number %1").arg(i);
        default:
            return QByteArray(40, char('a' + i % 26)) + QByteArray::number(i);
        }
    };
    for (int i = 0; i < 4000; ++i) {
        // Named, not a temporary of the braced row: GCC 12 at -O2 then takes its move for a
        // read of an unset text.
        const SqlValue note = i % 7 == 0 ? SqlValue() : SqlValue(i);
        db.insert(QStringLiteral("v"), Row{{"body", bodyOf(i)}, {"note", note}});
    }
    SqlValue blob;
    SqlValue text;
    {
        const Rows rows = db.query(QStringLiteral("SELECT * FROM v ORDER BY id"));
        ASSERT_EQ(rows.size(), 4000u);
        for (int i = 0; i < 4000; ++i) {
            const Row& row = rows[size_t(i)];
            ASSERT_EQ(row["body"], bodyOf(i)) << i;
            ASSERT_EQ(row["body"].kind(), bodyOf(i).kind()) << i;
            ASSERT_EQ(row["note"].isNull(), i % 7 == 0) << i;
        }
        blob = rows[3999]["body"];
        text = rows[3998]["body"];
    }
    EXPECT_EQ(blob.toBlob(), QByteArray(40, char('a' + 3999 % 26)) + "3999");
    EXPECT_EQ(text.toText(), QStringLiteral("a text too long to sit in the value itself, number 3998"));
}

// A result of a few hundred thousand values fills the arena's largest blocks, which start on
// huge-page boundaries; every value reads back and the blocks go as they came.
TEST(RowValues, EveryValueOfAResultOfManyMegabytesReadsBack)
{
    Database db = valuesTable();
    db.executeScript(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 99999) "
        "INSERT INTO v (id, body, note) SELECT i, 'row ' || i, CASE WHEN i % 3 = 0 THEN NULL ELSE i * 2 END FROM n"));
    const Rows rows = db.query(QStringLiteral("SELECT * FROM v ORDER BY id"));
    ASSERT_EQ(rows.size(), 100000u);
    for (int i = 0; i < 100000; i += 997) {
        const Row& row = rows[size_t(i)];
        ASSERT_EQ(row["id"].toInt(), i);
        ASSERT_EQ(row["body"].toText(), QStringLiteral("row %1").arg(i));
        ASSERT_EQ(row["note"].isNull(), i % 3 == 0);
        if (i % 3 != 0) {
            ASSERT_EQ(row["note"].toInt(), qint64(i) * 2); // a TEXT column holds the number as text
        }
    }
    EXPECT_EQ(rows.back()["body"].toText(), QStringLiteral("row 99999"));
}

// Rows handed to another thread while their statement goes on reading into the same arena.
TEST(RowValues, RowsReadOnOneThreadAreUsedOnAnother)
{
    Database db = valuesTable();
    for (int i = 0; i < 5000; ++i)
        db.insert(QStringLiteral("v"),
                  Row{{"body", QStringLiteral("row %1 with a text that does not fit inline").arg(i)}});
    std::mutex lock;
    std::condition_variable ready;
    std::deque<Row> handed;
    bool done = false;
    int checked = 0;
    std::thread reader([&] {
        for (;;) {
            std::unique_lock<std::mutex> guard(lock);
            ready.wait(guard, [&] { return done || !handed.empty(); });
            if (handed.empty())
                return;
            const Row row = std::move(handed.front());
            handed.pop_front();
            guard.unlock();
            const qint64 id = row["id"].toInt();
            if (row["body"].toText() == QStringLiteral("row %1 with a text that does not fit inline").arg(id - 1))
                ++checked;
        }
    });
    {
        Statement statement(db, QStringLiteral("SELECT * FROM v ORDER BY id"));
        while (statement.step()) {
            Row row = statement.row();
            const std::lock_guard<std::mutex> guard(lock);
            handed.push_back(std::move(row));
            ready.notify_one();
        }
    }
    {
        const std::lock_guard<std::mutex> guard(lock);
        done = true;
        ready.notify_one();
    }
    reader.join();
    EXPECT_EQ(checked, 5000);
}
