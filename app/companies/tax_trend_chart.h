#pragma once

#include "app/companies/tax_trend_painter.h"

#include <QWidget>

namespace pelorin {

// The tax report's monthly trend at full width and 160 pixels high.
class TaxTrendChart : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 160;

    explicit TaxTrendChart(QWidget* parent = nullptr);
    // Repaints only when the lists differ from the ones drawn.
    void setMonths(const TaxTrendPainter::Months& revenue, const TaxTrendPainter::Months& expenses);
    const TaxTrendPainter& painter() const { return m_painter; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TaxTrendPainter m_painter;
};

} // namespace pelorin
