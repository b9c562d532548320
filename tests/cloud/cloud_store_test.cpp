/*
 * Runs a CloudStore on a database file under the test's own root and checks what its ways of
 * access promise. Writes go through inTransaction, which commits or rolls back as a whole; reads
 * go through withReader, which sees the latest commit, or a snapshot, which keeps the view it
 * began with. After close() the store throws StateError, while the data stay in the file for the
 * next store.
 */
#include "app/core/errors.h"
#include "cloud/cloud_store.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace pelorin::test {

class CloudStoreTest : public TestEnvironment {
protected:
    QString storePath() const { return root() + QStringLiteral("/cloud.db"); }

    // Goes through withDatabase, so it can also be called inside a transaction of the same store
    // and then sees rows not yet committed.
    static qint64 count(cloud::CloudStore& store)
    {
        return store.withDatabase(
            [](Database& db) { return db.scalar(QStringLiteral("SELECT COUNT(*) FROM notes")).toInt(); });
    }
};

TEST_F(CloudStoreTest, TransactionsCommitOrRollBackAsAWhole)
{
    cloud::CloudStore store(storePath());
    store.withDatabase(
        [](Database& db) { db.executeScript(QStringLiteral("CREATE TABLE notes (text TEXT NOT NULL)")); });

    // The insert succeeds before the throw, so a count of 0 afterwards proves a rollback. The
    // exception itself must still reach the caller.
    EXPECT_THROW(store.inTransaction([](Database& db) {
        db.execute(QStringLiteral("INSERT INTO notes VALUES (?)"), {QStringLiteral("lost")});
        throw std::runtime_error("halfway");
    }),
                 std::runtime_error);
    EXPECT_EQ(count(store), 0);

    // A helper that uses the store may run inside another use; its work joins the transaction.
    const auto addNote = [&store](const QString& text) {
        store.inTransaction([&](Database& db) { db.execute(QStringLiteral("INSERT INTO notes VALUES (?)"), {text}); });
    };
    const qint64 inside = store.inTransaction([&](Database&) {
        addNote(QStringLiteral("one"));
        addNote(QStringLiteral("two"));
        // Counted before the outer transaction ends: both nested calls have already added their
        // row, hence 2.
        return count(store);
    });
    EXPECT_EQ(inside, 2);
    EXPECT_EQ(count(store), 2);
}

TEST_F(CloudStoreTest, AReaderSeesWhatIsCommittedWhenItReadsAndASnapshotWhatWasWhenItBegan)
{
    cloud::CloudStore store(storePath());
    store.withDatabase([](Database& db) {
        db.executeScript(QStringLiteral("CREATE TABLE notes (text TEXT NOT NULL); INSERT INTO notes VALUES ('a');"));
    });
    const auto notes = [](Database& db) { return db.scalar(QStringLiteral("SELECT COUNT(*) FROM notes")).toInt(); };
    const auto add = [&store](const char* text) {
        store.inTransaction([&](Database& db) {
            db.execute(QStringLiteral("INSERT INTO notes VALUES (?)"), {QString::fromLatin1(text)});
        });
    };

    // Taken while the table holds one row, so it goes on counting 1 after "b" is committed, while
    // a new reader counts 2.
    const auto snapshot = store.snapshot();
    add("b");
    EXPECT_EQ(notes(snapshot->database()), 1);
    EXPECT_EQ(store.withReader(notes), 2);

    // A reader's work that leaves a transaction open does not leave its old view in the pool.
    store.withReader([](Database& db) {
        // The SELECT reads inside the transaction left open, which then holds a view of two rows.
        // If that view were reused, the count after "c" would be 2 and not 3.
        db.execute(QStringLiteral("BEGIN"));
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM notes"));
    });
    add("c");
    EXPECT_EQ(store.withReader(notes), 3);
    EXPECT_EQ(store.withSnapshot(notes), 3);

    store.close();
    EXPECT_THROW(store.withReader(notes), StateError);
}

TEST_F(CloudStoreTest, DataOutliveTheServerAndAClosedStoreRefusesWork)
{
    {
        cloud::CloudStore store(storePath());
        store.withDatabase([](Database& db) {
            db.executeScript(
                QStringLiteral("CREATE TABLE notes (text TEXT NOT NULL); INSERT INTO notes VALUES ('kept');"));
        });
        // Closed by hand rather than by the end of the scope, so that the refusal can be checked
        // while the object still exists.
        store.close();
        EXPECT_THROW(count(store), StateError);
    }
    // A second store on the same path, opened once the first is gone, so the row it counts can
    // come only from the file.
    cloud::CloudStore reopened(storePath());
    EXPECT_EQ(count(reopened), 1);
}

} // namespace pelorin::test
