/*
 * Turns a stored expense into the texts of the editor and the edited texts back into a row. The
 * form keeps the row it was started from, so that toRow can carry over its identity.
 * BoatExpenseRules::canSave has to hold before toRow, which writes an unreadable amount as 0.
 */
#include "app/finance/boat_expense_form.h"

#include "app/core/money.h"
#include "app/finance/boat_expense_choices.h"
#include "app/finance/boat_expense_rules.h"

namespace pelorin {

namespace {

QString expenseFormText(const Row& row, const char* column)
{
    const SqlValue value = row.value(QLatin1String(column));
    return value.isNull() ? QString() : value.toText();
}

} // namespace

BoatExpenseForm BoatExpenseForm::start(const std::optional<Row>& row, const QDate& today)
{
    BoatExpenseForm form;
    form.row = row;
    form.expenseDate = today.toString(QStringLiteral("yyyy-MM-dd"));
    if (row) {
        // A null date leaves today's date in place; any other stored text is shown as it is.
        if (!row->value(QStringLiteral("expense_date")).isNull())
            form.expenseDate = expenseFormText(*row, "expense_date");
        form.title = expenseFormText(*row, "title");
        form.category = expenseFormText(*row, "category");
        form.notes = expenseFormText(*row, "notes");
        form.receiptType = expenseFormText(*row, "receipt_type");
        // The column may hold any storage class: a real 1250.0 becomes "12.50", and null leaves
        // the field empty.
        const SqlValue cents = row->value(QStringLiteral("amount_cents"));
        if (cents.isInteger())
            form.amount = Money::fromCents(cents.toInt()).plainText();
        else if (cents.isReal())
            form.amount = QString::number(cents.toReal() / 100, 'f', 2);
        else if (!cents.isNull())
            form.amount = cents.toText(); // as stored, for the user to mend
    }
    // Only the choice is made from the trimmed text; the category keeps its spaces until toRow. A
    // stored "Fuel" selects the custom choice.
    const QString category = form.category.trimmed();
    form.categoryChoice = category.isEmpty()                ? QString()
        : BoatExpenseChoices::isCatalogueCategory(category) ? category
                                                            : BoatExpenseChoices::kCustomCategory;
    return form;
}

void BoatExpenseForm::chooseCategory(const QString& choice)
{
    categoryChoice = choice;
    // An empty choice empties the category too, which canSave then refuses.
    category = choice == BoatExpenseChoices::kCustomCategory ? QString() : choice;
}

Row BoatExpenseForm::toRow(qint64 boatId, const QString& newUuid) const
{
    // For an edited expense both arguments are ignored, so saving cannot move it to another boat
    // or give it a new uuid.
    return Row{{QStringLiteral("uuid"), row ? row->value(QStringLiteral("uuid")) : SqlValue(newUuid)},
               {QStringLiteral("boat_id"), row ? row->value(QStringLiteral("boat_id")) : SqlValue(boatId)},
               {QStringLiteral("receipt_type"), receiptType},
               {QStringLiteral("expense_date"), expenseDate.trimmed()},
               {QStringLiteral("title"), title.trimmed()},
               {QStringLiteral("category"), category.trimmed()},
               {QStringLiteral("amount_cents"), BoatExpenseRules::amountCents(amount).value_or(0)},
               {QStringLiteral("notes"), notes.trimmed()}};
}

} // namespace pelorin
