/*
 * Holds the rules of the expense form apart from its widgets. start() fills the form from a stored
 * expense or with defaults, the screen then changes its fields, validate() returns a message for
 * each bad field, and fields() turns the result into what a save writes. The amount stays as typed
 * text until then, and validate() and fields() parse it with the same function, so they agree on
 * what counts as an amount.
 */
#include "app/companies/company_expense_form.h"

#include "app/companies/company_amounts.h"
#include "app/companies/company_expense_category_info.h"
#include "app/companies/company_money.h"
#include "app/core/texts.h"

namespace pelorin {

CompanyExpenseForm CompanyExpenseForm::start(const std::optional<CompanyExpenseRecord>& expense, const QDate& today)
{
    CompanyExpenseForm form;
    form.expenseDate = today;
    if (!expense)
        return form;
    form.categoryCode = expense->categoryCode;
    form.subcategoryCode = expense->subcategoryCode;
    form.boatUuid = expense->boatUuid;
    form.title = expense->title;
    form.description = expense->description;
    form.amountText = companyAmountText(expense->amountCents);
    // Only the first ten characters are read, so "2024-03-05T10:30" gives 5 March 2024. Text that
    // is no date leaves today's date in place.
    const QDate stored = QDate::fromString(expense->expenseDate.left(10), Qt::ISODate);
    if (stored.isValid())
        form.expenseDate = stored;
    if (!expense->recurrence.isEmpty())
        form.recurrence = expense->recurrence;
    form.notes = expense->notes;
    return form;
}

void CompanyExpenseForm::chooseCategory(const QString& code)
{
    categoryCode = code;
    // Subcategories are looked up by category, so the old code would not belong to the new one.
    subcategoryCode.reset();
}

CompanyExpenseFormErrors CompanyExpenseForm::validate(const QString& language) const
{
    CompanyExpenseFormErrors errors;
    if (!categoryCode)
        errors.category = pickText(language, "Επίλεξε κατηγορία", "Select a category");
    if (title.trimmed().isEmpty())
        errors.title = pickText(language, "Συμπλήρωσε τίτλο", "Enter a title");
    if (!CompanyAmounts::parseAmountCents(amountText))
        errors.amount = pickText(language, "Βάλε θετικό ποσό με έως 2 δεκαδικά",
                                 "Enter a positive amount with up to 2 decimals");
    return errors;
}

CompanyExpenseFields CompanyExpenseForm::fields() const
{
    CompanyExpenseFields fields;
    // Zero appears only for text that validate() rejects.
    fields.amountCents = CompanyAmounts::parseAmountCents(amountText).value_or(0);
    fields.boatUuid = boatUuid;
    fields.categoryCode = categoryCode.value_or(QString());
    fields.description = description;
    fields.expenseDate = companyDate(expenseDate);
    fields.notes = notes;
    fields.recurrence = recurrence;
    fields.subcategoryCode = subcategoryCode;
    fields.title = title;
    return fields;
}

QList<CompanyCategoryChoice> companyOfferedCategories(const std::vector<CompanyCategory>& categories,
                                                      const std::optional<QString>& editedCode, const QString& language)
{
    QList<CompanyCategoryChoice> offered;
    for (const CompanyCategory& category : categories) {
        const QString& code = category.code;
        // Without an edited code the second test matches no category, leaving just the active
        // group ones.
        if (!(category.active && CompanyExpenseCategoryInfo::isGroupCode(code)) && code != editedCode)
            continue;
        // The label falls back to the stored name, and to the code when that name is empty.
        QString fallback = pickText(language, category.nameEl, category.nameEn);
        if (fallback.isEmpty())
            fallback = code;
        offered.append({code, CompanyExpenseCategoryInfo::label(code, language, fallback)});
    }
    return offered;
}

} // namespace pelorin
