/*
 * Tests how charters are deleted and how their passengers and APA entries are checked, stored,
 * listed and removed. Each operation runs against a real database through the service; its task is
 * awaited, a failure is compared by its text, and the rows are then read back. The fixture starts
 * with one saved charter, c-1. Backup counts are part of the contract: reading the count also
 * starts a new one, so tests read it before a step whose own effect they want to measure. Several
 * changes close together make one backup, and rejected ones make none.
 */
#include "app/boat_finances/boat_finance_records.h"
#include "app/charters/charter_records.h"
#include "app/store/account_database.h"
#include "app/store/database.h"
#include "app/store/transaction.h"
#include "tests/app/finance/finance_test.h"
#include "tests/support/task_result.h"

#include <QDateTime>

using namespace pelorin;
using namespace std::chrono_literals;

namespace {

// Tables whose rows hang on a charter through charter_uuid. A table added here also needs a row
// from addSideRows or from the test, as the delete test expects one row to survive for the other
// charter.
const char* const charterSideTables[] = {
    "boat_charter_apa",    "boat_charter_passengers", "bareboat_charter_details", "charter_operating_modes",
    "charter_log_entries", "charter_extra_receipts",  "charter_vat_settings"};

// Its boat id must match the one later passed to the delete, which looks for the charter by both
// uuid and boat.
Row charterRow(const QString& uuid, qint64 boatId)
{
    return Row{{"uuid", uuid},
               {"boat_id", boatId},
               {"booking_date", "2024-05-01"},
               {"start_date", "2024-06-01"},
               {"end_date", "2024-06-08"},
               {"customer_name", "Maria"},
               {"gross_cents", 100000}};
}

// Complete and valid as it stands, so a test can spoil one field and know which one caused the
// error. Notes and both timestamps are left out for the save to fill in.
Row passengerRow(const QString& uuid, const QString& charterUuid)
{
    return Row{{"uuid", uuid},
               {"charter_uuid", charterUuid},
               {"full_name", "Ελένη Π."},
               {"document_number", "AB123"},
               {"sex", "F"},
               {"nationality", "GR"},
               {"birth_date", "1990-01-01"},
               {"embarkation_date", "2024-06-01"},
               {"embarkation_time", "10:00"},
               {"embarkation_port", "Lavrio"}};
}

// The amount is an SqlValue and not an integer, so that tests can also pass a real number or text.
Row apaRow(const QString& uuid, const QString& charterUuid, const QString& kind, const SqlValue& amount)
{
    return Row{{"uuid", uuid},
               {"charter_uuid", charterUuid},
               {"kind", kind},
               {"entry_date", "2024-06-02"},
               {"amount_cents", amount}};
}

// Gives the charter a row in every side table, creating those the charter screens add.
void addSideRows(Database& db, const QString& charterUuid)
{
    db.execute("INSERT INTO charter_operating_modes (charter_uuid, mode) VALUES (?, 'bareboat')", {charterUuid});
    db.execute("INSERT INTO bareboat_charter_details (charter_uuid, updated_at) VALUES (?, 't')", {charterUuid});
    // The uuid is built from the charter's, which keeps the rows of two charters apart.
    db.execute("INSERT INTO boat_charter_apa (uuid, charter_uuid, kind, entry_date, amount_cents, created_at) "
               "VALUES (?, ?, 'topup', '2024-06-01', 100, 't')",
               {"apa-" + charterUuid, charterUuid});
    db.execute("INSERT INTO charter_vat_settings (charter_uuid, vat_rate) VALUES (?, 12)", {charterUuid});
    db.execute("INSERT INTO charter_extra_receipts (charter_uuid, amount_cents) VALUES (?, 500)", {charterUuid});
    // IF NOT EXISTS matters on the second call: the table made for the first charter stays, along
    // with its row. The passenger table is not filled here; tests do that through the real save.
    db.executeScript("CREATE TABLE IF NOT EXISTS charter_log_entries (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                     "charter_uuid TEXT NOT NULL, kind TEXT NOT NULL, recorded_at TEXT NOT NULL, place TEXT NOT NULL, "
                     "latitude REAL, longitude REAL, beaufort INTEGER)");
    db.execute("INSERT INTO charter_log_entries (charter_uuid, kind, recorded_at, place, latitude, longitude) "
               "VALUES (?, 'departure', '2024-06-01T08:00:00Z', 'Piraeus', 37.94, 23.64)",
               {charterUuid});
}

class CharterOperationsTest : public test::FinanceTest {
protected:
    void SetUp() override
    {
        FinanceTest::SetUp();
        boatId = addBoat("boat-1");
        test::taskResult(BoatFinanceRecords::saveBoatFinanceRow(service(), "boat_charters", charterRow("c-1", boatId)));
        // Takes the backup caused by this save out of the count, so that a test which expects 0
        // starts from a clean count.
        backupsAfterDebounce();
    }

