#pragma once

#include "app/companies/company_category_store.h"
#include "app/companies/company_ledger_fields.h"
#include "app/companies/company_expense_record.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace pelorin {

// One category the expense form offers.
struct CompanyCategoryChoice {
    QString code;
    QString label;
};

// The field messages of a form that cannot be saved; an empty text is a valid field.
struct CompanyExpenseFormErrors {
    QString category;
    QString title;
    QString amount;
    bool any() const { return !category.isEmpty() || !title.isEmpty() || !amount.isEmpty(); }
};

// What the company expense form holds while it is open.
struct CompanyExpenseForm {
    std::optional<QString> categoryCode;
    std::optional<QString> subcategoryCode;
    // Changes only when the user picks a boat entry, so a boat missing from the list stays.
    std::optional<QString> boatUuid;
    QString title;
    QString description;
    QString amountText;
    QDate expenseDate;
    QString recurrence = QStringLiteral("none");
    QString notes;

    // A new expense dated today, or the stored expense as its fields read.
    static CompanyExpenseForm start(const std::optional<CompanyExpenseRecord>& expense, const QDate& today);

    // A new category drops the subcategory.
    void chooseCategory(const QString& code);

    // The field messages in the language given.
    CompanyExpenseFormErrors validate(const QString& language) const;
    // What a save writes; only for a form that validate() passes.
    CompanyExpenseFields fields() const;
};

// The categories a form offers, in the order of the rows: the active group categories, and in
// edit mode also the expense's own category whatever its kind or state.
QList<CompanyCategoryChoice> companyOfferedCategories(const std::vector<CompanyCategory>& categories,
                                                      const std::optional<QString>& editedCode,
                                                      const QString& language);

} // namespace pelorin
