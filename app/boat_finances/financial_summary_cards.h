#pragma once

#include <QColor>
#include <QString>

class QWidget;

namespace pelorin {

struct FinancialBoatSummary;

// One figure card of the overview: the label above the amount, which shrinks to fit its card.
// Children: objectName + "Amount" (the amount).
QWidget* summaryMetricCard(const QString& objectName, const QString& label, const QString& amount, const QColor& colour,
                           QWidget* parent);

// One boat's card: its name in bold and its revenue, costs with fees, and result.
// Children: objectName + "Revenue", "Costs", "Result" (the amounts).
QWidget* summaryBoatCard(const QString& objectName, const FinancialBoatSummary& boat, const QString& language,
                         QWidget* parent);

// A small rounded count beside a heading.
QWidget* summaryCountChip(const QString& objectName, int count, QWidget* parent);

} // namespace pelorin
