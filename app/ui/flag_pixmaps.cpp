/*
 * Paints a small flag into a pixmap with vector shapes. flagPixmap sets up the surface and a
 * rounded clip, hands the painter and the logical width and height to one of the painters above
 * it, then draws a thin outline over the result. The painters work on the full rectangle and leave
 * the rounding to the clip.
 */
#include "app/ui/flag_pixmaps.h"

#include <QPainter>
#include <QPainterPath>

namespace pelorin {

namespace {

void paintGreekFlag(QPainter& p, qreal w, qreal h)
{
    const QColor blue = QColor::fromRgba(0xFF0D5EAF);
    const qreal stripe = h / 9;
    p.fillRect(QRectF(0, 0, w, h), Qt::white);
    // Of nine stripes, 0, 2, 4, 6 and 8 are blue, so the first and the last are blue and the white
    // ground shows between.
    for (int i = 0; i < 9; i += 2)
        p.fillRect(QRectF(0, i * stripe, w, stripe), blue);
    // The canton is a square five stripes high; the arms of the cross lie on its middle stripe,
    // two from each side.
    const qreal canton = 5 * stripe;
    p.fillRect(QRectF(0, 0, canton, canton), blue);
    p.fillRect(QRectF(0, 2 * stripe, canton, stripe), Qt::white);
    p.fillRect(QRectF(2 * stripe, 0, stripe, canton), Qt::white);
}

void paintUnionFlag(QPainter& p, qreal w, qreal h)
{
    // Drawn on the flag's own 60 by 30 grid, centred in the 3:2 box.
    p.fillRect(QRectF(0, 0, w, h), QColor::fromRgba(0xFF012169));
    p.save();
    // At a height of 20 the scale is 2/3 and the grid is 40 wide in a box of 30, so 5 is cut off
    // at each side.
    const qreal scale = h / 30.0;
    p.translate((w - 60 * scale) / 2, 0);
    p.scale(scale, scale);
    p.setPen(QPen(Qt::white, 6));
    p.drawLine(QPointF(0, 0), QPointF(60, 30));
    p.drawLine(QPointF(60, 0), QPointF(0, 30));
    p.setPen(QPen(QColor::fromRgba(0xFFC8102E), 2));
    p.drawLine(QPointF(0, 0), QPointF(60, 30));
    p.drawLine(QPointF(60, 0), QPointF(0, 30));
    p.setPen(Qt::NoPen);
    // The upright cross covers the diagonals; its white arms are 10 wide and the red ones 6, which
    // leaves a white rim of 2.
    p.fillRect(QRectF(25, 0, 10, 30), Qt::white);
    p.fillRect(QRectF(0, 10, 60, 10), Qt::white);
    p.fillRect(QRectF(27, 0, 6, 30), QColor::fromRgba(0xFFC8102E));
    p.fillRect(QRectF(0, 12, 60, 6), QColor::fromRgba(0xFFC8102E));
    p.restore();
}

// Bands across (horizontal) or down the flag, with their shares of it.
void paintBandedFlag(QPainter& p, qreal w, qreal h, bool horizontal, std::initializer_list<std::pair<QRgb, int>> bands)
{
    int total = 0;
    for (const auto& band : bands)
        total += band.second;
    qreal at = 0;
    for (const auto& [colour, share] : bands) {
        // Shares of 1, 2 and 1 at a height of 20 give bands of 5, 10 and 5.
        const qreal size = (horizontal ? h : w) * share / total;
        p.fillRect(horizontal ? QRectF(0, at, w, size) : QRectF(at, 0, size, h), QColor::fromRgba(colour));
        at += size;
    }
}

void paintCypriotFlag(QPainter& p, qreal w, qreal h)
{
    p.fillRect(QRectF(0, 0, w, h), Qt::white);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(0xFFD57800));
    QPainterPath island;
    island.moveTo(w * 0.22, h * 0.42);
    island.cubicTo(w * 0.40, h * 0.22, w * 0.62, h * 0.30, w * 0.80, h * 0.22);
    island.cubicTo(w * 0.70, h * 0.36, w * 0.66, h * 0.52, w * 0.50, h * 0.56);
    island.cubicTo(w * 0.38, h * 0.58, w * 0.28, h * 0.52, w * 0.22, h * 0.42);
    p.drawPath(island);
    p.setPen(QPen(QColor::fromRgba(0xFF4E5B31), h * 0.05, Qt::SolidLine, Qt::RoundCap));
    // Without this the open curves would be filled with the island's colour.
    p.setBrush(Qt::NoBrush);
    QPainterPath branches;
    branches.moveTo(w * 0.30, h * 0.68);
    branches.quadTo(w * 0.42, h * 0.80, w * 0.49, h * 0.76);
    branches.moveTo(w * 0.70, h * 0.68);
    branches.quadTo(w * 0.58, h * 0.80, w * 0.51, h * 0.76);
    p.drawPath(branches);
}

} // namespace

QPixmap flagPixmap(FlagCountry country, int height, qreal devicePixelRatio)
{
    const qreal h = height, w = height * 1.5;
    // Device pixels: a height of 20 at a ratio of 2 gives 60 by 40, while painting goes on in 30
    // by 20.
    QPixmap pixmap(QSizeF(w * devicePixelRatio, h * devicePixelRatio).toSize());
    pixmap.setDevicePixelRatio(devicePixelRatio);
    // A new pixmap's content is undefined, and the corners outside the clip are not painted by the
    // flag.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(0, 0, w, h), 2.5, 2.5);
    p.setClipPath(shape);
    switch (country) {
    case FlagCountry::Greece:
        paintGreekFlag(p, w, h);
        break;
    case FlagCountry::UnitedKingdom:
        paintUnionFlag(p, w, h);
        break;
    case FlagCountry::Cyprus:
        paintCypriotFlag(p, w, h);
        break;
    case FlagCountry::Germany:
        paintBandedFlag(p, w, h, true, {{0xFF000000, 1}, {0xFFDD0000, 1}, {0xFFFFCE00, 1}});
        break;
    case FlagCountry::Italy:
        paintBandedFlag(p, w, h, false, {{0xFF009246, 1}, {0xFFFFFFFF, 1}, {0xFFCE2B37, 1}});
        break;
    case FlagCountry::France:
        paintBandedFlag(p, w, h, false, {{0xFF002395, 1}, {0xFFFFFFFF, 1}, {0xFFED2939, 1}});
        break;
    case FlagCountry::Spain:
        paintBandedFlag(p, w, h, true, {{0xFFAA151B, 1}, {0xFFF1BF00, 2}, {0xFFAA151B, 1}});
        break;
    case FlagCountry::Netherlands:
        paintBandedFlag(p, w, h, true, {{0xFFAE1C28, 1}, {0xFFFFFFFF, 1}, {0xFF21468B, 1}});
        break;
    case FlagCountry::Bulgaria:
        paintBandedFlag(p, w, h, true, {{0xFFFFFFFF, 1}, {0xFF00966E, 1}, {0xFFD62612, 1}});
        break;
    }
    // The outline straddles the clip's edge and would lose its outer half at the corners.
    p.setClipping(false);
    p.setPen(QPen(QColor(0, 0, 0, 40), 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
    return pixmap;
}

} // namespace pelorin
