#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace pelorin {

// The signs of the report screens, drawn on the shared 24 by 24 grid.
enum class ReportSign { Chart, Exclamation, Warning, Clock, CrossedCart, CrossedCircle, Envelope, Euro, CheckCircle };

QPixmap reportSignPixmap(ReportSign sign, int size, const QColor& colour, qreal devicePixelRatio);
QIcon reportSignIcon(ReportSign sign, int size, const QColor& colour);

} // namespace pelorin
