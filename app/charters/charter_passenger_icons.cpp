/*
 * Draws the passenger signs as line art in a given colour and hands them to gridSignIcon(), which
 * turns the drawing into an icon of the requested size.
 */
#include "app/charters/charter_passenger_icons.h"

#include "app/ui/nautical_icons.h"
#include "app/ui/shared_signs.h"

#include <QPainter>

namespace pelorin {

namespace {

void passengerSignDraw(QPainter& p, PassengerSign sign, const QColor& colour)
{
    p.setPen(QPen(colour, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (sign) {
    case PassengerSign::PersonAdd:
        p.drawEllipse(QRectF(6, 4, 7, 7));
        // Qt counts arc angles in sixteenths of a degree, so 180 * 16 is the upper half of the
        // ellipse: shoulders under the head.
        p.drawArc(QRectF(2.5, 13.5, 14, 12), 0, 180 * 16);
        p.drawLine(QPointF(19, 7), QPointF(19, 13));
        p.drawLine(QPointF(16, 10), QPointF(22, 10));
        break;
    case PassengerSign::Delete:
        drawDeleteSign(p);
        break;
    }
}

} // namespace

QIcon passengerSignIcon(PassengerSign sign, int size, const QColor& colour)
{
    return gridSignIcon(size, [sign, colour](QPainter& p) { passengerSignDraw(p, sign, colour); });
}

} // namespace pelorin
