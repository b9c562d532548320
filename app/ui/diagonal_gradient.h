#pragma once

#include <QGradientStops>
#include <QRect>
#include <QRegion>

class QPainter;

namespace pelorin {

// Fills `rect` with a gradient of opaque `stops` from its top left to its bottom right corner,
// inside `region`, pixel for pixel as QPainter::fillRect draws that gradient. On a plain image
// at whole pixels (the window's backing store, a grab) it writes the rows itself: Qt's own
// fill costs about thirteen instructions a pixel, over a whole window, and hands the rows to
// a thread of its own. Anywhere else Qt fills it. True when it wrote the rows itself.
bool fillDiagonalGradient(QPainter& painter, const QRect& rect, const QGradientStops& stops, const QRegion& region);

} // namespace pelorin
