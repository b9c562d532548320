/*
 * Rasterises signs drawn by a callback and builds vector paths for such callbacks to draw.
 */
#include "app/ui/sign_grid.h"

#include <QPainter>

namespace pelorin {

QPixmap gridSignPixmap(int size, qreal devicePixelRatio, const GridSignDrawing& draw)
{
    // Allocated in device pixels: size 20 at ratio 2 makes 40 by 40, which counts as 20 logical
    // pixels once the ratio is set. That must happen before the painter opens.
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    // A new pixmap's contents are undefined until filled.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 24.0, size / 24.0);
    draw(p);
    return pixmap;
}

QIcon gridSignIcon(int size, const GridSignDrawing& draw)
{
    QIcon out;
    for (qreal ratio : {1.0, 2.0})
        out.addPixmap(gridSignPixmap(size, ratio, draw));
    return out;
}

QPainterPath polylinePath(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    for (const QPointF& point : points) {
        // Without the initial moveTo, the path would start with a line from (0, 0). An empty list
        // gives an empty path.
        if (path.elementCount() == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    return path;
}

QPainterPath polygonPath(std::initializer_list<QPointF> points)
{
    QPainterPath path = polylinePath(points);
    path.closeSubpath();
    return path;
}

QPainterPath handsetPath()
{
    QPainterPath handset;
    handset.moveTo(6.5, 3.5);
    handset.lineTo(9.5, 3.5);
    handset.lineTo(10.5, 8);
    handset.lineTo(8.5, 10);
    handset.cubicTo(9.5, 12, 12, 14.5, 14, 15.5);
    handset.lineTo(16, 13.5);
    handset.lineTo(20.5, 14.5);
    handset.lineTo(20.5, 17.5);
    handset.cubicTo(20.5, 19.5, 19, 20.5, 17.5, 20.5);
    handset.cubicTo(10, 20, 4, 14, 3.5, 6.5);
    handset.cubicTo(3.5, 5, 4.5, 3.5, 6.5, 3.5);
    return handset;
}

} // namespace pelorin
