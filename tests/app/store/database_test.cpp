/*
 * Runs the SQLite wrapper against real databases: in-memory ones for value kinds, names,
 * transactions and result shape, and temporary files where two connections change one table.
 * Values go in through insert, execute or a bound Statement and come back as rows whose columns
 * and kinds are compared. Order matters in the table-change tests, since an insert or query after
 * a change must work from the new table. The last test reruns one statement text after an error,
 * after a move and from within itself.
 */
#include "app/core/errors.h"
#include "app/store/database.h"
#include "app/store/statement.h"
#include "app/store/transaction.h"

#include <QTemporaryDir>
#include <sqlite3.h>
#include <gtest/gtest.h>

using namespace pelorin;

namespace {
// Each call opens a separate in-memory database, so tests share no rows. Only name is declared NOT
// NULL, which the failure tests count on.
Database sample()
{
    Database db = Database::openInMemory();
    db.executeScript(QStringLiteral(
        "CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, amount REAL, cents INTEGER, data BLOB);"));
    return db;
}
} // namespace

TEST(Database, RowsKeepColumnOrderAndEachValueKind)
{
    Database db = sample();
    db.insert(QStringLiteral("t"),
              Row{{"name", "a"}, {"amount", 12.0}, {"cents", 1200}, {"data", QByteArray("\x01\x02", 2)}});
    // The quote and the second command in this text come back unchanged below only if the value is
    // bound as data. The columns left out become NULL, as the amount check shows.
    db.insert(QStringLiteral("t"), Row{{"name", "Ο'Brien; DROP TABLE t;--"}});

    const Rows rows = db.query(QStringLiteral("SELECT * FROM t ORDER BY id"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].columns(), (QStringList{"id", "name", "amount", "cents", "data"}));
    EXPECT_TRUE(rows[0]["amount"].isReal());
    EXPECT_EQ(rows[0]["amount"].toReal(), 12.0);
    EXPECT_TRUE(rows[0]["cents"].isInteger());
    EXPECT_TRUE(rows[0]["data"].isBlob());
    EXPECT_TRUE(rows[1]["amount"].isNull());
    EXPECT_EQ(rows[1]["name"].toText(), QStringLiteral("Ο'Brien; DROP TABLE t;--"));
    EXPECT_TRUE(db.tableExists(QStringLiteral("t")));
}

TEST(Database, NamedParametersAndCheckedNames)
{
    Database db = sample();
    Statement insert(db, QStringLiteral("INSERT INTO t (name, cents) VALUES (:name, :cents)"));
    insert.bind(QStringLiteral(":name"), QStringLiteral("x")).bind(QStringLiteral(":cents"), 5).run();
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT cents FROM t WHERE name = ?"), {QStringLiteral("x")}).toInt(), 5);

    // An unknown parameter, a table or column name that is more than a name, and a wrong number of
    // values give ArgumentError. The NULL name gets as far as SQLite and breaks the table's
    // constraint, so it gives DatabaseError.
    EXPECT_THROW(insert.bind(QStringLiteral(":nope"), 1), ArgumentError);
    EXPECT_THROW(db.insert(QStringLiteral("t; DROP TABLE t"), Row{{"name", "x"}}), ArgumentError);
    EXPECT_THROW(db.insert(QStringLiteral("t"), Row{{"name) VALUES (1); --", "x"}}), ArgumentError);
    EXPECT_THROW(db.execute(QStringLiteral("INSERT INTO t (name) VALUES (NULL)")), DatabaseError);
    // SQLite itself would run this with the unbound ? as NULL and find nothing, so the count of
    // values has to be checked.
    EXPECT_THROW(db.query(QStringLiteral("SELECT * FROM t WHERE id = ?"), {}), ArgumentError);
}

TEST(Transaction, RollsBackUnlessCommittedAndNestsAsSavepoints)
{
    Database db = sample();
    {
        Transaction outer(db);
        db.insert(QStringLiteral("t"), Row{{"name", "kept"}});
        {
            // Ends without commit, so its savepoint is rolled back: 'dropped' goes while 'kept',
            // written before it, stays in the outer work.
            Transaction inner(db);
            db.insert(QStringLiteral("t"), Row{{"name", "dropped"}});
        } // not committed: only the inner work goes
        {
            Transaction inner(db);
            db.insert(QStringLiteral("t"), Row{{"name", "joined"}});
            // An inner commit only hands 'joined' to the outer transaction; outer.commit() below
            // is what makes it last.
            inner.commit();
        }
        outer.commit();
    }
    {
        Transaction abandoned(db);
        db.insert(QStringLiteral("t"), Row{{"name", "lost"}});
    }
    QStringList names;
    for (const Row& r : db.query(QStringLiteral("SELECT name FROM t ORDER BY id")))
        names << r["name"].toText();
    EXPECT_EQ(names, (QStringList{"kept", "joined"}));
    EXPECT_FALSE(db.inTransaction());
}

