/*
 * Feeds hand-built rows to the fromRow functions of the record types and pins how loosely typed
 * SQL values become fields. No database is opened: the Row literals stand for what a query would
 * return, including NULLs, absent columns and numbers held as text. Conversions with several
 * outcomes run from tables of cases, while plain text fields are checked on single records. The
 * types differ on purpose in strictness: a charter accepts a boat id held as text, an expense does
 * not, so a shared conversion rule would break one of the tables.
 */
#include "app/boat_finances/boat_expense_entry.h"
#include "app/boat_finances/company_choice.h"
#include "app/charters/charter_apa_entry.h"
#include "app/charters/charter_passenger.h"
#include "app/charters/charter_side_records.h"
#include "app/charters/charter_summary.h"
#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

using namespace pelorin;

TEST(CharterTypedRecordsTest, ACharterCardReadsNullsTextNumbersAndMissingColumns)
{
    // A NULL or absent usage_type counts as charter use, but an empty string does not, so the two
    // must not be folded together. A single day needs zero days together with some hours: "0" and
    // "4.5" give true, and so do 0 and 6.0, while NULL in both columns gives false. The boat id "
    // 12 " is read as 12 despite its spaces.
    const struct {
        const char* name;
        Row row;
        QString uuid;
        std::optional<qint64> boatId;
        QString customer;
        bool charterUse;
        bool singleDay;
    } cases[] = {
        {"stored values",
         Row{{"uuid", "c-1"},
             {"boat_id", 7},
             {"customer_name", "Eleni"},
             {"usage_type", "private_use"},
             {"charter_days", 3},
             {"charter_hours", 0}},
         "c-1", 7, "Eleni", false, false},
        {"NULLs",
         Row{{"uuid", nullptr},
             {"boat_id", nullptr},
             {"customer_name", nullptr},
             {"usage_type", nullptr},
             {"charter_days", nullptr},
             {"charter_hours", nullptr}},
         "", std::nullopt, "", true, false},
        {"numbers held as text",
         Row{{"boat_id", " 12 "}, {"usage_type", "charter"}, {"charter_days", "0"}, {"charter_hours", "4.5"}}, "", 12,
         "", true, true},
        {"empty usage is no charter", Row{{"usage_type", ""}, {"charter_days", 0}, {"charter_hours", 6.0}}, "",
         std::nullopt, "", false, true},
        {"missing columns", Row{}, "", std::nullopt, "", true, false},
    };
    for (const auto& c : cases) {
        // The checks below go on after a failure, so the trace names the case that a message
        // belongs to.
        SCOPED_TRACE(c.name);
        const CharterSummary charter = CharterSummary::fromRow(c.row);
        EXPECT_EQ(charter.uuid, c.uuid);
        EXPECT_EQ(charter.boatId, c.boatId);
        EXPECT_EQ(charter.customerName, c.customer);
        EXPECT_EQ(charter.isCharterUse(), c.charterUse);
        EXPECT_EQ(charter.isSingleDay(), c.singleDay);
    }
    // Dates stay text and are not parsed here. QString treats a null and an empty string as equal,
    // so the comparison with QString() holds whichever of them a NULL becomes.
    const CharterSummary dated = CharterSummary::fromRow(Row{{"start_date", "2025-06-01"}, {"end_date", nullptr}});
    EXPECT_EQ(dated.startDate, QStringLiteral("2025-06-01"));
    EXPECT_EQ(dated.endDate, QString());

    const CharterPassenger passenger = CharterPassenger::fromRow(
        Row{{"uuid", "p-1"}, {"full_name", "Maria Papadopoulou"}, {"nationality", "GR"}, {"document_number", nullptr}});
    EXPECT_EQ(passenger.uuid, QStringLiteral("p-1"));
    EXPECT_EQ(passenger.fullName, QStringLiteral("Maria Papadopoulou"));
    EXPECT_EQ(passenger.nationality, QStringLiteral("GR"));
    EXPECT_EQ(passenger.documentNumber, QString());
}

