/*
 * Paints the notification centre's signs with QPainter and returns them as a pixmap or an icon.
 * Both public functions pass drawCentreSign() to a grid helper, which supplies the painter; Person
 * is the exception and comes ready from the nautical set. Outline signs set the pen and clear the
 * brush, while heads and shoulders are filled shapes, so signs that mix the two depend on the
 * order of their painter calls.
 */
#include "app/dashboard/notification_centre_icons.h"

#include "app/ui/nautical_icons.h"
#include "app/ui/shared_signs.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

namespace pelorin {

namespace {

void drawCentreHead(QPainter& p, const QPointF& centre, qreal radius, const QColor& color)
{
    // Leaves the painter without a pen, so a sign that strokes lines after a head has to set the
    // pen again, as PersonSearch and PersonAdd do.
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(centre, radius, radius);
}

void drawCentreShoulders(QPainter& p, qreal left, qreal right, qreal top, const QColor& color)
{
    QPainterPath body;
    body.moveTo(left, 20);
    // top is the height of the two control points, not of the curve. The middle of the curve lies
    // at 5 + 0.75 * top, so a top of 13 gives shoulders that peak at 14.75.
    body.cubicTo(left, top, right, top, right, 20);
    body.closeSubpath();
    p.fillPath(body, color);
}

void drawCentreSign(QPainter& p, CentreIcon icon, const QColor& color)
{
    const QPen line(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    switch (icon) {
    case CentreIcon::Sos: {
        p.setPen(line);
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(2, 6, 20, 12), 3, 3);
        QFont font;
        // Pixel size is measured in the painter's own units, so the letters scale with the grid
        // and do not depend on the screen's DPI.
        font.setPixelSize(8);
        font.setBold(true);
        p.setFont(font);
        p.drawText(QRectF(2, 6, 20, 12), Qt::AlignCenter, QStringLiteral("SOS"));
        break;
    }
    case CentreIcon::WorkCase:
        p.setPen(line);
        p.setBrush(Qt::NoBrush);
        drawBriefcaseSign(p);
        break;
    case CentreIcon::Group:
        drawCentreHead(p, QPointF(8.5, 8.5), 3, color);
        drawCentreHead(p, QPointF(16, 8), 2.5, color);
        drawCentreShoulders(p, 2.5, 14.5, 13, color);
        drawCentreShoulders(p, 15.5, 21.5, 13.5, color);
        break;
    case CentreIcon::PersonSearch:
        drawCentreHead(p, QPointF(9, 7.5), 3.5, color);
        drawCentreShoulders(p, 2, 14, 13.5, color);
        p.setPen(line);
        // The head left a solid brush behind; without this the lens would be a filled disc.
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(17, 15), 3, 3);
        // The handle starts 2.2 right of and 2.2 below the lens centre, about 3.1 away, so it
        // meets the rim of radius 3.
        p.drawLine(QPointF(19.2, 17.2), QPointF(22, 20));
        break;
    case CentreIcon::Forum:
        p.setPen(line);
        p.setBrush(Qt::NoBrush);
        drawSpeechBubblesSign(p);
        break;
    case CentreIcon::Person:
        // The nautical set's (centrePixmap and centreIcon hand it over).
        break;
    case CentreIcon::PersonAdd:
        drawCentreHead(p, QPointF(10, 8), 4, color);
        drawCentreShoulders(p, 2, 18, 14.5, color);
        p.setPen(line);
        p.drawLine(QPointF(20, 6), QPointF(20, 12));
        p.drawLine(QPointF(17, 9), QPointF(23, 9));
        break;
    case CentreIcon::Check:
        p.setPen(line);
        p.drawPath(polylinePath({{5, 12.5}, {10, 17.5}, {19, 7}}));
        break;
    case CentreIcon::Cross:
        p.setPen(line);
        drawCloseSign(p);
        break;
    case CentreIcon::CheckCircleOutline:
        p.setPen(line);
        p.setBrush(Qt::NoBrush);
        drawCheckCircleOutlineSign(p);
        break;
    case CentreIcon::CancelOutline:
        p.setPen(line);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawLine(QPointF(9, 9), QPointF(15, 15));
        p.drawLine(QPointF(15, 9), QPointF(9, 15));
        break;
    case CentreIcon::Map:
        p.setPen(line);
        p.setBrush(Qt::NoBrush);
        drawMapPinSign(p);
        break;
    }
}

} // namespace

QPixmap centrePixmap(CentreIcon icon, int size, const QColor& color, qreal devicePixelRatio)
{
    // Has to be sorted out before drawCentreSign(), which paints nothing for Person and would give
    // an empty picture.
    if (icon == CentreIcon::Person)
        return nauticalPixmap(NauticalIcon::Person, size, color, devicePixelRatio);
    return gridSignPixmap(size, devicePixelRatio, [icon, &color](QPainter& p) { drawCentreSign(p, icon, color); });
}

QIcon centreIcon(CentreIcon icon, int size, const QColor& color)
{
    if (icon == CentreIcon::Person)
        return nauticalIcon(NauticalIcon::Person, size, color);
    // The colour is copied into the function because an icon may be painted later, when the
    // caller's colour no longer exists. The pixmap above is finished when its call returns, so a
    // reference is enough there.
    return gridSignIcon(size, [icon, color](QPainter& p) { drawCentreSign(p, icon, color); });
}

} // namespace pelorin
