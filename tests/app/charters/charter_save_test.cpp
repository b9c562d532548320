/*
 * Drives a charter from the editor's texts to stored rows and checks both ends: the message given
 * for bad input and the columns written for good input. Most tests start from one valid set of
 * values, change it, and send it through rowForSave and then persistCharter. The row is computed
 * from the values alone, so a refusal in that first step leaves the database out of it. The
 * charter's uuid ties the main row to its side rows. The last tests call the side-row reader and
 * the date functions directly, without the fixture.
 */
#include "app/charters/charter_dates.h"
#include "app/charters/charter_save.h"
#include "app/charters/charter_side_store.h"
#include "app/core/errors.h"
#include "app/store/account_database.h"
#include "app/store/database.h"
#include "app/store/schema.h"
#include "tests/app/finance/finance_test.h"
#include "tests/support/task_result.h"

#include <functional>

using namespace pelorin;

namespace {

// Follows the sentence on excess payments, so the leading space is part of the expected message.
const char* const advice = " Check the agreed price, payments and any deposit. If a payment includes the deposit, "
                           "enter only the remaining amount.";
// Expected for a missing second time, for an end before the start on one day, and for an hour
// outside the day.
const char* const twoTimes = "Enter both times as HH:MM. The end must be after the start.";

// Gives a multi-day charter that saves as it stands, so a refusal in a test comes from that test's
// own change. The uuid is fixed, and stored() looks for the same "c-1", so two saves in one test
// concern the same charter. The spaces around the customer's name are there to show that it is
// stored trimmed.
CharterEditorValues charterValues(qint64 boatId)
{
    CharterEditorValues values;
    values.language = "en";
    values.uuid = "c-1";
    values.boatId = boatId;
    // The amounts are typed in euros although their keys end in "_cents": "500" for
    // bank_paid_cents is stored as 50000.
    values.texts = {{"booking_date", "2025-05-01"}, {"start_date", "2025-06-01"},
                    {"end_date", "2025-06-08"},     {"charter_days", "7"},
                    {"charter_hours", "0"},         {"customer_name", " Maria "},
                    {"gross_cents", "1000"},        {"platform_withheld_cents", "0.00"}};
    return values;
}

using Edit = std::function<void(CharterEditorValues&)>;

// Builds an edit that replaces or adds the given texts and leaves the other values alone.
Edit texts(std::initializer_list<std::pair<QString, QString>> changes)
{
    // An initializer_list only refers to a temporary array, which is gone when the returned
    // function runs later in the loop. The vector keeps copies that the lambda can own.
    const std::vector<std::pair<QString, QString>> list(changes);
    return [list](CharterEditorValues& values) {
        for (const auto& [key, text] : list)
            values.texts.insert(key, text);
    };
}

// Sets both counts along with the flag, because the base values hold 7 days and 0 hours. A
// single-day charter is accepted with 0 days and hours above zero, so ("0", "4,5") saves while
// ("1", "4") is refused for its days.
Edit singleDay(const QString& days, const QString& hours)
{
    return [days, hours](CharterEditorValues& values) {
        values.singleDay = true;
        values.texts.insert("charter_days", days);
        values.texts.insert("charter_hours", hours);
    };
}

class CharterSaveTest : public test::FinanceTest {
protected:
    void SetUp() override
    {
        FinanceTest::SetUp();
        boatId = addBoat("boat-1");
    }

    // Computes the row first and persists it second, so an exception from rowForSave means
    // persistCharter is not called. With no records given, the save goes to the fixture's own
    // account database; the shared boat test passes another one.
    void save(const CharterEditorValues& values, AccountDatabase* records = nullptr)
    {
        const Row row = CharterSave::rowForSave(values);
        test::taskResult(CharterSave::persistCharter(records ? *records : service(), values, row));
    }

    // Returns the message of a failed save. An empty string means the save went through, which the
    // test of stored values relies on.
    QString saveError(const CharterEditorValues& values)
    {
        return test::errorOf([&] { save(values); });
    }

    // Reads the row of charter "c-1". The main table is keyed by uuid and the side tables by
    // charter_uuid, so callers name the key for the latter. Without a match an empty Row is
    // returned, since front() may not be called on an empty result.
    Row stored(const QString& table, const QString& key = "uuid")
    {
        const Rows rows = CharterSideStore::readOptionalRows(db(), table, key, "c-1");
        return rows.empty() ? Row() : rows.front();
    }

