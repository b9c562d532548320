/*
 * Checks the vocabulary of expense categories: how codes fold into groups, how names are chosen by
 * language, and which codes carry an explanation. The lookups are static functions of their
 * arguments, so the tests need neither a fixture nor an order.
 */
#include "app/companies/company_expense_category_info.h"

#include <gtest/gtest.h>

using namespace pelorin;

namespace {

struct GroupCase {
    const char* code;
    const char* group;
};

// Where the category does not list the subcategory, the expected label is the subcategory code
// itself.
struct SubcategoryCase {
    const char* category;
    const char* subcategory;
    const char* language;
    const char* label;
};

} // namespace

TEST(CompanyExpenseCategoryInfoTest, EveryCodeFoldsIntoOneOfTheSixGroups)
{
    // Matching is exact: "Taxes" with a capital lands in other, as do an empty code and a custom
    // one. The code registry folds into taxes, although it still has a label of its own.
    const GroupCase cases[] = {
        {"registry", "taxes"},      {"operations", "other"},
        {"custom_1", "other"},      {"", "other"},
        {"taxes", "taxes"},         {"finance_costs", "finance_costs"},
        {"personnel", "personnel"}, {"Taxes", "other"},
    };
    for (const GroupCase& c : cases)
        EXPECT_EQ(CompanyExpenseCategoryInfo::groupCode(QString::fromUtf8(c.code)), QString::fromUtf8(c.group))
            << c.code;
}

TEST(CompanyExpenseCategoryInfoTest, NamesComeFromTheVocabularyAndOnlyUnknownCodesTakeTheFallback)
{
    // The fallback "x" must not appear for a known code; it is there to show up if the lookup
    // misses.
    EXPECT_EQ(CompanyExpenseCategoryInfo::label(QStringLiteral("registry"), QStringLiteral("en"), QStringLiteral("x")),
              QStringLiteral("Registry & Company Obligations (legacy)"));
    EXPECT_EQ(CompanyExpenseCategoryInfo::label(QStringLiteral("other"), QStringLiteral("el"), QStringLiteral("x")),
              QStringLiteral("Λειτουργικά & Λοιπά Έξοδα"));
    EXPECT_EQ(
        CompanyExpenseCategoryInfo::label(QStringLiteral("custom_17"), QStringLiteral("el"), QStringLiteral("Μαρίνα")),
        QStringLiteral("Μαρίνα"));
    // Any language code but "el" reads English.
    EXPECT_EQ(CompanyExpenseCategoryInfo::label(QStringLiteral("personnel"), QStringLiteral("de"), {}),
              QStringLiteral("Payroll & Social Insurance"));
}

TEST(CompanyExpenseCategoryInfoTest, SubcategoriesAreNamedOnlyWithinTheirCategorysList)
{
    // The subcategory registry is listed under the category taxes and not under the category
    // registry. The same code therefore gets a name in the first two rows and comes back unchanged
    // in the third.
    const SubcategoryCase cases[] = {
        {"taxes", "registry", "el", "ΓΕΜΗ / Επιμελητήριο"},
        {"taxes", "registry", "en", "Business registry / Chamber"},
        {"registry", "registry", "el", "registry"},
        {"other", "office_rent", "en", "office_rent"},
        {"finance_costs", "loan_interest", "en", "Loan interest"},
        {"custom_1", "travel", "el", "travel"},
    };
    for (const SubcategoryCase& c : cases)
        EXPECT_EQ(CompanyExpenseCategoryInfo::subcategoryLabel(
                      QString::fromUtf8(c.category), QString::fromUtf8(c.subcategory), QString::fromUtf8(c.language)),
                  QString::fromUtf8(c.label))
            << c.category << " " << c.subcategory;
}

TEST(CompanyExpenseCategoryInfoTest, OnlyFiveCodesHaveAnExplanation)
{
    // Collects the codes that have an explanation in the order they are asked, so a failure prints
    // which code is missing or extra. The expected list has to follow the same order.
    QStringList explained;
    for (const char* code : {"taxes", "registry", "professional_fees", "third_party_services", "finance_costs",
                             "personnel", "operations", "other", "custom_1"}) {
        if (CompanyExpenseCategoryInfo::description(QString::fromUtf8(code), QStringLiteral("en")))
            explained << QString::fromUtf8(code);
    }
    EXPECT_EQ(explained, (QStringList{"taxes", "registry", "personnel", "operations", "other"}));
    // The result is optional. It can be dereferenced here because "other" is one of the codes with
    // an explanation.
    EXPECT_TRUE(CompanyExpenseCategoryInfo::description(QStringLiteral("other"), QStringLiteral("el"))
                    ->startsWith(QStringLiteral("Μετακινήσεις")));
}
