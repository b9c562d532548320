#pragma once

#include "app/companies/company_expense_overview.h"
#include "app/companies/company_expense_tile.h"

#include <QHash>
#include <QWidget>
#include <functional>

class QScrollArea;

namespace pelorin {

// What the overview section draws from: the loaded data, the stored filters, the cards the
// user opened or closed (by code, "vehicle_expenses" for the vehicle card) and the width the
// section gets.
struct CompanyOverviewSectionState {
    const CompanyOverviewData* data = nullptr;
    // The page's scrolling list (required), where an open card's tiles are built as they come
    // into view.
    QScrollArea* list = nullptr;
    CompanyOverviewFilters filters;
    QHash<QString, bool> openCards;
    int availableWidth = 0;
    int currentYear = 0;
    QString language;
};

// What the section hands back to its screen.
struct CompanyOverviewSectionHooks {
    std::function<void(CompanyOverviewFilters)> setFilters;
    std::function<void(QString, bool)> setCardOpen;
    CompanyExpenseTileActions tiles;
};

// The middle of the company expenses screen: filters, totals, vehicle costs and the expenses by
// group. Built afresh from the state on every redraw; filter changes never read the database.
class CompanyExpensesOverviewSection : public QWidget {
    Q_OBJECT
public:
    CompanyExpensesOverviewSection(const CompanyOverviewSectionState& state, CompanyOverviewSectionHooks hooks,
                                   QWidget* parent = nullptr);

private:
    QWidget* filterCard(const CompanyOverview& view);
    QWidget* totalsCard(const CompanyOverview& view);
    QWidget* vehicleCard(const CompanyOverview& view);
    QWidget* groupCard(const CompanyOverview& view, const QString& code);
    QWidget* unknownTile(const CompanyExpenseRecord& expense);
    QString text(const char* greek, const char* english) const;

    CompanyOverviewSectionState m_state;
    CompanyOverviewSectionHooks m_hooks;
};

} // namespace pelorin