    qint64 boatId = 0;
};

TEST_F(CharterSaveTest, RefusalsStopAtTheirMessageAndStoreNothing)
{
    // In the first case 700 + 500 makes 1200 against a price of 1000, so the message names 200 as
    // the excess. The case with an end time before the start also moves the end date onto the
    // start date: the same 18:00 to 09:00 is accepted when the charter ends a day later.
    const struct {
        const char* name;
        Edit edit;
        QString error;
    } cases[] = {
        {"payments above price", texts({{"bank_paid_cents", "700"}, {"card_paid_cents", "500"}}),
         QString("Payments (1200,00 €) exceed the agreed charter price (1000,00 €) by 200,00 €.") + advice},
        {"multi-day with 0 days", texts({{"charter_days", "0"}}), "Invalid charter days"},
        {"unreadable days", texts({{"charter_days", "two"}}), "Invalid charter days"},
        {"single-day with days", singleDay("1", "4"), "Invalid charter days"},
        {"single-day 0 hours", singleDay("0", "0"), "Invalid hours"},
        {"single-day text hours", singleDay("0", "abc"), "Invalid hours"},
        {"multi-day with hours", texts({{"charter_hours", "2"}}), "Invalid hours"},
        {"blank customer", texts({{"customer_name", "   "}}), "Customer required"},
        {"bad amount", texts({{"card_paid_cents", "1.234"}}), "Enter a non-negative number with up to 2 decimals"},
        {"impossible date", texts({{"start_date", "2025-02-30"}}), "Enter a valid date (YYYY-MM-DD): Start date"},
        {"day-first date in English", texts({{"booking_date", "7/3/2025"}}),
         "Enter a valid date (YYYY-MM-DD): Booking date"},
        {"end before start", texts({{"end_date", "2025-05-31"}}), "End before start"},
        {"only a start time", texts({{"start_time", "10:00"}}), twoTimes},
        {"end time before start", texts({{"end_date", "2025-06-01"}, {"start_time", "18:00"}, {"end_time", "09:00"}}),
         twoTimes},
        {"hour 24", texts({{"start_time", "24:00"}, {"end_time", "10:00"}}), twoTimes},
        {"withholding above platform",
         texts({{"platform_withheld_cents", "250.00"}, {"platform_paid_cents", "200.00"}}),
         "Platform withholding exceeds customer platform payments"},
        {"bareboat without licence",
         [](CharterEditorValues& values) {
             // The base values name no skipper and still save, so the name and licence are
             // demanded because of this mode.
             values.mode = "bareboat";
             values.texts.insert("skipper_name", "Nikos");
         },
         "First skipper name and licence are required."},
        {"second skipper without licence",
         [](CharterEditorValues& values) {
             // The first skipper is complete here, so the refusal can only concern the second. The
             // flag matters too: with it off, a second name without a licence is accepted.
             values.mode = "bareboat";
             values.secondSkipper = true;
             values.texts.insert("skipper_name", "Nikos");
             values.texts.insert("skipper_license", "Yachtmaster");
             values.texts.insert("second_skippers", "Eleni");
         },
         "Second skipper name and licence are required."},
        {"unreadable direct cash", [](CharterEditorValues& values) { values.directCashReceipt = "12,345"; },
         "Enter a non-negative number with up to 2 decimals"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Each case gets fresh values, so the edits do not pile up.
        CharterEditorValues values = charterValues(boatId);
        testCase.edit(values);
        EXPECT_EQ(saveError(values), testCase.error);
        // Checked inside the loop so that a stray row is reported under the case that wrote it.
        EXPECT_TRUE(snapshot("boat_charters").empty());
        EXPECT_TRUE(snapshot("charter_extra_receipts").empty());
    }
    // Counted once after the loop, which covers the refusals of all cases together.
    EXPECT_EQ(backupsAfterDebounce(), 0);
}

TEST_F(CharterSaveTest, StoredRowsCarryTheComputedValues)
{
    // A blank price becomes the sum of the payments: 500 + 300 gives 80000 cents. "4,5" is read
    // with a decimal comma as 4.5 hours. The day count comes from its own text and not from the
    // dates, so 3 days is stored although the dates still run from 1 to 8 June. Each case lists
    // only the columns it is about.
    const struct {
        const char* name;
        Edit edit;
        Row expected;
    } cases[] = {
        {"blank price takes the payments",
         texts({{"gross_cents", ""}, {"bank_paid_cents", "500"}, {"card_paid_cents", "300"}}),
         Row{{"gross_cents", 80000}, {"bank_paid_cents", 50000}, {"card_paid_cents", 30000}}},
        {"single-day hours", singleDay("0", "4,5"), Row{{"charter_days", 0}, {"charter_hours", 4.5}}},
        {"multi-day days", texts({{"charter_days", "3"}}), Row{{"charter_days", 3}, {"charter_hours", 0.0}}},
        {"overnight times", texts({{"end_date", "2025-06-02"}, {"start_time", "18:00"}, {"end_time", "09:00"}}),
         Row{{"start_time", "18:00"}, {"end_time", "09:00"}}},
        {"no times stored as null", texts({}), Row{{"start_time", SqlValue()}, {"end_time", SqlValue()}}},
        {"same-day dates", texts({{"end_date", "2025-06-01"}, {"charter_days", "1"}}),
         Row{{"start_date", "2025-06-01"}, {"end_date", "2025-06-01"}, {"customer_name", "Maria"}}},
        {"Greek day-first dates",
         [](CharterEditorValues& values) {
             // Read day first, this is 7 March. The same text is refused when the language is
             // English.
             values.language = "el";
             values.texts.insert("booking_date", "7/3/2025");
         },
         Row{{"booking_date", "2025-03-07"}}},
        {"choices", [](CharterEditorValues& values) {
             // These two choices are members of their own, not entries in texts. The expected
             // usage type is the default, as the edit does not set it.
             values.depositMethod = "platform";
             values.cleaningPaidBy = "charterer";
         },
         Row{{"deposit_method", "platform"}, {"cleaning_paid_by", "charterer"}, {"usage_type", "charter"}}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        CharterEditorValues values = charterValues(boatId);
        testCase.edit(values);
        // All cases save the same uuid into one database. After a refusal the row read below would
        // be the one left by the case before, so the test stops here instead.
        ASSERT_EQ(saveError(values), "");
        const Row charter = stored("boat_charters");
        for (const auto& [column, value] : testCase.expected)
            EXPECT_EQ(charter.value(column), value) << column.toStdString();
    }
}

TEST_F(CharterSaveTest, SideRowsGoWithTheCharterInOneBackedUpWrite)
{
    CharterEditorValues values = charterValues(boatId);
    values.directCashReceipt = "40,50";
    values.vatRate = 24;
    values.taxablePercent = 50;
    values.vatReviewed = true;
    save(values);
    // "40,50" is read with a decimal comma and stored as 4050 cents.
    EXPECT_EQ(stored("charter_extra_receipts", "charter_uuid").value("amount_cents"), SqlValue(4050));
    const Row vat = stored("charter_vat_settings", "charter_uuid");
    EXPECT_EQ(vat.value("vat_rate"), SqlValue(24.0));
    EXPECT_EQ(vat.value("taxable_percent"), SqlValue(50.0));
    EXPECT_EQ(vat.value("reviewed"), SqlValue(1));
    EXPECT_EQ(stored("charter_operating_modes", "charter_uuid").value("mode"), SqlValue("crewed"));
    // The charter, receipt, VAT and mode rows together lead to a single backup.
    EXPECT_EQ(backupsAfterDebounce(), 1);

    // A private use keeps the charter's VAT and mode rows as they were.
    values.usageType = "private_use";
    // Both values differ from the stored 24 and "crewed", so a write to either side row would show
    // in the checks below.
    values.vatRate = 0;
    values.mode = "bareboat";
    save(values);
    EXPECT_EQ(stored("boat_charters").value("usage_type"), SqlValue("private_use"));
    EXPECT_EQ(stored("charter_vat_settings", "charter_uuid").value("vat_rate"), SqlValue(24.0));
    EXPECT_EQ(stored("charter_operating_modes", "charter_uuid").value("mode"), SqlValue("crewed"));
}

TEST_F(CharterSaveTest, ABadDirectCashReceiptUndoesTheCharterRow)
{
    save(charterValues(boatId));
    // The whole table is kept for comparison, so a change in any column would be noticed, not just
    // in the customer's name.
    const Rows before = snapshot("boat_charters");
    CharterEditorValues values = charterValues(boatId);
    values.texts.insert("customer_name", "Changed");
    // Three decimals make the receipt unreadable. The rest of the values are valid, so the receipt
    // alone causes the refusal.
    values.directCashReceipt = "12,345";
    EXPECT_EQ(saveError(values), "Enter a non-negative number with up to 2 decimals");
    EXPECT_EQ(snapshot("boat_charters"), before);
}

// An early editor's table of eleven columns gets the late ones at the next open, and the skipper
// save then keeps the check-in stored before.
TEST_F(CharterSaveTest, BareboatSkippersOverAnEarlyTableKeepTheCheckIn)
{
    db().executeScript("DROP TABLE bareboat_charter_details;"
                       "CREATE TABLE bareboat_charter_details (charter_uuid TEXT PRIMARY KEY, "
                       "skipper_name TEXT NOT NULL DEFAULT '', skipper_license TEXT NOT NULL DEFAULT '', "
                       "skipper_license_country TEXT NOT NULL DEFAULT '', handover_port TEXT NOT NULL DEFAULT '', "
                       "return_port TEXT NOT NULL DEFAULT '', security_deposit_cents INTEGER NOT NULL DEFAULT 0, "
                       "handover_notes TEXT NOT NULL DEFAULT '', return_notes TEXT NOT NULL DEFAULT '', "
                       "equipment_check TEXT NOT NULL DEFAULT '', updated_at TEXT NOT NULL)");
    // The "t" in updated_at is a marker: the check at the end sees that the skipper save wrote to
    // this row and did not leave it alone.
    db().execute("INSERT INTO bareboat_charter_details (charter_uuid, handover_port, handover_notes, updated_at) "
                 "VALUES ('c-1', 'Lavrio', 'Full tank', 't')");
    // Shows that the column is really absent beforehand, so that its later use proves it was
    // added.
    ASSERT_FALSE(db().tableColumns("bareboat_charter_details").contains("skipper_email"));
    // Has to run before the save, which writes skipper_email. The table grows from 11 columns to
    // 40 and keeps its row.
    Schema::ensureRecordSideTables(db());
    ASSERT_EQ(db().tableColumns("bareboat_charter_details").size(), 40);

    CharterEditorValues values = charterValues(boatId);
    values.mode = "bareboat";
    values.texts.insert("skipper_name", " Nikos ");
    values.texts.insert("skipper_license", "Yachtmaster");
    values.texts.insert("skipper_email", "nikos@example.com");
    // Switched off, the second skipper's texts are stored empty.
    values.texts.insert("second_skippers", "Eleni");
    save(values);

    const Row details = stored("bareboat_charter_details", "charter_uuid");
    EXPECT_EQ(details.value("skipper_name"), SqlValue("Nikos"));
    EXPECT_EQ(details.value("skipper_email"), SqlValue("nikos@example.com"));
    EXPECT_EQ(details.value("second_skippers"), SqlValue(""));
    EXPECT_EQ(details.value("handover_port"), SqlValue("Lavrio"));
    EXPECT_EQ(details.value("handover_notes"), SqlValue("Full tank"));
    EXPECT_NE(details.value("updated_at"), SqlValue("t"));
    EXPECT_EQ(stored("charter_operating_modes", "charter_uuid").value("mode"), SqlValue("bareboat"));
}

TEST_F(CharterSaveTest, OnASharedBoatOnlyTheCharterRowIsStored)
{
    // The projection is a database apart from the fixture's own. The shared account works on it
    // through the hooks of the fake data, so both are declared before it and outlive it.
    auto projection = test::taskResult(AccountDatabase::createSharedProjection());
    test::FakeSharedBoatData data(*projection);
    auto shared = AccountDatabase::forProjection(*projection, data.hooks());
    // The boat is inserted straight into the projection, and the id returned there is the one the
    // charter must carry.
    const qint64 sharedBoat = projection->insert(
        "boats", Row{{"uuid", "boat-s"}, {"name", "Shared"}, {"created_at", "t"}, {"updated_at", "t"}});

    CharterEditorValues values = charterValues(sharedBoat);
    // On an own boat this receipt would get a side row; here it must leave none.
    values.directCashReceipt = "10";
    save(values, shared.get());
    EXPECT_EQ(projection->query("SELECT uuid FROM boat_charters").size(), 1u);
    EXPECT_TRUE(
        CharterSideStore::readOptionalRows(*projection, "charter_extra_receipts", "charter_uuid", "c-1").empty());
    EXPECT_TRUE(CharterSideStore::readOptionalRows(*projection, "charter_vat_settings", "charter_uuid", "c-1").empty());
    // The fixture's own database must stay untouched and cause no backup.
    EXPECT_TRUE(snapshot("boat_charters").empty());
    EXPECT_EQ(backupsAfterDebounce(), 0);
}

TEST_F(CharterSaveTest, FailureTextsShowFormatMessagesElseTheGenericSentence)
{
    // The text of a FormatError is passed on as it is, even untranslated under "el". Other
    // exceptions give a fixed sentence in the chosen language, so details such as "disk" do not
    // reach the user.
    EXPECT_EQ(CharterSave::failureText(std::make_exception_ptr(FormatError("Invalid hours")), "el"), "Invalid hours");
    EXPECT_EQ(CharterSave::failureText(std::make_exception_ptr(StateError("disk")), "el"),
              "Η ναύλωση δεν αποθηκεύτηκε. Δοκίμασε ξανά.");
    EXPECT_EQ(CharterSave::failureText(std::make_exception_ptr(std::runtime_error("x")), "en"),
              "The charter could not be saved. Try again.");
}

TEST(CharterSideRows, OptionalRowsTakeOnlyExistingNamesAndBindTheValue)
{
    Database db = Database::openInMemory();
    // A missing table counts as having no rows and is not an error, even though the column asked
    // for cannot exist either.
    EXPECT_TRUE(CharterSideStore::readOptionalRows(db, "missing", "x", "1").empty());
    db.executeScript("CREATE TABLE t (charter_uuid TEXT, mode TEXT)");
    db.execute("INSERT INTO t VALUES ('a', 'crewed'), ('b', 'bareboat')");
    // The value is bound, so the quotes are plain text and match no row. Pasted into the
    // statement, it would have matched both.
    EXPECT_EQ(CharterSideStore::readOptionalRows(db, "t", "charter_uuid", "a' OR '1'='1").size(), 0u);
    EXPECT_EQ(CharterSideStore::readOptionalRows(db, "t", "charter_uuid", "b").size(), 1u);
    // The whole string is taken as a table name, and no table is called that, so the result is
    // empty.
    EXPECT_TRUE(CharterSideStore::readOptionalRows(db, "t WHERE 1=1 --", "mode", "a").empty());
    // The table exists here, so an unknown key column is an error, unlike an unknown table.
    EXPECT_THROW(CharterSideStore::readOptionalRows(db, "t", "1=1 OR charter_uuid", "a"), ArgumentError);
}

TEST(CharterDatesTest, GreekReadsDayFirstEnglishOnlyYearFirst)
{
    // Surrounding spaces are ignored, and the first number is the day: 7 March, not 3 July.
    EXPECT_EQ(CharterDates::parseDate(" 7/3/2025 ", "el"), QDate(2025, 3, 7));
    EXPECT_EQ(CharterDates::parseDate("7/3/2025", "en"), std::nullopt);
    EXPECT_EQ(CharterDates::parseDate("2025-03-07", "en"), QDate(2025, 3, 7));
    // Year first is not enough in English: month and day need two digits.
    EXPECT_EQ(CharterDates::parseDate("2025-3-7", "en"), std::nullopt);
    // A day that the month does not have is refused and not carried over into March.
    EXPECT_EQ(CharterDates::parseDate("31/2/2025", "el"), std::nullopt);
    // The display pads with zeros, so what was typed as 7/3/2025 comes back as 07/03/2025.
    EXPECT_EQ(CharterDates::displayDate(QDate(2025, 3, 7), "el"), "07/03/2025");
    EXPECT_EQ(CharterDates::displayDate(QDate(2025, 3, 7), "en"), "2025-03-07");
}

} // namespace
