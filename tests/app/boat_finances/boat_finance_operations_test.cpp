/*
 * Checks the saving and deleting of charters and expenses and the yearly charter targets directly
 * on the database, without a screen. Besides the stored rows, the tests watch whether a write
 * asked for a backup: backupsAfterDebounce counts those since its previous call, so a test calls
 * it once to clear earlier saves before expecting zero. Refused calls must leave both the tables
 * and that count untouched. Time comes from a clock that the tests advance themselves.
 */
#include "app/boat_finances/boat_finance_records.h"
#include "app/core/json_value.h"
#include "app/store/account_database.h"
#include "app/store/database.h"
#include "app/store/transaction.h"
#include "tests/app/finance/finance_test.h"
#include "tests/support/task_result.h"

#include <QDateTime>

using namespace pelorin;
using namespace std::chrono_literals;

namespace {

class BoatFinanceTest : public test::FinanceTest {
protected:
    void SetUp() override
    {
        FinanceTest::SetUp();
        boatId = addBoat("boat-1");
    }

    // A charter over 100000 cents without any payment columns; tests add the payments they need.
    Row charter(const QString& uuid) const
    {
        return Row{{"uuid", uuid},
                   {"boat_id", boatId},
                   {"booking_date", "2024-05-01"},
                   {"start_date", "2024-06-01"},
                   {"end_date", "2024-06-08"},
                   {"customer_name", "Νίκος"},
                   {"gross_cents", 100000}};
    }

    // The boat is a parameter because the delete test needs expenses on two boats.
    Row expense(const QString& uuid, qint64 boat) const
    {
        return Row{{"uuid", uuid},
                   {"boat_id", boat},
                   {"expense_date", "2024-06-02"},
                   {"title", "Diesel"},
                   {"amount_cents", 5000}};
    }

    // Gives the error's text, or an empty string when the save went through.
    QString saveError(const QString& table, const Row& row)
    {
        return test::errorOf([&] { test::taskResult(BoatFinanceRecords::saveBoatFinanceRow(service(), table, row)); });
    }

    // Returns the raw JSON text, so comparisons cover the order of the years as well as their
    // values.
    QString targetsOf(qint64 boat)
    {
        return db().scalar("SELECT annual_charter_targets_json FROM boat_config WHERE boat_id = ?", {boat}).toText();
    }

    qint64 boatId = 0;
};

} // namespace

// The table name is checked against those allowed, so even an existing table such as boat_config
// is refused. An empty uuid and an absent one give the same error.
TEST_F(BoatFinanceTest, SaveRefusesOtherTablesAndRowsWithoutUuid)
{
    EXPECT_EQ(saveError("boat_config", Row{{"uuid", "x"}, {"boat_id", boatId}}),
              "Invalid argument (table): \"boat_config\"");
    Row noUuid = charter("");
    EXPECT_EQ(saveError("boat_charters", noUuid), "Missing finance UUID");
    noUuid.remove("uuid");
    EXPECT_EQ(saveError("boat_finance_expenses", noUuid), "Missing finance UUID");
    EXPECT_TRUE(snapshot("boat_config").empty());
    EXPECT_TRUE(snapshot("boat_charters").empty());
    EXPECT_EQ(backupsAfterDebounce(), 0);
}

TEST_F(BoatFinanceTest, SaveInsertsThenUpdatesKeepingTheCreationTime)
{
    Row row = expense("e-1", boatId);
    row.set("id", 999); // the caller's id never reaches the table
    test::taskResult(BoatFinanceRecords::saveBoatFinanceRow(service(), "boat_finance_expenses", row));
    const Row first = snapshot("boat_finance_expenses").front();
    EXPECT_NE(first["id"], SqlValue(999));
    // A new row gets one time for both columns.
    EXPECT_EQ(first["created_at"], first["updated_at"]);
    EXPECT_EQ(backupsAfterDebounce(), 1);

    // Moving the clock makes the second save's time differ from the first, so a wrongly renewed
    // creation time would show.
    time().advance(5min);
    row.set("amount_cents", 7000);
    // A creation time from the caller is ignored on update; the stored one stays.
    row.set("created_at", "1999-01-01T00:00:00.000Z");
    test::taskResult(BoatFinanceRecords::saveBoatFinanceRow(service(), "boat_finance_expenses", row));
    const Rows rows = snapshot("boat_finance_expenses");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.front()["amount_cents"], SqlValue(7000));
    EXPECT_EQ(rows.front()["created_at"], first["created_at"]);
    EXPECT_EQ(rows.front()["updated_at"], SqlValue(time().now().toUTC().toString(Qt::ISODateWithMs)));
}

