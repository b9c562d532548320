#pragma once

#include "app/companies/company_expense_record.h"

#include <QFrame>
#include <functional>

namespace pelorin {

// What an expense tile offers: opening the expense when tapped, deleting it and, for an expense
// of no company while companies exist, assigning it to one (empty: not offered).
struct CompanyExpenseTileActions {
    std::function<void(CompanyExpenseRecord)> open;
    std::function<void(CompanyExpenseRecord)> remove;
    std::function<void(CompanyExpenseRecord)> assign;
    bool busy = false;
};

// One company expense in the overview: title, date and subcategory, charge, balance and paid.
class CompanyExpenseTile : public QFrame {
    Q_OBJECT
public:
    CompanyExpenseTile(const CompanyExpenseRecord& expense, qint64 paid, const QString& language,
                       const CompanyExpenseTileActions& actions, QWidget* parent = nullptr);
};

} // namespace pelorin
