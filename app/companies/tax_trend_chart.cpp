/*
 * Widget that keeps a TaxTrendPainter for its current lists and lets it draw the whole widget
 * area; new lists replace the painter and schedule a repaint.
 */
#include "app/companies/tax_trend_chart.h"

#include <QPainter>

namespace pelorin {

// Until setMonths runs, both lists are twelve zeros, drawn as flat lines on the bottom grid line.
TaxTrendChart::TaxTrendChart(QWidget* parent) : QWidget(parent), m_painter({}, {})
{
    setObjectName(QStringLiteral("taxTrendChart"));
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TaxTrendChart::setMonths(const TaxTrendPainter::Months& revenue, const TaxTrendPainter::Months& expenses)
{
    if (m_painter.drawsSame(revenue, expenses))
        return;
    m_painter = TaxTrendPainter(revenue, expenses);
    update();
}

void TaxTrendChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_painter.paint(painter, QSizeF(size()));
}

} // namespace pelorin
