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
    for (int i = 0; i < 9; i += 2)
        p.fillRect(QRectF(0, i * stripe, w, stripe), blue);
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
    p.fillRect(QRectF(25, 0, 10, 30), Qt::white);
    p.fillRect(QRectF(0, 10, 60, 10), Qt::white);
    p.fillRect(QRectF(27, 0, 6, 30), QColor::fromRgba(0xFFC8102E));
    p.fillRect(QRectF(0, 12, 60, 6), QColor::fromRgba(0xFFC8102E));
    p.restore();
}

} // namespace

QPixmap flagPixmap(FlagCountry country, int height, qreal devicePixelRatio)
{
    const qreal h = height, w = height * 1.5;
    QPixmap pixmap(QSizeF(w * devicePixelRatio, h * devicePixelRatio).toSize());
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(0, 0, w, h), 2.5, 2.5);
    p.setClipPath(shape);
    if (country == FlagCountry::Greece)
        paintGreekFlag(p, w, h);
    else
        paintUnionFlag(p, w, h);
    p.setClipping(false);
    p.setPen(QPen(QColor(0, 0, 0, 40), 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
    return pixmap;
}

} // namespace pelorin
