/*
 * Checks how personal finance entries are stored: the order they are listed in, what an edit
 * leaves alone, what the table itself refuses, and how the code copes with a table that lacks a
 * column or is missing. The record calls are tasks, which the fixture's helpers run to their end
 * before a test goes on. The clock is set by hand so that creation times can be compared exactly,
 * and the backup count shows whether writes led to a backup.
 */
#include "app/personal_finances/personal_finance_records.h"
#include "app/store/column_repair.h"
#include "app/store/database.h"
#include "tests/app/finance/finance_test.h"
#include "tests/support/task_result.h"

using namespace pelorin;

namespace {

class PersonalFinanceRecordsTest : public test::FinanceTest {
protected:
    void SetUp() override
    {
        FinanceTest::SetUp();
        // The odd milliseconds are there to show up in created_at, which the first test compares
        // down to .125.
        time().setNow(QDateTime(QDate(2025, 3, 5), QTime(14, 3, 22, 125)));
    }

    static PersonalEntry entry(const char* date, const char* type, const char* category, qint64 cents,
                               const char* note = "")
    {
        return {QString::fromUtf8(date), QString::fromUtf8(type), QString::fromUtf8(category), cents,
                QString::fromUtf8(note)};
    }
    static Rows list() { return test::taskResult(PersonalFinanceRecords::list(service())); }
    static qint64 insert(const PersonalEntry& values)
    {
        return test::taskResult(PersonalFinanceRecords::insert(service(), values));
    }
};

} // namespace

TEST_F(PersonalFinanceRecordsTest, ListsNewestDateFirstThenLatestInsert)
{
    const qint64 older = insert(entry("2025-03-01", "expense", "Rent", 500));
    const qint64 first = insert(entry("2025-03-05", "income", "Salary", 100));
    // Shares its date and its clock time with the entry before it, so only the order of insertion
    // can put it first.
    const qint64 second = insert(entry("2025-03-05", "expense", "Groceries", 200));
    std::vector<qint64> ids;
    for (const Row& row : list())
        ids.push_back(row.value(QStringLiteral("id")).toInt());
    EXPECT_EQ(ids, (std::vector<qint64>{second, first, older}));
    const Row stored = list().front();
    EXPECT_EQ(stored.value(QStringLiteral("created_at")).toText(), QStringLiteral("2025-03-05T14:03:22.125"));
    // Three inserts in quick succession are gathered into one backup.
    EXPECT_EQ(backupsAfterDebounce(), 1);
}

TEST_F(PersonalFinanceRecordsTest, AnEditKeepsIdCreationTimeAndWhatItDoesNotChange)
{
    const qint64 id = insert(entry("2025-03-01", "expense", "Boat club", 500, "dues"));
    const Row before = list().front();
    // Moves the clock on, so an update that wrote created_at anew would be noticed.
    time().setNow(QDateTime(QDate(2025, 4, 1), QTime(9, 0)));
    // An entry of 1995 with a foreign category, saved with only its amount changed.
    test::taskResult(
        PersonalFinanceRecords::update(service(), id, entry("1995-06-30", "expense", "Boat club", 750, "dues")));
    const Row after = list().front();
    EXPECT_EQ(after.value(QStringLiteral("id")).toInt(), id);
    EXPECT_EQ(after.value(QStringLiteral("created_at")), before.value(QStringLiteral("created_at")));
    EXPECT_EQ(after.value(QStringLiteral("entry_date")).toText(), QStringLiteral("1995-06-30"));
    EXPECT_EQ(after.value(QStringLiteral("category")).toText(), QStringLiteral("Boat club"));
    EXPECT_EQ(after.value(QStringLiteral("amount_cents")).toInt(), 750);

    test::taskResult(PersonalFinanceRecords::remove(service(), id));
    EXPECT_TRUE(list().empty());
    // Insert, update and delete together still lead to a single backup.
    EXPECT_EQ(backupsAfterDebounce(), 1);
}

TEST_F(PersonalFinanceRecordsTest, ZeroCentsAreRefusedByTheTableAndNothingIsStored)
{
    // Nothing ahead of the database stops a zero amount: the error text is SQLite's own, from the
    // table's CHECK.
    const QString error = test::errorOf([] { insert(entry("2025-03-01", "expense", "Rent", 0)); });
    EXPECT_TRUE(error.contains(QStringLiteral("CHECK constraint failed"))) << error.toStdString();
    EXPECT_TRUE(list().empty());
    // A refused insert changes nothing and so asks for no backup.
    EXPECT_EQ(backupsAfterDebounce(), 0);
}

TEST_F(PersonalFinanceRecordsTest, WorksOnATableWithoutIsPaid)
{
    db().execute(QStringLiteral("DROP TABLE personal_finance_entries"));
    // The same table without is_paid. An insert or update that named this column would fail here
    // with an SQLite error.
    db().executeScript(
        QStringLiteral("CREATE TABLE personal_finance_entries (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                       "entry_date TEXT NOT NULL, type TEXT NOT NULL CHECK(type IN ('income', 'expense')), "
                       "category TEXT NOT NULL, amount_cents INTEGER NOT NULL CHECK(amount_cents > 0), "
                       "note TEXT NOT NULL DEFAULT '', created_at TEXT NOT NULL)"));
    const qint64 id = insert(entry("2025-03-01", "income", "Tips", 300));
    test::taskResult(PersonalFinanceRecords::update(service(), id, entry("2025-03-02", "income", "Tips", 400)));
    const Rows rows = list();
    ASSERT_EQ(rows.size(), 1u);
    // The listing hands back the columns the table has and does not make up the absent one.
    EXPECT_FALSE(rows.front().contains(QStringLiteral("is_paid")));
    EXPECT_EQ(rows.front().value(QStringLiteral("amount_cents")).toInt(), 400);
}

TEST_F(PersonalFinanceRecordsTest, AMissingTableComesBackWithTheRepairAtOpen)
{
    db().execute(QStringLiteral("DROP TABLE personal_finance_entries"));
    // Creates the whole table when it is gone, not just single columns, so the listing below finds
    // an empty table and does not fail.
    ColumnRepair::ensureDatabaseColumns(db());
    EXPECT_TRUE(list().empty());
    // The first id is 1, as in a table that has never held a row.
    EXPECT_EQ(insert(entry("2025-03-01", "income", "Tips", 300)), 1);
}
