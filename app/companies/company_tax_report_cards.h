#pragma once

#include "app/companies/company_tax_figures.h"
#include "app/core/money.h"

#include <QColor>
#include <QString>
#include <optional>

class QFrame;
class QVBoxLayout;
class QWidget;

namespace pelorin {

// What the summary and the analysis cards of the tax report show.
struct CompanyTaxView {
    CompanyTaxFigures figures; // the last published lists and categories
    qint64 revenueTotal = 0; // cents; 0 while a load runs or after a failed one
    qint64 expenseTotal = 0;
    int taxYear = 0;
    bool samePeriod = false; // the switch on in the current year
    QString language;
};

// A card frame with its column.
QFrame* taxCardFrame(const QString& objectName, QWidget* parent);
QVBoxLayout* taxCardColumn(QFrame* card);
// The label on the left and the amount on the right ("—" for none); a prominent row is larger and
// bolder and its amount teal from 0 up, red below.
QWidget* taxAmountRow(const QString& objectName, const QString& label, std::optional<Money> amount, bool prominent,
                      QWidget* parent);
// The same for an estimate in euros, unrounded: to the cent, halves away from zero.
QWidget* taxAmountRow(const QString& objectName, const QString& label, double euros, bool prominent, QWidget* parent);
// A thin bar filled to the fraction (held within 0 and 1).
QWidget* taxFillBar(double fraction, const QColor& colour, QWidget* parent);
// A title with a subtitle that shows or hides the content below it; starts collapsed.
QWidget* taxExpandable(const QString& objectName, const QString& title, const QString& subtitle, QWidget* content,
                       QWidget* parent);
// Revenue, expenses and the result before tax with its trend and the accountant note.
QWidget* taxSummaryCard(const CompanyTaxView& view, QWidget* parent);
// Monthly trends, year comparison, revenue and expense breakdowns.
void addTaxAnalysisCards(QVBoxLayout* column, const CompanyTaxView& view, QWidget* parent);

} // namespace pelorin