TEST(CharterTypedRecordsTest, AnApaEntryKeepsItsTextsAndReadsItsAmountAsAWholeNumber)
{
    // A real amount is cut, not rounded: 12.9 gives 12. Text is read as a number even with spaces
    // around it, and both NULL and unreadable text give 0, so a caller cannot tell a missing
    // amount from a broken one by amountCents.
    const struct {
        const char* name;
        SqlValue amount;
        qint64 cents;
    } cases[] = {
        {"integer", qint64(2500), 2500}, {"text", QStringLiteral(" 2500 "), 2500},   {"real", 12.9, 12},
        {"NULL", SqlValue(), 0},         {"not a number", QStringLiteral("abc"), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CharterApaEntry::fromRow(Row{{"amount_cents", c.amount}}).amountCents, c.cents);
    }
    // The row has category as NULL and no description column at all, and both must read as empty
    // text. The spaces in location must survive, although the amounts above tolerate spaces in
    // their text.
    const CharterApaEntry entry = CharterApaEntry::fromRow(Row{{"uuid", "a-1"},
                                                               {"kind", "expense"},
                                                               {"category", nullptr},
                                                               {"entry_date", "2025-06-02"},
                                                               {"location", "  Hydra "},
                                                               {"receipt_reference", "A-17"}});
    EXPECT_EQ(entry.uuid, QStringLiteral("a-1"));
    EXPECT_EQ(entry.kind, QStringLiteral("expense"));
    EXPECT_EQ(entry.category, QString());
    EXPECT_EQ(entry.entryDate, QStringLiteral("2025-06-02"));
    EXPECT_EQ(entry.location, QStringLiteral("  Hydra ")); // shown as stored
    EXPECT_EQ(entry.description, QString());
    EXPECT_EQ(entry.receiptReference, QStringLiteral("A-17"));

    const std::vector<CharterApaEntry> ledger = CharterApaEntry::fromRows({Row{{"uuid", "a-1"}}, Row{{"uuid", "a-2"}}});
    // Stops the test on a wrong size, because the next line indexes the second element. That
    // element also shows that fromRows keeps the order of its input.
    ASSERT_EQ(ledger.size(), 2u);
    EXPECT_EQ(ledger[1].uuid, QStringLiteral("a-2"));
}

TEST(CharterTypedRecordsTest, SideRecordsCountAFlagOnlyWhenItReadsAsOne)
{
    // A flag is set by 1 or by the text "1". The value 2 leaves it unset, so a plain test for
    // non-zero would fail here. The legal status gives commercial for "commercial", and false for
    // "private" and NULL.
    const struct {
        const char* name;
        Row row;
        bool commercial;
        bool bareboat;
        bool crewed;
    } modes[] = {
        {"commercial, both", Row{{"legal_status", "commercial"}, {"bareboat_enabled", 1}, {"crewed_enabled", 1}}, true,
         true, true},
        {"flags held as text", Row{{"legal_status", "commercial"}, {"bareboat_enabled", "1"}, {"crewed_enabled", "0"}},
         true, true, false},
        {"a flag of 2 is not set", Row{{"legal_status", "private"}, {"bareboat_enabled", 2}, {"crewed_enabled", 1}},
         false, false, true},
        {"NULLs", Row{{"legal_status", nullptr}, {"bareboat_enabled", nullptr}, {"crewed_enabled", nullptr}}, false,
         false, false},
    };
    for (const auto& c : modes) {
        SCOPED_TRACE(c.name);
        const BoatCharterModes read = BoatCharterModes::fromRow(c.row);
        EXPECT_EQ(read.commercial, c.commercial);
        EXPECT_EQ(read.bareboatEnabled, c.bareboat);
        EXPECT_EQ(read.crewedEnabled, c.crewed);
    }

    // The rate comes as text and the percentage as a real, and both must end as doubles. Exact
    // comparison works because 24 and 62.5 have exact binary forms; a rate such as 0.1 would need
    // more care.
    const CharterVatSetting vat = CharterVatSetting::fromRow(
        Row{{"vat_rate", "24"}, {"taxable_percent", 62.5}, {"reviewed", 1}});
    EXPECT_EQ(vat.vatRate, 24.0);
    EXPECT_EQ(vat.taxablePercent, 62.5);
    EXPECT_TRUE(vat.reviewed);
    // One column is NULL and the other two are absent, which must give the same zero or false.
    const CharterVatSetting unset = CharterVatSetting::fromRow(Row{{"vat_rate", nullptr}});
    EXPECT_EQ(unset.vatRate, 0.0);
    EXPECT_EQ(unset.taxablePercent, 0.0);
    EXPECT_FALSE(unset.reviewed);

    EXPECT_EQ(CharterExtraReceipt::fromRow(Row{{"charter_uuid", "c-1"}, {"amount_cents", "2500"}}).amountCents, 2500);
    // A decimal comma makes the whole text unreadable as a number: "12,50" gives 0, neither 12 nor
    // 1250.
    EXPECT_EQ(CharterExtraReceipt::fromRow(Row{{"charter_uuid", "c-1"}, {"amount_cents", "12,50"}}).amountCents, 0);
    EXPECT_EQ(CharterExtraReceipt::fromRow(Row{{"charter_uuid", "c-1"}}).charterUuid, QStringLiteral("c-1"));
}

