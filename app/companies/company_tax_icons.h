/*
 * Names the signs used by the tax report and offers each as a pixmap or an icon in a chosen size
 * and colour.
 */
#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace pelorin {

enum class TaxSign {
    TrendUp,
    TrendDown,
    Calculator,
    Save,
    OpenInNew,
    Refresh,
    ChevronLeft,
    ChevronRight,
    ExpandMore,
    ExpandLess
};

QPixmap taxSignPixmap(TaxSign sign, int size, const QColor& colour, qreal devicePixelRatio);
QIcon taxSignIcon(TaxSign sign, int size, const QColor& colour);

} // namespace pelorin