TEST(Database, UserVersionAndColumns)
{
    Database db = sample();
    EXPECT_EQ(db.userVersion(), 0);
    db.setUserVersion(36);
    EXPECT_EQ(db.userVersion(), 36);
    EXPECT_EQ(db.tableColumns(QStringLiteral("t")), (QStringList{"id", "name", "amount", "cents", "data"}));
    EXPECT_TRUE(db.tableColumns(QStringLiteral("missing")).isEmpty());
}

TEST(Database, RepeatedResultNamesKeepTheLastValueAndARerunSeesNewColumns)
{
    Database db = sample();
    db.insert(QStringLiteral("t"), Row{{"name", "a"}, {"cents", 1}});
    // Four results share two names. A repeated name keeps its first position but takes the later
    // value: name is 'a' then 7, amount is 1 from cents then the NULL of the real amount column.
    const Rows rows = db.query(QStringLiteral("SELECT name, cents AS amount, amount, 7 AS name FROM t"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].columns(), (QStringList{"name", "amount"}));
    EXPECT_EQ(rows[0]["name"].toInt(), 7);
    EXPECT_TRUE(rows[0]["amount"].isNull());

    Statement all(db, QStringLiteral("SELECT * FROM t"));
    ASSERT_TRUE(all.step());
    EXPECT_EQ(all.row().size(), 5);
    // Without the reset the next step would carry on the first run, which has no second row. The
    // new run picks up the added column, so row() must read the names again.
    all.reset();
    db.executeScript(QStringLiteral("ALTER TABLE t ADD COLUMN note TEXT"));
    ASSERT_TRUE(all.step());
    EXPECT_EQ(all.row().columns(), (QStringList{"id", "name", "amount", "cents", "data", "note"}));
}

// Inserts check their columns against what the connection knows of the table; that knowledge
// follows the table's changes, whoever makes them.
TEST(Database, InsertFollowsTableChanges)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("changes.db"));
    Database db = Database::open(path);
    db.executeScript(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT)"));
    db.insert(QStringLiteral("t"), Row{{"name", "a"}});

    db.executeScript(QStringLiteral("ALTER TABLE t ADD COLUMN mine TEXT"));
    db.insert(QStringLiteral("t"), Row{{"name", "b"}, {"mine", "x"}});

    Database other = Database::open(path);
    other.executeScript(QStringLiteral("ALTER TABLE t ADD COLUMN theirs TEXT"));
    db.insert(QStringLiteral("t"), Row{{"name", "c"}, {"theirs", "y"}});

    {
        Transaction outer(db);
        {
            // Rolling back the inner work undoes the ALTER TABLE as well as the row. The column
            // undone was valid for the insert inside the block and must be refused just after it,
            // with outer still open.
            Transaction inner(db);
            db.executeScript(QStringLiteral("ALTER TABLE t ADD COLUMN undone TEXT"));
            db.insert(QStringLiteral("t"), Row{{"name", "d"}, {"undone", "z"}});
        }
        EXPECT_THROW(db.insert(QStringLiteral("t"), Row{{"name", "e"}, {"undone", "z"}}), ArgumentError);
    }
    db.executeScript(QStringLiteral("DROP TABLE t"));
    EXPECT_THROW(db.insert(QStringLiteral("t"), Row{{"name", "f"}}), ArgumentError);
    db.executeScript(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, label TEXT)"));
    EXPECT_THROW(db.insert(QStringLiteral("t"), Row{{"name", "g"}}), ArgumentError);
    db.insert(QStringLiteral("t"), Row{{"label", "h"}});
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT label FROM t")).toText(), QStringLiteral("h"));
}

// Empty text gives a value that is present and empty, while a NULL gives no value, so callers can
// tell the two apart.
TEST(Statement, StoredUtf8IsReadOnlyFromTextColumns)
{
    Database db = Database::openInMemory();
    Statement read(db, QStringLiteral("SELECT 'Ναλοξόνη', '', NULL, 7, x'4142', 2.5"));
    ASSERT_TRUE(read.step());
    ASSERT_TRUE(read.columnUtf8(0).has_value());
    EXPECT_EQ(*read.columnUtf8(0), QByteArrayView("Ναλοξόνη"));
    ASSERT_TRUE(read.columnUtf8(1).has_value());
    EXPECT_TRUE(read.columnUtf8(1)->isEmpty());
    // NULL, integer, blob and real: none, even where SQLite could render them as text.
    for (int column = 2; column < 6; ++column)
        EXPECT_FALSE(read.columnUtf8(column).has_value()) << column;
}