// A partial row is judged together with the stored columns, so a payment can be refused for a sum
// that the caller did not send.
TEST_F(BoatFinanceTest, CharterPaymentRulesSeeTheStoredCharterOverlaidByTheNewColumns)
{
    Row stored = charter("c-1");
    stored.set("bank_paid_cents", 60000);
    test::taskResult(BoatFinanceRecords::saveBoatFinanceRow(service(), "boat_charters", stored));
    // Clears the backup of the setup save, so that the zero below counts just the refused ones.
    backupsAfterDebounce();
    const Rows before = snapshot("boat_charters");

    // Only the changed column arrives; with the stored bank payment it passes the total.
    EXPECT_EQ(saveError("boat_charters", Row{{"uuid", "c-1"}, {"cash_paid_cents", 40001}}),
              "Payments exceed charter total");
    // No platform payment is stored, so withholding even one cent is too much.
    EXPECT_EQ(saveError("boat_charters", Row{{"uuid", "c-1"}, {"platform_withheld_cents", 1}}),
              "Platform withholding exceeds customer platform payments");
    // Amounts are whole cents, and a fraction is refused instead of rounded.
    EXPECT_EQ(saveError("boat_charters", Row{{"uuid", "c-1"}, {"gross_cents", 1500.5}}), "Invalid amount: gross_cents");
    EXPECT_EQ(snapshot("boat_charters"), before);
    EXPECT_EQ(backupsAfterDebounce(), 0);

    // 60000 + 40000 meets the total exactly, which is allowed.
    EXPECT_EQ(saveError("boat_charters", Row{{"uuid", "c-1"}, {"cash_paid_cents", 40000}}), QString());
    EXPECT_EQ(db().scalar("SELECT cash_paid_cents FROM boat_charters WHERE uuid = 'c-1'"), SqlValue(40000));
}

TEST_F(BoatFinanceTest, SaveWithAnExecutorJoinsTheCallersTransaction)
{
    {
        // The inner block ends the transaction without a commit, which rolls it back. The count
        // inside sees the row because it uses the same connection.
        Transaction transaction(db());
        test::taskResult(BoatFinanceRecords::saveBoatFinanceRow(service(), "boat_charters", charter("c-1"), &db()));
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM boat_charters").toInt(), 1);
        // Not committed: the caller's rollback takes the row with it.
    }
    EXPECT_TRUE(snapshot("boat_charters").empty());
    // The caller's transaction decides, and the caller asks for the backup.
    EXPECT_EQ(backupsAfterDebounce(), 0);
}

