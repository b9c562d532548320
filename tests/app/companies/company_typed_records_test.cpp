/*
 * Follows a company expense from a database row to the screen. The first test turns rows into
 * records, the second starts an edit form from such a record, and the third builds the overview
 * section and opens one of its group cards. Rows are made by hand, so NULL, empty text and absent
 * columns can be tried without a database. In the last test the order matters: the section is
 * built, the data behind it is replaced, and only then is the card opened.
 */
#include "app/companies/company_expense_form.h"
#include "app/companies/company_expense_group_card.h"
#include "app/companies/company_expense_record.h"
#include "app/companies/company_expense_tile.h"
#include "app/companies/company_expenses_overview_section.h"

#include <QLabel>
#include <QScrollArea>

#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// An optional holding an empty string is not equal to this, so the cases below fail if an empty
// code is kept as a set value.
const std::optional<QString> kUnset;

std::optional<QString> code(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

TEST(CompanyTypedRecordsTest, AnExpenseReadsNullsEmptyCodesTextNumbersAndMissingColumns)
{
    // Each case gives a row and the fields expected from it. Codes that are NULL, empty or absent
    // all end up unset, while the uuid, title and date become empty strings and the amount becomes
    // 0.
    const struct {
        const char* name;
        Row row;
        QString uuid;
        std::optional<QString> category;
        std::optional<QString> subcategory;
        std::optional<QString> boat;
        QString title;
        qint64 amount;
        QString date;
    } cases[] = {
        {"every column stored",
         Row{{"uuid", "e1"},
             {"category_code", "fuel"},
             {"subcategory_code", "diesel"},
             {"boat_uuid", "b1"},
             {"title", "Fill"},
             {"amount_cents", 12550},
             {"expense_date", "2025-03-01"}},
         "e1", code("fuel"), code("diesel"), code("b1"), "Fill", 12550, "2025-03-01"},
        {"NULLs read as empty and unset",
         Row{{"uuid", SqlValue()},
             {"category_code", SqlValue()},
             {"subcategory_code", SqlValue()},
             {"boat_uuid", SqlValue()},
             {"title", SqlValue()},
             {"amount_cents", SqlValue()},
             {"expense_date", SqlValue()}},
         "", kUnset, kUnset, kUnset, "", 0, ""},
        {"empty codes are unset", Row{{"category_code", ""}, {"subcategory_code", ""}, {"boat_uuid", ""}}, "", kUnset,
         kUnset, kUnset, "", 0, ""},
        {"a text-held amount counts by its value", Row{{"amount_cents", " 4500 "}}, "", kUnset, kUnset, kUnset, "",
         4500, ""},
        {"missing columns", Row{{"title", "Only a title"}}, "", kUnset, kUnset, kUnset, "Only a title", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CompanyExpenseRecord expense = CompanyExpenseRecord::fromRow(c.row);
        EXPECT_EQ(expense.uuid, c.uuid);
        EXPECT_EQ(expense.categoryCode, c.category);
        EXPECT_EQ(expense.subcategoryCode, c.subcategory);
        EXPECT_EQ(expense.boatUuid, c.boat);
        EXPECT_EQ(expense.title, c.title);
        EXPECT_EQ(expense.amountCents, c.amount);
        EXPECT_EQ(expense.expenseDate, c.date);
    }
}

TEST(CompanyTypedRecordsTest, TheFormStartsFromTheStoredExpenseAndKeepsItsDefaultsWhereNothingIsStored)
{
    // A fixed day makes the fallback predictable: a missing date and an unreadable one such as
    // "soon" both give 5 March 2025.
    const QDate today(2025, 3, 5);
    const struct {
        const char* name;
        Row row;
        QDate date;
        QString recurrence;
        QString amountText;
    } cases[] = {
        {"a stored date with a time keeps its day",
         Row{{"expense_date", "2024-11-02T09:30:00"}, {"recurrence", "quarterly"}, {"amount_cents", 12550}},
         QDate(2024, 11, 2), "quarterly", "125,50"},
        {"no date and no recurrence", Row{{"expense_date", SqlValue()}, {"recurrence", ""}, {"amount_cents", 100}},
         today, "none", "1,00"},
        {"an unreadable date", Row{{"expense_date", "soon"}, {"amount_cents", 5}}, today, "none", "0,05"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The amount text is cents written with a decimal comma and two places, so 12550 becomes
        // "125,50" and 5 is padded to "0,05".
        const CompanyExpenseForm form = CompanyExpenseForm::start(CompanyExpenseRecord::fromRow(c.row), today);
        EXPECT_EQ(form.expenseDate, c.date);
        EXPECT_EQ(form.recurrence, c.recurrence);
        EXPECT_EQ(form.amountText, c.amountText);
    }
}

TEST(CompanyTypedRecordsTest, AClosedGroupOpensWithTheExpensesItWasDrawnFromAfterTheDataChanged)
{
    const auto expenseRow = [](const char* uuid, const char* title, qint64 cents) {
        return Row{{"uuid", uuid},   {"category_code", "taxes"},     {"subcategory_code", SqlValue()},
                   {"title", title}, {"expense_date", "2025-03-01"}, {"amount_cents", cents}};
    };
    CompanyOverviewData data;
    data.categoryRows = {Row{{"code", "taxes"}, {"name_el", "Φόροι"}, {"name_en", "Taxes"}, {"is_custom", qint64(0)}}};
    data.expenses.emplace_back(expenseRow("e1", "Harbour dues", 12550));
    data.paidByExpense.insert(QStringLiteral("e1"), 5000);
    // The state holds plain pointers to data and list. Both are declared before the section, so
    // they are destroyed after it.
    QScrollArea list;
    CompanyOverviewSectionState state;
    state.data = &data;
    state.list = &list;
    // The card has to start closed, otherwise the test would not cover opening it after the data
    // has changed. The check on isOpen() below guards this.
    state.openCards.insert(QStringLiteral("taxes"), false);
    state.availableWidth = 800;
    state.currentYear = 2025;
    state.language = QStringLiteral("en");
    CompanyOverviewSectionHooks hooks;
    hooks.setFilters = [](CompanyOverviewFilters) {};
    hooks.setCardOpen = [](QString, bool) {};
    CompanyExpensesOverviewSection section(state, hooks);

    // The screen's next load lands where the first one was, before the user opens the card.
    data.expenses.assign(1, CompanyOverviewExpense(expenseRow("e2", "Later load", 100)));
    // With the payments gone as well, a paid amount looked up only when the card opens could no
    // longer find the 5000 cents of e1.
    data.paidByExpense.clear();

    // Widgets are found by object name: a prefix followed by the category code for a card, or by
    // the expense uuid for a tile.
    auto* card = section.findChild<CompanyExpenseGroupCard*>(QStringLiteral("groupCard_taxes"));
    ASSERT_NE(card, nullptr);
    ASSERT_FALSE(card->isOpen());
    card->setOpen(true);
    auto* tile = section.findChild<CompanyExpenseTile*>(QStringLiteral("expenseTile_e1"));
    ASSERT_NE(tile, nullptr);
    // A tile for e2 would mean that the card had read the replaced data on opening.
    EXPECT_EQ(section.findChild<CompanyExpenseTile*>(QStringLiteral("expenseTile_e2")), nullptr);
    EXPECT_EQ(tile->findChild<QLabel*>(QStringLiteral("expenseTitle"))->text(), QStringLiteral("Harbour dues"));
    // Both amounts come from the first load: 5000 of 12550 cents are paid, which shows as 50,00
    // and leaves 7550, shown as 75,50.
    EXPECT_TRUE(tile->findChild<QLabel*>(QStringLiteral("expensePaid"))->text().contains(QStringLiteral("50,00")));
    EXPECT_TRUE(tile->findChild<QLabel*>(QStringLiteral("expenseBalance"))->text().contains(QStringLiteral("75,50")));
}
