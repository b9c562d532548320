/*
 * Reads a stored expense row into a CompanyExpenseRecord, column by column; two helpers decide how
 * a missing text reads, as an empty string for plain fields and as no value for codes.
 */
#include "app/companies/company_expense_record.h"

namespace pelorin {

namespace {

QString companyExpenseRecordText(const Row& row, const char* column)
{
    const SqlValue value = row.value(QLatin1String(column));
    return value.isNull() ? QString() : value.toText();
}

// NULL and an empty text both give nullopt, so a code that is set is never an empty string and
// has_value() is the only test needed.
std::optional<QString> companyExpenseRecordCode(const Row& row, const char* column)
{
    const QString text = companyExpenseRecordText(row, column);
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

} // namespace

CompanyExpenseRecord CompanyExpenseRecord::fromRow(const Row& row)
{
    CompanyExpenseRecord expense;
    expense.uuid = companyExpenseRecordText(row, "uuid");
    expense.categoryCode = companyExpenseRecordCode(row, "category_code");
    expense.subcategoryCode = companyExpenseRecordCode(row, "subcategory_code");
    expense.boatUuid = companyExpenseRecordCode(row, "boat_uuid");
    expense.title = companyExpenseRecordText(row, "title");
    expense.description = companyExpenseRecordText(row, "description");
    expense.amountCents = row.value(QStringLiteral("amount_cents")).toInt();
    expense.expenseDate = companyExpenseRecordText(row, "expense_date");
    expense.recurrence = companyExpenseRecordText(row, "recurrence");
    expense.notes = companyExpenseRecordText(row, "notes");
    return expense;
}

} // namespace pelorin