    // The database is a parameter so that the shared copy can be counted as well as the account's
    // own. A table name cannot be bound in SQL, so it is placed in the text, while the uuid is
    // bound.
    int countFor(Database& on, const QString& table, const QString& charterUuid)
    {
        return int(on.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE charter_uuid = ?").arg(table), {charterUuid})
                       .toInt());
    }

    // Gives the text of the failure, or an empty string when the save succeeds, so one comparison
    // covers both outcomes.
    QString passengerError(const Row& row)
    {
        return test::errorOf([&] { test::taskResult(CharterRecords::saveCharterPassenger(service(), row)); });
    }

    QString apaError(const Row& row)
    {
        return test::errorOf([&] { test::taskResult(CharterRecords::addCharterApaEntry(service(), row)); });
    }

    qint64 boatId = 0;
};

} // namespace

TEST_F(CharterOperationsTest, DeletingACharterTakesItsSideRowsAlong)
{
    // The second charter is the control: its rows in the same tables must survive the delete of
    // c-1.
    test::taskResult(BoatFinanceRecords::saveBoatFinanceRow(service(), "boat_charters", charterRow("c-2", boatId)));
    test::taskResult(CharterRecords::saveCharterPassenger(service(), passengerRow("p-1", "c-1")));
    test::taskResult(CharterRecords::saveCharterPassenger(service(), passengerRow("p-2", "c-2")));
    addSideRows(db(), "c-1");
    addSideRows(db(), "c-2");
    // Clears the backups that the preparation asked for, so that the 0 and 1 below belong to the
    // deletes.
    backupsAfterDebounce();

    auto deleteError = [&](const QString& uuid, qint64 boat) {
        return test::errorOf([&] { test::taskResult(CharterRecords::deleteBoatCharter(service(), uuid, boat)); });
    };
    // A uuid of spaces counts as missing and is refused with its own message, apart from a charter
    // that is not found.
    EXPECT_EQ(deleteError("  ", boatId), "Missing charter UUID");
    // The uuid is right but the boat is not, so nothing matches. The APA row checked next shows
    // that a failed delete leaves the side rows in place.
    EXPECT_EQ(deleteError("c-1", boatId + 1), "Bad state: Charter not found or already deleted");
    EXPECT_EQ(countFor(db(), "boat_charter_apa", "c-1"), 1);
    EXPECT_EQ(backupsAfterDebounce(), 0);

    EXPECT_EQ(deleteError("c-1", boatId), QString());
    // Rows vanish from eight tables, yet the delete asks for a single backup.
    EXPECT_EQ(backupsAfterDebounce(), 1);
    EXPECT_TRUE(db().query("SELECT 1 FROM boat_charters WHERE uuid = 'c-1'").empty());
    for (const char* table : charterSideTables) {
        SCOPED_TRACE(table);
        EXPECT_EQ(countFor(db(), table, "c-1"), 0);
        EXPECT_EQ(countFor(db(), table, "c-2"), 1);
    }
    // Deleting a charter twice is an error the second time, unlike deleting a passenger who is not
    // there.
    EXPECT_EQ(deleteError("c-1", boatId), "Bad state: Charter not found or already deleted");
}

TEST_F(CharterOperationsTest, DeletingACharterSkipsSideTablesNotCreatedYet)
{
    // Two of the side tables are taken away to match a database in which they have not been
    // created yet.
    db().executeScript("DROP TABLE boat_charter_passengers; DROP TABLE charter_operating_modes;");
    ASSERT_FALSE(db().tableExists("boat_charter_passengers"));
    ASSERT_FALSE(db().tableExists("charter_operating_modes"));
    test::taskResult(CharterRecords::deleteBoatCharter(service(), "c-1", boatId));
    EXPECT_TRUE(snapshot("boat_charters").empty());
    // The delete passes over the absent table and does not create it along the way.
    EXPECT_FALSE(db().tableExists("boat_charter_passengers"));
}