TEST(CompanyChoiceTest, APickerListsItsIdAndName)
{
    // The id may be held as text, so "4" gives 4. The field is a plain integer without an empty
    // state, so a row lacking an id reads as 0.
    const struct {
        Row row;
        qint64 id;
        QString name;
    } cases[] = {
        {Row{{"id", 3}, {"name", "Aegean Charters"}}, 3, "Aegean Charters"},
        {Row{{"id", "4"}, {"name", nullptr}}, 4, ""},
        {Row{{"name", "No id"}}, 0, "No id"},
    };
    for (const auto& c : cases) {
        // The expected name doubles as the label of the case; it is blank for the row whose name
        // is NULL.
        SCOPED_TRACE(c.name.toStdString());
        const CompanyChoice company = CompanyChoice::fromRow(c.row);
        EXPECT_EQ(company.id, c.id);
        EXPECT_EQ(company.name, c.name);
    }
}

TEST(BoatExpenseEntryTest, AnExpenseCardCountsOnlyAmountsThePageCanCountAndIdsStoredAsIntegers)
{
    // Here the boat id counts when it is stored as an integer, so both 7.0 and "7" leave it unset.
    // Amounts keep two forms: 4550.5 gives 4550 cents and the text "4550.5". Text such as "45,50"
    // has no cents but keeps its wording, while NULL gives 0 cents and empty text. Unset cents
    // therefore mean an amount that cannot be counted, unlike the 0 an APA entry gives.
    const struct {
        const char* name;
        SqlValue boatId;
        SqlValue amount;
        std::optional<qint64> boat;
        std::optional<qint64> cents;
        QString amountText;
    } cases[] = {
        {"integers", qint64(7), qint64(4550), 7, 4550, "4550"},
        {"a real amount is cut to its cents", 7.0, 4550.5, std::nullopt, 4550, "4550.5"},
        {"NULL amount is 0", QStringLiteral("7"), SqlValue(), std::nullopt, 0, ""},
        {"a text amount is shown as stored", qint64(3), QStringLiteral("45,50"), 3, std::nullopt, "45,50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BoatExpenseEntry expense = BoatExpenseEntry::fromRow(
            Row{{"boat_id", c.boatId}, {"amount_cents", c.amount}});
        EXPECT_EQ(expense.boatId, c.boat);
        EXPECT_EQ(expense.amountCents, c.cents);
        EXPECT_EQ(expense.amountText, c.amountText);
    }
    // A NULL title reads as empty, and the Greek category must come through unchanged.
    const BoatExpenseEntry expense = BoatExpenseEntry::fromRow(Row{{"uuid", "e-1"},
                                                                   {"title", nullptr},
                                                                   {"receipt_type", "invoice"},
                                                                   {"expense_date", "2025-03-01"},
                                                                   {"category", "Καρνάγιο"}});
    EXPECT_EQ(expense.uuid, QStringLiteral("e-1"));
    EXPECT_EQ(expense.title, QString());
    EXPECT_EQ(expense.receiptType, QStringLiteral("invoice"));
    EXPECT_EQ(expense.expenseDate, QStringLiteral("2025-03-01"));
    EXPECT_EQ(expense.category, QStringLiteral("Καρνάγιο"));
}
