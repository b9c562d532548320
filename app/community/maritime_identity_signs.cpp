/*
 * Draws the small line signs of the identity screens and wraps them as icons: identitySignIcon()
 * passes a drawing callback to gridSignIcon, and the callback picks the strokes by sign.
 */
#include "app/community/maritime_identity_signs.h"

#include "app/ui/nautical_icons.h"

#include <QPainter>
#include <QPainterPath>

namespace pelorin {

namespace {

void identitySignDraw(QPainter& p, IdentitySign sign, const QColor& colour)
{
    p.setPen(QPen(colour, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (sign) {
    case IdentitySign::Calendar:
        p.drawRoundedRect(QRectF(3.5, 5, 17, 15.5), 2, 2);
        p.drawLine(QPointF(3.5, 9.5), QPointF(20.5, 9.5));
        p.drawLine(QPointF(8, 3), QPointF(8, 6.5));
        p.drawLine(QPointF(16, 3), QPointF(16, 6.5));
        // Set after the outline and rings are drawn, so that only the day marker is filled.
        p.setBrush(colour);
        p.drawRect(QRectF(7.5, 13, 3, 3));
        break;
    case IdentitySign::DropDown:
        p.setBrush(colour);
        p.drawPath(polygonPath({{7, 10}, {17, 10}, {12, 15}}));
        break;
    case IdentitySign::Search:
        p.drawEllipse(QRectF(4, 4, 11, 11));
        p.drawLine(QPointF(13.5, 13.5), QPointF(20, 20));
        break;
    case IdentitySign::Save:
        p.drawPath(polygonPath({{4, 4}, {17, 4}, {20, 7}, {20, 20}, {4, 20}}));
        p.drawRect(QRectF(8, 4, 7, 5));
        p.drawRect(QRectF(7.5, 13, 9, 7));
        break;
    }
}

} // namespace

QIcon identitySignIcon(IdentitySign sign, int size, const QColor& colour)
{
    // Sign and colour are captured by value, so the callback does not depend on this call's
    // arguments still existing.
    return gridSignIcon(size, [sign, colour](QPainter& p) { identitySignDraw(p, sign, colour); });
}

} // namespace pelorin