// In a shared boat's projection the delete stops at the charter row, in contrast to the account's
// own database, where the side rows go too.
TEST_F(CharterOperationsTest, InsideASharedBoatOnlyTheCharterIsDeleted)
{
    auto projection = test::taskResult(AccountDatabase::createSharedProjection());
    test::FakeSharedBoatData data(*projection);
    auto shared = AccountDatabase::forProjection(*projection, data.hooks());
    // The first boat in a new projection gets id 1, which is the literal used for the charter and
    // the delete below.
    projection->insert("boats", Row{{"uuid", "boat-1"}, {"name", "Shared"}, {"created_at", "t"}, {"updated_at", "t"}});
    test::taskResult(BoatFinanceRecords::saveBoatFinanceRow(*shared, "boat_charters", charterRow("c-9", 1)));
    projection->execute("INSERT INTO boat_charter_apa (uuid, charter_uuid, kind, entry_date, amount_cents, created_at) "
                        "VALUES ('a', 'c-9', 'topup', '2024-06-01', 100, 't')");

    test::taskResult(CharterRecords::deleteBoatCharter(*shared, "c-9", 1));
    EXPECT_TRUE(projection->query("SELECT 1 FROM boat_charters").empty());
    // The APA row is still there although its charter is gone.
    EXPECT_EQ(countFor(*projection, "boat_charter_apa", "c-9"), 1);
    // The account's own database was never touched, and a shared boat is never backed up.
    EXPECT_EQ(snapshot("boat_charters").size(), 1u);
    EXPECT_EQ(backupsAfterDebounce(), 0);
}

TEST_F(CharterOperationsTest, PassengersNeedEveryManifestField)
{
    // Column names as in passengerRow; notes is not among them and may be left out.
    const char* const required[] = {
        "uuid",        "charter_uuid", "full_name",        "document_number",  "sex",
        "nationality", "birth_date",   "embarkation_date", "embarkation_time", "embarkation_port"};
    // Each field is tried once absent and once as spaces. Both give the same message, so blank
    // text does not count as a value.
    for (const char* field : required) {
        SCOPED_TRACE(field);
        Row missing = passengerRow("p-1", "c-1");
        missing.remove(field);
        EXPECT_EQ(passengerError(missing), "Missing passenger manifest fields.");
        Row blank = passengerRow("p-1", "c-1");
        blank.set(field, "   ");
        EXPECT_EQ(passengerError(blank), "Missing passenger manifest fields.");
    }
    // The match is exact: lower case is refused, and so is " M", which is not trimmed first
    // although it passes the test for blank fields.
    for (const char* sex : {"m", "f", "X", " M"}) {
        Row row = passengerRow("p-1", "c-1");
        row.set("sex", sex);
        EXPECT_EQ(passengerError(row), "Sex must be M or F.") << sex;
    }
    // Ten fields tried twice and four values of sex make 24 refused saves, and none of them left a
    // row or asked for a backup.
    EXPECT_TRUE(test::taskResult(CharterRecords::getCharterPassengers(service(), "c-1")).empty());
    EXPECT_EQ(backupsAfterDebounce(), 0);
}

