#include "app/companies/company_expense_form.h"

#include "app/companies/company_amounts.h"
#include "app/companies/company_expense_category_info.h"
#include "app/companies/company_money.h"
#include "app/core/texts.h"

namespace pelorin {

namespace {

QString expenseFormText(const Row& row, const char* column)
{
    const SqlValue value = row.value(QLatin1String(column));
    return value.isNull() ? QString() : value.toText();
}

std::optional<QString> expenseFormOptional(const Row& row, const char* column)
{
    const QString text = expenseFormText(row, column);
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

} // namespace

CompanyExpenseForm CompanyExpenseForm::start(const std::optional<Row>& expense, const QDate& today)
{
    CompanyExpenseForm form;
    form.expenseDate = today;
    if (!expense)
        return form;
    form.categoryCode = expenseFormOptional(*expense, "category_code");
    form.subcategoryCode = expenseFormOptional(*expense, "subcategory_code");
    form.boatUuid = expenseFormOptional(*expense, "boat_uuid");
    form.title = expenseFormText(*expense, "title");
    form.description = expenseFormText(*expense, "description");
    form.amountText = companyAmountText(expense->value(QStringLiteral("amount_cents")).toInt());
    const QDate stored = QDate::fromString(expenseFormText(*expense, "expense_date").left(10), Qt::ISODate);
    if (stored.isValid())
        form.expenseDate = stored;
    const QString recurrence = expenseFormText(*expense, "recurrence");
    if (!recurrence.isEmpty())
        form.recurrence = recurrence;
    form.notes = expenseFormText(*expense, "notes");
    return form;
}

void CompanyExpenseForm::chooseCategory(const QString& code)
{
    categoryCode = code;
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
        errors.amount = pickText(language, "Βάλε θετικό ποσό με έως 2 δεκαδικά", "Enter a positive amount with up to 2 decimals");
    return errors;
}

CompanyExpenseFields CompanyExpenseForm::fields() const
{
    CompanyExpenseFields fields;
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
        if (!(category.active && CompanyExpenseCategoryInfo::isGroupCode(code)) && code != editedCode)
            continue;
        QString fallback = pickText(language, category.nameEl, category.nameEn);
        if (fallback.isEmpty())
            fallback = code;
        offered.append({code, CompanyExpenseCategoryInfo::label(code, language, fallback)});
    }
    return offered;
}

} // namespace pelorin