// The connection keeps what execute, query, scalar and insert prepared. A kept statement
// follows the table as it is now, whichever connection changed it.
TEST(Database, ARepeatedStatementFollowsTableChangesOfEitherConnection)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("kept.db"));
    Database db = Database::open(path);
    db.executeScript(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT)"));
    const QString all = QStringLiteral("SELECT * FROM t ORDER BY id");
    const QString add = QStringLiteral("INSERT INTO t (name) VALUES (?)");
    EXPECT_EQ(db.execute(add, {QStringLiteral("a")}), 1);
    EXPECT_EQ(db.query(all).at(0).columns(), (QStringList{"id", "name"}));

    db.executeScript(QStringLiteral("ALTER TABLE t ADD COLUMN note TEXT"));
    EXPECT_EQ(db.query(all).at(0).columns(), (QStringList{"id", "name", "note"}));

    Database other = Database::open(path);
    other.executeScript(QStringLiteral(
        "DROP TABLE t; CREATE TABLE t (id INTEGER PRIMARY KEY, label TEXT); INSERT INTO t (label) VALUES ('b')"));
    const Rows rows = db.query(all);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].columns(), (QStringList{"id", "label"}));
    EXPECT_THROW(db.execute(add, {QStringLiteral("c")}), DatabaseError);
    EXPECT_EQ(other.scalar(QStringLiteral("SELECT COUNT(*) FROM t")).toInt(), 1);
}

// A kept statement runs again after a run that failed, after its connection moved, inside a
// run of itself (a function of the statement running the same text), and past the number
// of statements a connection keeps.
TEST(Database, ARepeatedStatementRunsAfterAFailureAMoveAndInsideItself)
{
    Database db = sample();
    const QString add = QStringLiteral("INSERT INTO t (name) VALUES (?)");
    // SqlValue() binds NULL, which breaks NOT NULL. The failed run must leave the statement ready
    // for the next values.
    EXPECT_THROW(db.execute(add, {SqlValue()}), DatabaseError);
    EXPECT_EQ(db.execute(add, {QStringLiteral("a")}), 1);

    Database moved = std::move(db);
    // The table already holds the row 'a', so this 1 is the number of rows written, not the new
    // row's id.
    EXPECT_EQ(moved.execute(add, {QStringLiteral("b")}), 1);
    try {
        moved.execute(add, {SqlValue()});
        FAIL() << "a NULL name was written";
    } catch (const DatabaseError& error) {
        EXPECT_TRUE(error.text().contains(QStringLiteral("NOT NULL"))) << error.text().toStdString();
    }

    // depth(n) is n plus, below three, what the same statement gives for n + 1.
    const auto depth = [](sqlite3_context* context, int, sqlite3_value** arguments) {
        auto* connection = static_cast<Database*>(sqlite3_user_data(context));
        const qint64 n = sqlite3_value_int64(arguments[0]);
        // Runs the same text on the same connection while the outer run is still at its row, so
        // the nested run must not reset or rebind the statement in use.
        const qint64 below = n < 3 ? connection->scalar(QStringLiteral("SELECT depth(?)"), {n + 1}).toInt() : 0;
        sqlite3_result_int64(context, n + below);
    };
    // SQLite keeps the address of moved, so moved must stay where it is as long as the function
    // can be called.
    ASSERT_EQ(sqlite3_create_function(moved.handle(), "depth", 1, SQLITE_UTF8, &moved, depth, nullptr, nullptr),
              SQLITE_OK);
    // depth(1) asks for depth(2), which asks for depth(3), where n < 3 fails and the nesting ends:
    // 1 + (2 + 3) = 6.
    EXPECT_EQ(moved.scalar(QStringLiteral("SELECT depth(?)"), {1}).toInt(), 1 + 2 + 3);
    EXPECT_EQ(moved.scalar(QStringLiteral("SELECT depth(?)"), {2}).toInt(), 2 + 3);

    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(moved.scalar(QStringLiteral("SELECT %1 + ?").arg(i), {1}).toInt(), i + 1);
    // Only 'a' and 'b' are there: both runs with a NULL name wrote nothing.
    EXPECT_EQ(moved.scalar(QStringLiteral("SELECT COUNT(*) FROM t")).toInt(), 2);
}
