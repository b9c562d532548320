/*
 * Draws the translucent waves of a tile by filling one closed path for each table entry, in table
 * order. The shapes are worked out from the size given at each call, so nothing is kept between
 * paints.
 */
#include "app/community/community_tile_wave_painter.h"

#include <QPainter>

namespace pelorin {

const std::array<CommunityTileWave, 3>& CommunityTileWavePainter::waves()
{
    static const std::array<CommunityTileWave, 3> table = {{
        {0.76, 12, QColor(0x5B, 0xC5, 0xD5, 52)},
        {0.86, 9, QColor(0x49, 0xB6, 0xC9, 40)},
        {0.95, 6, QColor(0x52, 0xD8, 0xDE, 36)},
    }};
    return table;
}

QPainterPath CommunityTileWavePainter::path(const CommunityTileWave& wave, QSizeF size)
{
    const qreal w = size.width();
    const qreal h = size.height();
    // Heights run downwards: the first wave on a 100 by 100 tile has its baseline at 76 and ends
    // at the right edge at 76 - 0.4 * 12 = 71.2.
    const qreal y = wave.baseline * h;
    const qreal a = wave.amplitude;
    QPainterPath shape(QPointF(0, y));
    shape.cubicTo(QPointF(0.24 * w, y - a), QPointF(0.40 * w, y + a), QPointF(0.62 * w, y));
    shape.cubicTo(QPointF(0.79 * w, y + a), QPointF(0.91 * w, y - a), QPointF(w, y - 0.4 * a));
    shape.lineTo(w, h);
    shape.lineTo(0, h);
    shape.closeSubpath();
    return shape;
}

void CommunityTileWavePainter::paint(QPainter& painter, QSizeF size) const
{
    for (const CommunityTileWave& wave : waves())
        painter.fillPath(path(wave, size), wave.colour);
}

} // namespace pelorin
