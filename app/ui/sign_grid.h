#pragma once

#include <QIcon>
#include <QPainterPath>
#include <QPixmap>
#include <functional>
#include <initializer_list>

class QPainter;

namespace pelorin {

// Every drawn sign, in ui or in a feature, is laid out on a 24 by 24 grid. The painter handed
// to draw is antialiased and scaled so that the grid fills size logical pixels of a clear
// pixmap; the icon holds the sign at device pixel ratios 1 and 2.
using GridSignDrawing = std::function<void(QPainter&)>;
QPixmap gridSignPixmap(int size, qreal devicePixelRatio, const GridSignDrawing& draw);
QIcon gridSignIcon(int size, const GridSignDrawing& draw);

// Paths on the grid.

// A path through the points in turn: open, or closed back to the first point.
QPainterPath polylinePath(std::initializer_list<QPointF> points);
QPainterPath polygonPath(std::initializer_list<QPointF> points);

// The telephone handset: filled for the phone sign, stroked for the interest's phone mark.
QPainterPath handsetPath();

} // namespace pelorin
