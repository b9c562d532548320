#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace pelorin {

// The signs of the boat finances page, drawn on the 24-unit grid.
enum class FinanceSign {
    Analytics,
    Receipt,
    Calendar,
    FuelPump,
    Card,
    Hourglass,
    CheckCircle,
    Error,
    Sailing,
    Building,
    Chevron
};

QPixmap financeSignPixmap(FinanceSign sign, int size, const QColor& colour, qreal devicePixelRatio);
QIcon financeSignIcon(FinanceSign sign, int size, const QColor& colour);

} // namespace pelorin
