/*
 * Draws the signs of the vehicle screens with QPainter and picks the sign for a stored vehicle
 * type or obligation kind. vehicleSignDrawing turns a VehicleSign and a colour into a drawing
 * function, which is handed to gridSignPixmap or gridSignIcon together with the wanted size. The
 * shapes drawn here use fixed grid coordinates, so none of them depends on that size. The card
 * wave is separate: it fits its curve to the strip it is given.
 */
#include "app/vehicles/vehicle_icons.h"

#include "app/ui/nautical_icons.h"
#include "app/ui/shared_signs.h"

#include <QPainter>
#include <QPainterPath>

namespace pelorin {

namespace {

void vehicleWheels(QPainter& painter, std::initializer_list<QPointF> centres, qreal radius)
{
    for (const QPointF& centre : centres)
        painter.drawEllipse(centre, radius, radius);
}

GridSignDrawing vehicleSignDrawing(VehicleSign sign, const QColor& colour)
{
    // sign and colour are captured by value, so the function stays valid after the caller's colour
    // is gone.
    return [sign, colour](QPainter& painter) {
        // Pen and brush are set before the switch, so the shared signs get the colour through the
        // painter; More is also handed it directly.
        painter.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        // There is no default case: a sign added without a case here draws nothing.
        switch (sign) {
        case VehicleSign::Car:
            drawCarSign(painter);
            break;
        case VehicleSign::Motorcycle:
            vehicleWheels(painter, {{5.5, 16}, {18.5, 16}}, 3.5);
            // The frame starts and ends on the two wheel centres, so these points must move
            // together with the wheels above.
            painter.drawPath(polylinePath({{5.5, 16}, {10, 10}, {15, 10}, {18.5, 16}}));
            painter.drawPath(polylinePath({{15, 10}, {14, 6}, {17, 6}}));
            break;
        case VehicleSign::Truck:
            painter.drawRect(QRectF(2, 6, 12, 10));
            painter.drawPath(polylinePath({{14, 9}, {18, 9}, {22, 13}, {22, 16}, {14, 16}}));
            vehicleWheels(painter, {{6, 18}, {18, 18}}, 2);
            break;
        case VehicleSign::Bus:
            painter.drawRoundedRect(QRectF(4, 3, 16, 15), 2, 2);
            painter.drawLine(QPointF(4, 11), QPointF(20, 11));
            painter.drawLine(QPointF(12, 3), QPointF(12, 11));
            painter.drawLine(QPointF(7, 21), QPointF(7, 18));
            painter.drawLine(QPointF(17, 21), QPointF(17, 18));
            break;
        // The braces give helmet its own scope; without them later case labels would jump over its
        // initialisation, which C++ rejects.
        case VehicleSign::Helmet: {
            QPainterPath helmet;
            helmet.moveTo(3, 16);
            helmet.cubicTo(3, 6, 10, 3, 14, 3);
            helmet.cubicTo(19, 3, 21, 8, 21, 12);
            helmet.lineTo(21, 19);
            helmet.lineTo(8, 19);
            helmet.closeSubpath();
            painter.drawPath(helmet);
            painter.drawPath(polylinePath({{12, 10}, {21, 10}}));
            painter.drawPath(polylinePath({{12, 10}, {12, 14}, {21, 14}}));
            break;
        }
        case VehicleSign::Surfing: {
            painter.drawEllipse(QPointF(15, 4), 2, 2);
            painter.drawPath(polylinePath({{9, 12}, {13, 8}, {16, 11}, {13, 14}}));
            QPainterPath wave;
            wave.moveTo(2, 19);
            wave.cubicTo(5, 16, 8, 22, 12, 19);
            // The control points (8, 22) and (16, 16) mirror each other about (12, 19), so the two
            // halves join without a kink.
            wave.cubicTo(16, 16, 19, 22, 22, 19);
            painter.drawPath(wave);
            painter.drawLine(QPointF(5, 16), QPointF(19, 14));
            break;
        }
        case VehicleSign::Diving:
            painter.drawRoundedRect(QRectF(3, 7, 12, 7), 3.5, 3.5);
            painter.drawPath(polylinePath({{15, 10.5}, {18, 10.5}}));
            painter.drawPath(polylinePath({{18, 7}, {21, 10.5}, {18, 14}, {18, 7}}));
            painter.drawPath(polylinePath({{2, 19}, {6, 17}, {10, 19}, {14, 17}, {18, 19}, {22, 17}}));
            break;
        case VehicleSign::Tractor:
            vehicleWheels(painter, {{7, 16}}, 4.5);
            // Both wheels rest on the same ground: 16 + 4.5 and 18 + 2.5 are both 20.5.
            vehicleWheels(painter, {{18.5, 18}}, 2.5);
            painter.drawPath(polylinePath({{4, 11}, {5, 4}, {11, 4}, {12, 11}, {20, 11}, {20, 15.5}}));
            painter.drawLine(QPointF(11.5, 16), QPointF(16, 16));
            break;
        case VehicleSign::Forklift:
            painter.drawPath(polylinePath({{3, 17}, {3, 9}, {7, 5}, {11, 5}, {11, 17}}));
            painter.drawPath(polylinePath({{15, 3}, {15, 19}, {22, 19}}));
            painter.drawLine(QPointF(11, 12), QPointF(15, 12));
            vehicleWheels(painter, {{5.5, 18.5}, {10.5, 18.5}}, 2);
            break;
        case VehicleSign::Excavator:
            painter.drawRoundedRect(QRectF(2, 16, 13, 5), 2.5, 2.5);
            painter.drawRect(QRectF(4, 10, 8, 6));
            painter.drawPath(polylinePath({{12, 11}, {17, 4}, {21, 9}, {21, 13}}));
            painter.drawPath(polygonPath({{19, 13}, {23, 13}, {21, 17}}));
            break;
        case VehicleSign::Commute:
            painter.drawPath(polygonPath({{9, 21}, {9, 16}, {11, 12}, {20, 12}, {22, 16}, {22, 21}}));
            painter.drawLine(QPointF(9, 16), QPointF(22, 16));
            painter.drawPath(polylinePath({{3, 15}, {3, 4}, {12, 4}, {12, 9}}));
            painter.drawLine(QPointF(3, 9), QPointF(9, 9));
            break;
        case VehicleSign::Shield:
            drawVerifiedShieldSign(painter);
            break;
        case VehicleSign::Checklist:
            painter.drawPath(polylinePath({{3, 6}, {5, 8}, {8.5, 4.5}}));
            // The second tick is the first moved down by 9, and the two lines are 9 apart as well.
            painter.drawPath(polylinePath({{3, 15}, {5, 17}, {8.5, 13.5}}));
            painter.drawLine(QPointF(12, 6.5), QPointF(21, 6.5));
            painter.drawLine(QPointF(12, 15.5), QPointF(21, 15.5));
            break;
        case VehicleSign::Receipt:
            drawReceiptSign(painter);
            break;
        case VehicleSign::Calendar:
            drawCalendarSign(painter);
            break;
        case VehicleSign::Add:
            drawAddSign(painter);
            break;
        case VehicleSign::Delete:
            drawDeleteSign(painter);
            break;
        case VehicleSign::More:
            drawMoreDotsSign(painter, colour);
            break;
        }
    };
}

} // namespace

VehicleSign iconForVehicle(const QString& type)
{
    // The keys are those of vehicleTypes without "Other", which therefore ends at Commute like an
    // unknown or empty type.
    static const std::pair<const char*, VehicleSign> signs[] = {
        {"Car", VehicleSign::Car},
        {"Motorcycle", VehicleSign::Motorcycle},
        {"Truck", VehicleSign::Truck},
        {"Bus", VehicleSign::Bus},
        {"ATV", VehicleSign::Helmet},
        {"Jet Ski / PWC", VehicleSign::Surfing},
        {"Sea Scooter", VehicleSign::Diving},
        {"Tractor", VehicleSign::Tractor},
        {"Forklift", VehicleSign::Forklift},
        {"Excavator", VehicleSign::Excavator},
    };
    for (const auto& [key, sign] : signs) {
        if (type == QLatin1String(key))
            return sign;
    }
    return VehicleSign::Commute;
}

VehicleSign iconForObligation(const QString& kind)
{
    if (kind == QLatin1String("insurance"))
        return VehicleSign::Shield;
    if (kind == QLatin1String("inspection"))
        return VehicleSign::Checklist;
    // road_tax and any unknown kind share this sign, in line with the fallback in obligationName.
    return VehicleSign::Receipt;
}

QPixmap vehicleSignPixmap(VehicleSign sign, int size, const QColor& colour, qreal devicePixelRatio)
{
    return gridSignPixmap(size, devicePixelRatio, vehicleSignDrawing(sign, colour));
}

QIcon vehicleSignIcon(VehicleSign sign, int size, const QColor& colour)
{
    return gridSignIcon(size, vehicleSignDrawing(sign, colour));
}

void VehicleCardWavePainter::paint(QPainter& painter, QSizeF strip)
{
    const qreal w = strip.width();
    const qreal h = strip.height();
    QPainterPath wave;
    wave.moveTo(0, 0.38 * h);
    // For a 100 by 40 strip the curve starts at (0, 15.2), is pulled up towards (25, -2) and
    // reaches (50, 19.2); halfway there it is at y 7.6. The -2 is a fixed offset that does not
    // scale with the strip.
    wave.quadTo(0.25 * w, -2, 0.5 * w, 0.48 * h);
    wave.quadTo(0.75 * w, h, w, 0.25 * h);
    // Going through both bottom corners closes the shape, so the area under the curve is filled.
    wave.lineTo(w, h);
    wave.lineTo(0, h);
    wave.closeSubpath();
    // fromRgba keeps the alpha part of kColour, which the QColor(QRgb) constructor would ignore.
    painter.fillPath(wave, QColor::fromRgba(kColour));
}

} // namespace pelorin
