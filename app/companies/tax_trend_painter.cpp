/*
 * Draws two twelve-month series on one shared value axis. The constructor copies both lists and
 * fixes the axis range from them; paint then places the points through yOf, so both lines share
 * one scale.
 */
#include "app/companies/tax_trend_painter.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace pelorin {

TaxTrendPainter::TaxTrendPainter(const Months& revenue, const Months& expenses)
    : m_revenue(revenue), m_expenses(expenses)
{
    // Both bounds start at 0, which keeps 0 on the axis: months from -100 to 500 give -100 to 500,
    // while months that are all losses down to -300 give -300 to 0.
    qint64 largest = 0;
    for (const Months* months : {&m_revenue, &m_expenses}) {
        for (qint64 value : *months) {
            m_low = std::min(m_low, value);
            largest = std::max(largest, value);
        }
    }
    // A flat year still gets an axis one cent tall.
    m_high = std::max(m_low + 1, largest);
}

// The constructor keeps m_high above m_low, so the divisor is never zero. At height 160 with an
// axis of 0 to 1000, the value 250 lands at 4 + 152 * 0.75 = 118.
double TaxTrendPainter::yOf(qint64 value, double height) const
{
    // In doubles: the span of two extreme months may leave the integer range.
    return kInset + (height - 2 * kInset) * (double(m_high) - double(value)) / (double(m_high) - double(m_low));
}

bool TaxTrendPainter::drawsSame(const Months& revenue, const Months& expenses) const
{
    return revenue == m_revenue && expenses == m_expenses;
}

void TaxTrendPainter::paint(QPainter& painter, const QSizeF& size) const
{
    const double width = size.width();
    const double height = size.height();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(CompanyTaxColours::grid(), 0.7));
    for (int i = 0; i <= 4; ++i) {
        const double y = kInset + (height - 2 * kInset) * i / 4.0;
        painter.drawLine(QPointF(0, y), QPointF(width, y));
    }
    const auto line = [&](const Months& months, const QColor& colour) {
        QPainterPath path;
        for (int i = 0; i < 12; ++i) {
            // Points sit in the middle of twelve equal columns: a width of 240 puts them at x =
            // 10, 30 and so on up to 230.
            const QPointF point(width * (i + 0.5) / 12.0, yOf(months[size_t(i)], height));
            if (i == 0)
                path.moveTo(point);
            else
                path.lineTo(point);
        }
        painter.setPen(QPen(colour, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(path);
    };
    line(m_revenue, CompanyTaxColours::revenue());
    line(m_expenses, CompanyTaxColours::expenses());
    painter.restore();
}

} // namespace pelorin
