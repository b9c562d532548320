#pragma once

#include <QPainterPath>
#include <QRectF>

class QPainter;

namespace pelorin {

// The sea-and-sail pictures of the dashboard. Each draws the same picture scaled to the area
// it is given and depends on nothing else, so a widget repaints them only when resized.
namespace dashboard_drawings {

// The app bar's outline: straight top and sides, a double wave along the bottom.
QPainterPath wavyToolbarPath(const QRectF& rect);

void paintNavigationBarWaves(QPainter& painter, const QRectF& rect);
void paintCardWaves(QPainter& painter, const QRectF& rect);
void paintFinanceHeroWaves(QPainter& painter, const QRectF& rect);
void paintFinanceSailboat(QPainter& painter, const QRectF& rect);

} // namespace dashboard_drawings
} // namespace pelorin
