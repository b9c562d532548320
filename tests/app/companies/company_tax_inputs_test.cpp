/*
 * Checks the text and arithmetic behind the tax form as plain function calls, with no database and
 * no widget. Typed text is parsed to numbers, stored rows are turned back into field text, and the
 * six fields plus revenue and expenses in cents give the tax, advance, balance and assessment.
 * Most tests walk a table of cases and name the current one with SCOPED_TRACE, so a failure says
 * which row broke. The same inputs struct is both what the stored rows fill and what the estimate
 * reads, so its member order matters to the brace lists here.
 */
#include "app/companies/company_tax_estimate.h"
#include "app/companies/company_tax_inputs.h"

#include <gtest/gtest.h>

using namespace pelorin;

// Parsing gives 0 both for an empty field and for one it can't read, so the value alone can't tell
// them apart; the readable flag does. "" is 0 and readable, "1.234,5" is 0 and unreadable because
// it holds two separators.
TEST(CompanyTaxInputsTest, FieldsReadAsOneDecimalNumberWithCommaOrPoint)
{
    const struct {
        const char* text;
        double value;
        bool readable;
    } cases[] = {
        {"12,5", 12.5, true}, {" 22 ", 22, true}, {"100", 100, true}, {"5.", 5, true},
        {".5", 0.5, true},    {"", 0, true},      {"  ", 0, true},    {"1.234,5", 0, false},
        {"1,2,3", 0, false},  {".", 0, false},    {",", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(parseCompanyTaxInput(QString::fromUtf8(c.text)), c.value);
        EXPECT_EQ(isReadableCompanyTaxInput(QString::fromUtf8(c.text)), c.readable);
    }
}

TEST(CompanyTaxInputsTest, StoredAmountsShowWithTwoDecimalsAndZeroAsEmpty)
{
    EXPECT_EQ(companyTaxInputText(1500), QStringLiteral("1500.00"));
    // Field text keeps a decimal point, while companyTaxMoney below writes a comma and the euro
    // sign.
    EXPECT_EQ(companyTaxInputText(650.5), QStringLiteral("650.50"));
    EXPECT_EQ(companyTaxInputText(0), QString());
    EXPECT_EQ(companyTaxInputText(std::nullopt), QString());
    // The report writes money as the company expense pages do.
    EXPECT_EQ(companyTaxMoney(1234.5), QStringLiteral("1234,50 €"));
    EXPECT_EQ(companyTaxMoney(-80), QStringLiteral("-80,00 €"));
    // Rounds to zero at two decimals, and the minus sign must go with it.
    EXPECT_EQ(companyTaxMoney(-0.001), QStringLiteral("0,00 €"));
    EXPECT_EQ(companyTaxMoney(std::numeric_limits<double>::quiet_NaN()), QStringLiteral("—"));
    EXPECT_EQ(companyTaxMoney(1e300), QStringLiteral("—"));
}

// A carried advance fills the offset only where no offset other than 0 was saved: a saved 150 wins
// over a carried 300, a saved 0 gives way to it. The text shows which source was used, "150.0" for
// the saved offset and "300.00" for the carried one.
TEST(CompanyTaxInputsTest, StoredRowsFillTheFieldsAndASavedOffsetOutlivesTheCarriedAdvance)
{
    const struct {
        const char* name;
        CompanyTaxStored stored;
        CompanyTaxInputs expected;
    } cases[] = {
        {"nothing stored", {}, {}},
        {"rates as shortest decimals",
         {CompanyTaxEstimateRow{22, 80.5, 0}, std::nullopt, std::nullopt},
         {"22.0", "80.5", "", "", "", ""}},
        {"carried advance without a row", {std::nullopt, std::nullopt, 300.0}, {"", "", "300.00", "", "", ""}},
        {"carried advance over an empty offset",
         {CompanyTaxEstimateRow{22, 0, 0}, std::nullopt, 300.0},
         {"22.0", "", "300.00", "", "", ""}},
        {"saved offset kept over a carried 0",
         {CompanyTaxEstimateRow{22, 0, 150}, std::nullopt, 0.0},
         {"22.0", "", "150.0", "", "", ""}},
        {"saved offset kept over a carried amount",
         {CompanyTaxEstimateRow{0, 0, 150}, std::nullopt, 300.0},
         {"", "", "150.0", "", "", ""}},
        {"assessment",
         {std::nullopt, CompanyTaxActualsRow{1200, 0, 650.5}, std::nullopt},
         {"", "", "", "1200.00", "", "650.50"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CompanyTaxInputs inputs = companyTaxInputsFrom(c.stored);
        EXPECT_EQ(inputs.taxRate, c.expected.taxRate);
        EXPECT_EQ(inputs.advanceRate, c.expected.advanceRate);
        EXPECT_EQ(inputs.credits, c.expected.credits);
        EXPECT_EQ(inputs.incomeTax, c.expected.incomeTax);
        EXPECT_EQ(inputs.newAdvance, c.expected.newAdvance);
        EXPECT_EQ(inputs.fees, c.expected.fees);
    }
}

TEST(CompanyTaxInputsTest, OnlyTheNewestSettingsLoadMayFillTheFields)
{
    CompanyTaxLoadTickets loads;
    const int forAlpha = loads.take();
    const int forBeta = loads.take();
    EXPECT_FALSE(loads.isLatest(forAlpha));
    EXPECT_TRUE(loads.isLatest(forBeta));
}

TEST(CompanyTaxEstimateTest, TaxAdvanceBalanceAndAssessmentFollowTheTypedFields)
{
    CompanyTaxInputs inputs{"22", "80", "500", "1000", "900", "650,5"};
    // 1,000,000 less 400,000 cents is a profit of 6000.00; 22% of it is 1320 and 80% of that tax
    // is 1056. The balance is then 1876 and the assessment 2050.50, both after the offset of 500.
    const CompanyTaxEstimate profit = estimateCompanyTax(1'000'000, 400'000, inputs);
    EXPECT_DOUBLE_EQ(profit.tax, 1320);
    EXPECT_DOUBLE_EQ(profit.advance, 1056);
    EXPECT_DOUBLE_EQ(profit.balance, 1320 + 1056 - 500);
    EXPECT_DOUBLE_EQ(profit.assessment, 1000 + 900 + 650.5 - 500);
    EXPECT_TRUE(profit.validRates);

    // A loss owes no tax; the offset alone remains, negative.
    const CompanyTaxEstimate loss = estimateCompanyTax(100'000, 400'000, inputs);
    EXPECT_DOUBLE_EQ(loss.tax, 0);
    EXPECT_DOUBLE_EQ(loss.advance, 0);
    EXPECT_DOUBLE_EQ(loss.balance, -500);
}

// Two separate answers: validRates looks only at the range of the two rates, with 100 still
// allowed, while saving also needs each field to be readable. "100,01" fails the first, fees of
// "1.234,5" only the second.
TEST(CompanyTaxEstimateTest, SaveNeedsRatesInRangeAndEveryFieldReadable)
{
    const struct {
        CompanyTaxInputs inputs;
        bool validRates;
        bool saveable;
    } cases[] = {
        {{"100", "100", "0", "", "", ""}, true, true},
        {{"100.5", "", "", "", "", ""}, false, false},
        {{"22", "100,01", "", "", "", ""}, false, false},
        {{"", "", "", "", "", ""}, true, true},
        // Unreadable: would be stored as 0 while the field shows something else.
        {{"22", "", "", "", "", "1.234,5"}, true, false},
        {{"22", "", "1.5.0", "", "", ""}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.inputs.taxRate.toStdString() + "|" + c.inputs.advanceRate.toStdString() + "|"
                     + c.inputs.fees.toStdString());
        EXPECT_EQ(estimateCompanyTax(0, 0, c.inputs).validRates, c.validRates);
        EXPECT_EQ(companyTaxSaveable(c.inputs), c.saveable);
    }
}
