/*
 * Checks how typed refuelling text becomes numbers, refusals and finally a record. Single strings
 * are parsed first, then a whole form is checked for problems, then turned into a Refuelling, and
 * last the main engine's key is picked from a boat row. No database or widget takes part: form,
 * language code and boat id are handed in directly.
 */
#include "app/maintenance/fuel_entry.h"

#include <gtest/gtest.h>

using namespace pelorin;

namespace {

TEST(FuelEntryTest, TypedNumbers)
{
    EXPECT_EQ(FuelEntry::decimal(" 12,5 "), 12.5);
    EXPECT_EQ(FuelEntry::decimal("1.80"), 1.8);
    EXPECT_EQ(FuelEntry::decimal(""), std::nullopt);
    EXPECT_EQ(FuelEntry::decimal("twelve"), std::nullopt);
    EXPECT_EQ(FuelEntry::decimal("inf"), std::nullopt);
    EXPECT_EQ(FuelEntry::wholeNumber(" 1250 "), 1250);
    // No separator is taken out of an hour reading.
    EXPECT_EQ(FuelEntry::wholeNumber("1,250"), std::nullopt);
    EXPECT_EQ(FuelEntry::wholeNumber("12.5"), std::nullopt);
    EXPECT_FALSE(FuelEntry::litersValid("0"));
    EXPECT_FALSE(FuelEntry::litersValid("-3"));
    EXPECT_FALSE(FuelEntry::litersValid(" "));
    EXPECT_TRUE(FuelEntry::litersValid("0,1"));
}

// Each refused field names what it takes: litres above 0, decimals for the money, and whole
// hours for the meter, whose example is whole too.
TEST(FuelEntryTest, EachRefusalNamesWhatItsFieldTakes)
{
    struct ProblemCase {
        // A pointer to member lets one loop fill whichever field the case is about.
        QString FuelEntryForm::*member;
        const char* field;
        const char* typed;
        const char* language;
        const char* refusedWith; // null: taken
    };
    const ProblemCase cases[] = {
        {&FuelEntryForm::engineHours, "engineHours", "12.50", "en", "Enter whole hours, e.g. 1250."},
        {&FuelEntryForm::engineHours, "engineHours", "12,50", "el", "Γράψε ακέραιες ώρες, π.χ. 1250."},
        {&FuelEntryForm::engineHours, "engineHours", "1,250", "en", "Enter whole hours, e.g. 1250."},
        {&FuelEntryForm::engineHours, "engineHours", " 1250 ", "en", nullptr},
        {&FuelEntryForm::engineHours, "engineHours", "", "en", nullptr},
        {&FuelEntryForm::pricePerLiter, "pricePerLiter", "abc", "en", "Enter a number, e.g. 12.50."},
        {&FuelEntryForm::pricePerLiter, "pricePerLiter", "1,80", "en", nullptr},
        {&FuelEntryForm::totalCost, "totalCost", "lots", "el", "Γράψε έναν αριθμό, π.χ. 12,50."},
        {&FuelEntryForm::totalCost, "totalCost", "12.50", "en", nullptr},
    };
    for (const ProblemCase& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.typed);
        FuelEntryForm form;
        // Valid litres in each case, so the single problem expected below can only come from the
        // field under test.
        form.liters = "40";
        form.*c.member = QString::fromUtf8(c.typed);
        const FieldProblems problems = FuelEntry::problems(form, QLatin1String(c.language));
        if (!c.refusedWith) {
            EXPECT_TRUE(problems.empty());
            continue;
        }
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems[0].field, QLatin1String(c.field));
        EXPECT_EQ(problems[0].message, QString::fromUtf8(c.refusedWith));
    }
}

TEST(FuelEntryTest, RecordFromTheForm)
{
    FuelEntryForm form;
    form.date = QDate(2026, 12, 15);
    form.liters = "100";
    form.pricePerLiter = "1,80";
    form.location = "  Lavrio ";
    form.supplierName = "  ";
    form.notes = "";
    std::optional<Refuelling> record = FuelEntry::refuelling(form, 7);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->boatId, 7);
    EXPECT_EQ(record->fuelDate, "2026-12-15");
    // No total was typed, so it is worked out: 100 litres x 1.80 = 180.
    EXPECT_EQ(record->totalCost, 180.0);
    EXPECT_EQ(record->location, QStringLiteral("Lavrio"));
    // A supplier of blanks only is stored as no value, just like the empty notes below.
    EXPECT_EQ(record->supplierName, std::nullopt);
    EXPECT_EQ(record->notes, std::nullopt);
    EXPECT_EQ(record->fuelType, QStringLiteral("diesel"));

    // A total never makes a price; a chosen brand is the supplier, whatever was typed for "other".
    form.pricePerLiter.clear();
    form.totalCost = "150";
    form.brand = "Shell";
    form.supplierName = "Harbour pump";
    record = FuelEntry::refuelling(form, 7);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->pricePerLiter, std::nullopt);
    EXPECT_EQ(record->totalCost, 150.0);
    EXPECT_EQ(record->supplierName, QStringLiteral("Shell"));
    form.brand = "other";
    EXPECT_EQ(FuelEntry::refuelling(form, 7)->supplierName, QStringLiteral("Harbour pump"));

    form.liters = "0";
    // Litres that do not pass give no record at all, so callers must test the result before using
    // it.
    EXPECT_EQ(FuelEntry::refuelling(form, 7), std::nullopt);
}

TEST(FuelEntryTest, MainEngineFollowsTheEngineCount)
{
    // A NULL count is treated as one engine, whose key is center; with two engines the port one is
    // the main one.
    EXPECT_EQ(FuelEntry::mainEngineKey(Row{{"engine_count", 1}}), "center");
    EXPECT_EQ(FuelEntry::mainEngineKey(Row{{"engine_count", SqlValue()}}), "center");
    EXPECT_EQ(FuelEntry::mainEngineKey(Row{{"engine_count", 2}}), "port");
}

} // namespace
