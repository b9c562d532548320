/*
 * Saves company tax figures through the store, then checks the two tables behind it and the values
 * read back. One save takes a company, a year and six numbers: the first three come back in the
 * estimate, the sixth as the fees in the actuals, and the fifth as the previous advance when the
 * following year is read. Each test works on the database that the fixture gives through db().
 */
#include "app/companies/company_tax_store.h"
#include "app/store/database.h"
#include "app/store/schema_finance_tables.h"
#include "tests/app/finance/finance_test.h"

using namespace pelorin;

namespace {

class CompanyTaxStoreTest : public test::FinanceTest {
protected:
    void SetUp() override { FinanceTest::SetUp(); }
};

} // namespace

TEST_F(CompanyTaxStoreTest, MakingTheTablesAgainKeepsThemAndTheirRows)
{
    CompanyTaxStore::save(db(), 1, 2026, {22, 80, 0, 1, 2, 3});
    // Runs while a row is already stored, so dropping and rebuilding the tables would turn the
    // count below from 1 into 0.
    SchemaFinanceTables::createCompanyTaxTables(db());
    EXPECT_EQ(db().tableColumns("company_tax_estimates"),
              (QStringList{"company_id", "tax_year", "income", "expenses", "adjustments", "tax_rate", "withheld",
                           "advance_rate", "credits", "vat_output", "vat_input"}));
    EXPECT_EQ(db().tableColumns("company_tax_actuals"),
              (QStringList{"company_id", "tax_year", "income_tax", "advance", "fee"}));
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM company_tax_estimates").toInt(), 1);
}

TEST_F(CompanyTaxStoreTest, SavingTwiceLeavesOneRowPerTableAndNeverTouchesTheReservedColumns)
{
    // A row from another program version with values in the reserved columns.
    db().execute(
        "INSERT INTO company_tax_estimates (company_id, tax_year, income, vat_input, tax_rate) VALUES (7, 2026, 5, 6, 10)");
    // The row exists already, so the save has to update it in place: tax_rate goes from 10 to 22
    // and then to 25, while income 5 and vat_input 6 stay. Deleting the row and inserting it again
    // would lose those two.
    CompanyTaxStore::save(db(), 7, 2026, {22, 80, 150, 1200, 900, 650.5});
    CompanyTaxStore::save(db(), 7, 2026, {25, 0, 0, 0, 0, 0});
    CompanyTaxStore::save(db(), 8, 2026, {10, 0, 0, 0, 0, 0});
    const Rows estimates = db().query("SELECT * FROM company_tax_estimates WHERE company_id = 7");
    ASSERT_EQ(estimates.size(), 1u);
    EXPECT_EQ(estimates[0].value("tax_rate").toReal(), 25);
    EXPECT_EQ(estimates[0].value("income").toReal(), 5);
    EXPECT_EQ(estimates[0].value("vat_input").toReal(), 6);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM company_tax_actuals WHERE company_id = 7").toInt(), 1);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM company_tax_estimates").toInt(), 2);
}

TEST_F(CompanyTaxStoreTest, ReadGivesTheYearsRowsAndTheAdvanceChargedTheYearBefore)
{
    EXPECT_FALSE(CompanyTaxStore::read(db(), 7, 2026).estimate);
    CompanyTaxStore::save(db(), 7, 2025, {0, 0, 0, 1000, 300, 0});
    CompanyTaxStore::save(db(), 7, 2026, {22, 80.5, 150, 0, 0, 650.5});
    CompanyTaxStore::save(db(), 9, 2025, {0, 0, 0, 0, 999, 0}); // another company's advance
    const CompanyTaxStored stored = CompanyTaxStore::read(db(), 7, 2026);
    ASSERT_TRUE(stored.estimate);
    EXPECT_EQ(stored.estimate->taxRate, 22);
    EXPECT_EQ(stored.estimate->advanceRate, 80.5);
    EXPECT_EQ(stored.estimate->credits, 150);
    ASSERT_TRUE(stored.actuals);
    EXPECT_EQ(stored.actuals->fees, 650.5);
    EXPECT_EQ(stored.previousAdvance, 300.0);
    // No 2024 row was saved, so the value is unset rather than 0, and the 300 stored for 2025
    // itself is not taken for it.
    EXPECT_FALSE(CompanyTaxStore::read(db(), 7, 2025).previousAdvance);
}