// The list follows the creation time. p-2 is saved first and must come first, although both the
// uuid and the name of p-1 would sort ahead of it.
TEST_F(CharterOperationsTest, PassengersAreSavedWholeByUuidAndListedInOrder)
{
    Row second = passengerRow("p-2", "c-1");
    second.set("full_name", "Bravo");
    test::taskResult(CharterRecords::saveCharterPassenger(service(), second));
    // Without this step both rows would carry the same creation time and the order would prove
    // nothing.
    time().advance(1s);
    Row first = passengerRow("p-1", "c-1");
    first.set("full_name", "Alpha");
    // A null note is stored as an empty string, so a reader of the list does not meet NULL there.
    first.set("notes", nullptr);
    test::taskResult(CharterRecords::saveCharterPassenger(service(), first));
    // Two saves one second apart fall into a single backup.
    EXPECT_EQ(backupsAfterDebounce(), 1);

    Rows listed = test::taskResult(CharterRecords::getCharterPassengers(service(), "c-1"));
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0]["uuid"], SqlValue("p-2"));
    EXPECT_EQ(listed[1]["notes"], SqlValue(""));
    // The row came without timestamps, so the first save wrote the same moment into both.
    EXPECT_EQ(listed[1]["created_at"], listed[1]["updated_at"]);

    // Saving again replaces the row; the creation time comes from the row that was read.
    time().advance(1min);
    // Starts from the row as listed, so it carries its uuid and creation time back into the save;
    // the uuid makes it replace the row instead of adding a third.
    Row edited = listed[1];
    edited.set("embarkation_port", "Piraeus");
    test::taskResult(CharterRecords::saveCharterPassenger(service(), edited));
    listed = test::taskResult(CharterRecords::getCharterPassengers(service(), "c-1"));
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[1]["embarkation_port"], SqlValue("Piraeus"));
    EXPECT_EQ(listed[1]["created_at"], edited["created_at"]);
    // The clock moved a minute between the two saves, so an updated time that was not rewritten
    // would show.
    EXPECT_NE(listed[1]["updated_at"], edited["updated_at"]);

    backupsAfterDebounce();
    // Deleting nothing is no error and asks for no backup.
    test::taskResult(CharterRecords::deleteCharterPassenger(service(), "p-1", "other"));
    EXPECT_EQ(test::taskResult(CharterRecords::getCharterPassengers(service(), "c-1")).size(), 2u);
    EXPECT_EQ(backupsAfterDebounce(), 0);
    test::taskResult(CharterRecords::deleteCharterPassenger(service(), "p-1", "c-1"));
    EXPECT_EQ(test::taskResult(CharterRecords::getCharterPassengers(service(), "c-1")).size(), 1u);
    EXPECT_EQ(backupsAfterDebounce(), 1);
}

TEST_F(CharterOperationsTest, ApaEntriesAreCheckedAndBelongToASavedCharter)
{
    // Each case spoils one value of an otherwise valid entry. The first five fail on the entry
    // itself; the last is well formed and fails because its charter has not been saved.
    const struct {
        const char* name;
        Row row;
        const char* error;
    } cases[] = {
        {"no charter", apaRow("a", "", "topup", 100), "Invalid APA entry"},
        {"unknown kind", apaRow("a", "c-1", "deposit", 100), "Invalid APA entry"},
        {"zero amount", apaRow("a", "c-1", "topup", 0), "Invalid APA entry"},
        {"real amount", apaRow("a", "c-1", "topup", 100.0), "Invalid APA entry"},
        {"text amount", apaRow("a", "c-1", "topup", "100"), "Invalid APA entry"},
        {"unsaved charter", apaRow("a", "c-0", "expense", 100), "Bad state: Save the charter first"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(apaError(c.row), QString::fromUtf8(c.error));
    }
    EXPECT_TRUE(test::taskResult(CharterRecords::getCharterApaEntries(service(), "c-1")).empty());
    EXPECT_EQ(backupsAfterDebounce(), 0);

    Row entry = apaRow("a-1", "c-1", "expense", 2500);
    entry.set("location", "  Hydra  ");
    entry.set("category", nullptr);
    // Not a column of the table. The save drops unknown keys, where passing them on to the insert
    // would make it fail.
    entry.set("surplus", "ignored");
    EXPECT_EQ(apaError(entry), QString());
    // Added second but dated a day earlier, and expected first in the list, so the list does not
    // follow the order of insertion.
    Row earlier = apaRow("a-0", "c-1", "topup", 5000);
    earlier.set("entry_date", "2024-06-01");
    EXPECT_EQ(apaError(earlier), QString());
    // Read before the backup count and with no clock step since the saves, so it equals the moment
    // stored in created_at.
    const QString addedAt = time().now().toUTC().toString(Qt::ISODateWithMs);
    EXPECT_EQ(backupsAfterDebounce(), 1);

    const Rows entries = test::taskResult(CharterRecords::getCharterApaEntries(service(), "c-1"));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0]["uuid"], SqlValue("a-0"));
    const Row& stored = entries[1];
    EXPECT_EQ(stored["location"], SqlValue("Hydra"));
    EXPECT_EQ(stored["category"], SqlValue(""));
    // Neither this field nor the receipt reference was in the row; absent fields are stored as
    // empty strings, just like the null category.
    EXPECT_EQ(stored["description"], SqlValue(""));
    EXPECT_EQ(stored["receipt_reference"], SqlValue(""));
    EXPECT_EQ(stored["created_at"], SqlValue(addedAt));

    auto deleteError = [&](const QString& uuid, const QString& charterUuid) {
        return test::errorOf(
            [&] { test::taskResult(CharterRecords::deleteCharterApaEntry(service(), uuid, charterUuid)); });
    };
    // Naming the wrong charter is an error here, whereas the passenger delete passes over it in
    // silence.
    EXPECT_EQ(deleteError("a-1", "c-2"), "Bad state: APA entry not found");
    EXPECT_EQ(backupsAfterDebounce(), 0);
    EXPECT_EQ(deleteError("a-1", "c-1"), QString());
    EXPECT_EQ(backupsAfterDebounce(), 1);
    EXPECT_EQ(deleteError("a-1", "c-1"), "Bad state: APA entry not found");
    // The topup a-0 remains, so the delete took one entry and not the charter's whole list.
    EXPECT_EQ(test::taskResult(CharterRecords::getCharterApaEntries(service(), "c-1")).size(), 1u);
}

