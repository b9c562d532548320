#include "app/ui/nautical_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace pelorin {

namespace {

// Each sign is drawn on a 24 by 24 grid and scaled to the asked size.
void drawNauticalSign(QPainter& p, NauticalIcon icon, const QColor& color)
{
    QPen line(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    switch (icon) {
    case NauticalIcon::Sailing: {
        QPainterPath hull;
        hull.moveTo(2.5, 16.5);
        hull.lineTo(21.5, 16.5);
        hull.lineTo(18, 21);
        hull.lineTo(6, 21);
        hull.closeSubpath();
        QPainterPath main;
        main.moveTo(11, 2.5);
        main.lineTo(11, 14.5);
        main.lineTo(3.5, 14.5);
        main.closeSubpath();
        QPainterPath jib;
        jib.moveTo(13, 5);
        jib.lineTo(13, 14.5);
        jib.lineTo(19.5, 14.5);
        jib.closeSubpath();
        p.fillPath(hull, color);
        p.fillPath(main, color);
        p.fillPath(jib, color);
        break;
    }
    case NauticalIcon::LightMode: {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QPointF(12, 12), 4.5, 4.5);
        p.setPen(line);
        for (int i = 0; i < 8; ++i) {
            const qreal angle = qDegreesToRadians(45.0 * i);
            const QPointF dir(qCos(angle), qSin(angle));
            p.drawLine(QPointF(12, 12) + dir * 7.5, QPointF(12, 12) + dir * 10);
        }
        break;
    }
    case NauticalIcon::DarkMode: {
        QPainterPath moon;
        moon.addEllipse(QPointF(12, 12), 9, 9);
        QPainterPath bite;
        bite.addEllipse(QPointF(17, 7.5), 7.5, 7.5);
        p.fillPath(moon.subtracted(bite), color);
        break;
    }
    case NauticalIcon::AutoBrightness: {
        // A ring with its left half filled: light and dark side by side.
        p.setPen(line);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(12, 12), 9, 9);
        QPainterPath half;
        half.moveTo(12, 3);
        half.arcTo(QRectF(3, 3, 18, 18), 90, 180);
        half.closeSubpath();
        p.fillPath(half, color);
        break;
    }
    case NauticalIcon::OpenInNew: {
        p.setPen(line);
        QPainterPath box;
        box.moveTo(11, 4.5);
        box.lineTo(4.5, 4.5);
        box.lineTo(4.5, 19.5);
        box.lineTo(19.5, 19.5);
        box.lineTo(19.5, 13);
        p.drawPath(box);
        p.drawLine(QPointF(10.5, 13.5), QPointF(19.5, 4.5));
        QPainterPath head;
        head.moveTo(13.5, 4.5);
        head.lineTo(19.5, 4.5);
        head.lineTo(19.5, 10.5);
        p.drawPath(head);
        break;
    }
    case NauticalIcon::ChevronRight: {
        p.setPen(line);
        QPainterPath chevron;
        chevron.moveTo(9, 6);
        chevron.lineTo(15, 12);
        chevron.lineTo(9, 18);
        p.drawPath(chevron);
        break;
    }
    case NauticalIcon::CheckCircle: {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QPointF(12, 12), 10, 10);
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        QPen cut(Qt::black, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(cut);
        p.setBrush(Qt::NoBrush);
        QPainterPath check;
        check.moveTo(7, 12.5);
        check.lineTo(10.5, 16);
        check.lineTo(17, 9);
        p.drawPath(check);
        break;
    }
    case NauticalIcon::CircleOutline:
        p.setPen(line);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(12, 12), 9, 9);
        break;
    case NauticalIcon::ArrowBack: {
        p.setPen(line);
        p.drawLine(QPointF(20, 12), QPointF(4.5, 12));
        QPainterPath head;
        head.moveTo(11, 5);
        head.lineTo(4, 12);
        head.lineTo(11, 19);
        p.drawPath(head);
        break;
    }
    }
}

} // namespace

QPixmap nauticalPixmap(NauticalIcon icon, int size, const QColor& color, qreal devicePixelRatio)
{
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 24.0, size / 24.0);
    drawNauticalSign(p, icon, color);
    return pixmap;
}

QIcon nauticalIcon(NauticalIcon icon, int size, const QColor& color)
{
    QIcon out;
    for (qreal ratio : {1.0, 2.0})
        out.addPixmap(nauticalPixmap(icon, size, color, ratio));
    return out;
}

} // namespace pelorin
