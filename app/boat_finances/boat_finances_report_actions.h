#pragma once

#include <QString>

class QPushButton;
class QWidget;

namespace pelorin {

class BoatFinancesScreen;
struct FinancePageContext;

// The buttons of the boat finances page that send a section's report or lead to the boat's
// set-up; each calls its action on the page.

// "Export / Email", right-aligned, for the section key ("overview", "charters", "expenses").
QWidget* financeReportButton(const FinancePageContext& context, const QString& section, QWidget* parent);
// "Set annual target"; null without the right to change the boat's configuration.
QPushButton* annualTargetButton(const FinancePageContext& context, QWidget* parent);
// "Enter date now" for the initial e-Registry date; null without that right.
QPushButton* registryDateButton(const FinancePageContext& context, QWidget* parent);
// "Link a boat to this company", on the page of a company without boats.
QPushButton* linkBoatButton(BoatFinancesScreen* screen, const QString& language, QWidget* parent);

} // namespace pelorin