// An expense is deleted by uuid and boat together, and anything but one matching row is an error
// that changes nothing.
TEST_F(BoatFinanceTest, ExpenseDeleteVerifiesExactlyOneRow)
{
    const qint64 otherBoat = addBoat("boat-2");
    test::taskResult(
        BoatFinanceRecords::saveBoatFinanceRow(service(), "boat_finance_expenses", expense("e-1", boatId)));
    test::taskResult(
        BoatFinanceRecords::saveBoatFinanceRow(service(), "boat_finance_expenses", expense("e-2", otherBoat)));

    auto deleteError = [&](const QString& uuid, qint64 boat) {
        return test::errorOf(
            [&] { test::taskResult(BoatFinanceRecords::deleteBoatFinanceExpense(service(), uuid, boat)); });
    };
    // A blank uuid or a boat id of zero is refused as invalid, with a different error than a
    // search without a match.
    EXPECT_EQ(deleteError(" ", boatId), "Invalid expense identifier.");
    EXPECT_EQ(deleteError("e-1", 0), "Invalid expense identifier.");
    // The expense e-2 exists but belongs to the other boat.
    EXPECT_EQ(deleteError("e-2", boatId), "Bad state: Expense not found or identifier is ambiguous.");
    // The uuid is compared as given, so a leading space is not trimmed away.
    EXPECT_EQ(deleteError(" e-1", boatId), "Bad state: Expense not found or identifier is ambiguous.");
    EXPECT_EQ(snapshot("boat_finance_expenses").size(), 2u);
    backupsAfterDebounce(); // the two saves
    EXPECT_EQ(backupsAfterDebounce(), 0);

    EXPECT_EQ(deleteError("e-1", boatId), QString());
    EXPECT_EQ(backupsAfterDebounce(), 1);
    const Rows left = snapshot("boat_finance_expenses");
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left.front()["uuid"], SqlValue("e-2"));
    // Deleting again is an error, not a silent success.
    EXPECT_EQ(deleteError("e-1", boatId), "Bad state: Expense not found or identifier is ambiguous.");
}

TEST_F(BoatFinanceTest, AnnualTargetsMergeByYear)
{
    auto saveTarget = [&](qint64 boat, int year, int days) {
        return test::errorOf(
            [&] { test::taskResult(BoatFinanceRecords::saveAnnualCharterTargetForYear(service(), boat, year, days)); });
    };
    // Values just outside the limits: years end at 2200 and days run from 1 to 366, enough for a
    // leap year. The saves below accept 2200 and 366.
    for (const auto& [year, days] : {std::pair{1899, 10}, {2201, 10}, {2024, 0}, {2024, 367}})
        EXPECT_EQ(saveTarget(boatId, year, days), "Invalid annual charter target");
    // Year and days are valid here, so the call gets as far as looking for the boat, and no boat
    // has this id.
    EXPECT_EQ(saveTarget(99, 2024, 10), "Bad state: Boat not found");
    EXPECT_TRUE(snapshot("boat_config").empty());
    EXPECT_EQ(backupsAfterDebounce(), 0);

    // A boat without configuration gets one holding only the new year.
    EXPECT_EQ(saveTarget(boatId, 2025, 120), QString());
    EXPECT_EQ(targetsOf(boatId), "{\"2025\":120}");
    EXPECT_EQ(backupsAfterDebounce(), 1);
    EXPECT_EQ(saveTarget(boatId, 2200, 366), QString());
    EXPECT_EQ(targetsOf(boatId), "{\"2025\":120,\"2200\":366}");
    // Saving a year again replaces its value in place and keeps the other years.
    EXPECT_EQ(saveTarget(boatId, 2025, 90), QString());
    EXPECT_EQ(targetsOf(boatId), "{\"2025\":90,\"2200\":366}");
    // The single target column still holds the 120 from the first save; later changes go to the
    // JSON alone.
    EXPECT_EQ(db().scalar("SELECT annual_charter_target_days FROM boat_config WHERE boat_id = ?", {boatId}),
              SqlValue(120));

    // Stored values other than numbers are dropped, fractions cut off, non-objects count as empty.
    const struct {
        const char* stored;
        const char* saved;
    } cases[] = {
        {"{\"2023\":100.9,\"2022\":\"80\",\"2021\":null,\"2020\":-5}", "{\"2023\":100,\"2020\":-5,\"2024\":30}"},
        {"[1,2]", "{\"2024\":30}"},
        {"42", "{\"2024\":30}"},
        // A damaged text no longer blocks every later save.
        {"not json {", "{\"2024\":30}"},
        {"", "{\"2024\":30}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // Written past the save function, which would not produce such texts. The whole column is
        // replaced, so the cases do not affect each other.
        db().execute("UPDATE boat_config SET annual_charter_targets_json = ? WHERE boat_id = ?", {c.stored, boatId});
        EXPECT_EQ(saveTarget(boatId, 2024, 30), QString());
        EXPECT_EQ(targetsOf(boatId), QString::fromUtf8(c.saved));
    }
}
