/*
 * Paints the icon in layers inside a rounded clip path: the gradient, then a translucent wave,
 * then the white boat.
 */
#include "app/ui/app_icon.h"

#include "app/ui/nautical_icons.h"
#include "app/ui/nautical_waves.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace pelorin {

QPixmap appIconPixmap(int size, qreal cornerRadius, qreal devicePixelRatio)
{
    // At ratio 2 a size of 48 makes a pixmap of 96 by 96 pixels, while the painter still works in
    // 48 by 48 units.
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);

    QPainterPath shape;
    shape.addRoundedRect(QRectF(0, 0, size, size), cornerRadius, cornerRadius);
    p.setClipPath(shape);
    QLinearGradient sea(0, 0, size, size);
    sea.setColorAt(0.0, QColor::fromRgba(0xFF071D3B));
    sea.setColorAt(0.55, QColor::fromRgba(0xFF075B78));
    sea.setColorAt(1.0, QColor::fromRgba(0xFF078E9C));
    p.fillRect(QRectF(0, 0, size, size), sea);
    p.fillPath(oceanWave(size, size, 0.8, size * 0.06), QColor::fromRgba(0x6046BDD2));

    // At size 100 the boat is 62 wide and starts 19 from the left and 12 from the top.
    const int boat = qRound(size * 0.62);
    p.drawPixmap(QPointF((size - boat) / 2.0, size * 0.12),
                 nauticalPixmap(NauticalIcon::Sailing, boat, Qt::white, devicePixelRatio));
    return pixmap;
}

} // namespace pelorin
