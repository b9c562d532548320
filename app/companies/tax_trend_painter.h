#pragma once

#include <QColor>
#include <QSizeF>
#include <array>

class QPainter;

namespace pelorin {

// Colours that carry meaning in the tax report, the same in light and dark.
struct CompanyTaxColours {
    static QColor revenue() { return QColor(0xFF087F84); } // and results of zero or more
    static QColor expenses() { return QColor(0xFFD97706); }
    static QColor negative() { return QColor(0xFFD34B51); } // and the rates warning
    static QColor grid() { return QColor(0xFF8DD1D7); }
};

// Draws a year's revenue and expenses month by month as two lines over five grid lines. The
// value axis always includes 0, so a month in loss lowers the floor below it.
class TaxTrendPainter {
public:
    using Months = std::array<qint64, 12>;

    TaxTrendPainter(const Months& revenue, const Months& expenses);

    void paint(QPainter& painter, const QSizeF& size) const;
    // The y of a value within a drawing area of that height.
    double yOf(qint64 value, double height) const;
    // Whether this painter was made with these lists (the chart redraws only for new ones).
    bool drawsSame(const Months& revenue, const Months& expenses) const;

    qint64 low() const { return m_low; }
    qint64 high() const { return m_high; }

    static constexpr double kInset = 4;

private:
    Months m_revenue;
    Months m_expenses;
    qint64 m_low = 0;
    qint64 m_high = 1;
};

} // namespace pelorin