TEST_F(CharterOperationsTest, TheInitialApaIsKeptUnique)
{
    auto setInitial = [&](const QString& charterUuid, qint64 amount) {
        return test::errorOf(
            [&] { test::taskResult(CharterRecords::setCharterInitialApa(service(), charterUuid, amount)); });
    };
    // Reads the table directly and sorts by creation, so the oldest initial entry is at index 0.
    auto initialEntries = [&] {
        return db().query("SELECT uuid, amount_cents, entry_date, category FROM boat_charter_apa "
                          "WHERE charter_uuid = 'c-1' AND kind = 'initial' ORDER BY created_at");
    };
    EXPECT_EQ(setInitial("", 100), "Invalid initial APA");
    // A negative amount is refused, but zero is a valid call: it removes the initial entry, as the
    // end of this test shows.
    EXPECT_EQ(setInitial("c-1", -1), "Invalid initial APA");
    EXPECT_EQ(setInitial("c-0", 100), "Bad state: Save the charter first");
    EXPECT_EQ(backupsAfterDebounce(), 0);

    EXPECT_EQ(setInitial("c-1", 30000), QString());
    Rows initial = initialEntries();
    ASSERT_EQ(initial.size(), 1u);
    EXPECT_EQ(initial[0]["amount_cents"], SqlValue(30000));
    EXPECT_EQ(initial[0]["category"], SqlValue("initial"));
    // The entry is dated with the current local day, not with the charter's start.
    EXPECT_EQ(initial[0]["entry_date"], SqlValue(time().now().date().toString(Qt::ISODate)));
    EXPECT_EQ(backupsAfterDebounce(), 1);

    // Two initial entries (as an older version could leave): the older one is kept.
    time().advance(1s);
    test::taskResult(CharterRecords::addCharterApaEntry(service(), apaRow("newer", "c-1", "initial", 100)));
    // Setting the amount rewrites the older entry and deletes the other, so 30000 becomes 50000 in
    // the same row and "newer" disappears.
    EXPECT_EQ(setInitial("c-1", 50000), QString());
    initial = initialEntries();
    ASSERT_EQ(initial.size(), 1u);
    EXPECT_NE(initial[0]["uuid"], SqlValue("newer"));
    EXPECT_EQ(initial[0]["amount_cents"], SqlValue(50000));

    // An expense is added so that the zero below can be seen to remove the initial entry alone:
    // one entry is left at the end.
    test::taskResult(CharterRecords::addCharterApaEntry(service(), apaRow("spend", "c-1", "expense", 700)));
    EXPECT_EQ(setInitial("c-1", 0), QString());
    EXPECT_TRUE(initialEntries().empty());
    EXPECT_EQ(test::taskResult(CharterRecords::getCharterApaEntries(service(), "c-1")).size(), 1u);
}
