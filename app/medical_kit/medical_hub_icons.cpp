#include "app/medical_kit/medical_hub_icons.h"

#include "app/ui/nautical_icons.h"

#include <QPainter>
#include <QPainterPath>

namespace pelorin {

namespace {

void medicalHubCross(QPainter& painter, QPointF centre, qreal arm, qreal half)
{
    QPainterPath cross;
    cross.addRect(QRectF(centre.x() - half, centre.y() - arm, 2 * half, 2 * arm));
    cross.addRect(QRectF(centre.x() - arm, centre.y() - half, 2 * arm, 2 * half));
    painter.fillPath(cross.simplified(), painter.pen().color());
}

void drawMedicalHubSign(QPainter& painter, MedicalHubIcon icon)
{
    switch (icon) {
    case MedicalHubIcon::Medication:
        // A pill bottle with its cap and a cross on the label.
        painter.drawRoundedRect(QRectF(5, 2.5, 14, 4), 1, 1);
        painter.drawRoundedRect(QRectF(6, 6.5, 12, 15), 1.5, 1.5);
        medicalHubCross(painter, {12, 14}, 3.5, 1.1);
        break;
    case MedicalHubIcon::MedicalServices:
        // A first-aid case.
        painter.drawRoundedRect(QRectF(2.5, 7, 19, 13.5), 2, 2);
        painter.drawPath(polylinePath({{9, 7}, {9, 4}, {15, 4}, {15, 7}}));
        medicalHubCross(painter, {12, 13.75}, 3.5, 1.1);
        break;
    case MedicalHubIcon::Science:
        painter.drawPath(polylinePath({{9, 3}, {9, 9.5}, {4.5, 18.5}, {5.5, 21}, {18.5, 21}, {19.5, 18.5}, {15, 9.5}, {15, 3}}));
        painter.drawLine(QPointF(7.5, 3), QPointF(16.5, 3));
        painter.drawLine(QPointF(7, 15), QPointF(17, 15));
        break;
    case MedicalHubIcon::HealthAndSafety:
        // A shield with a cross.
        painter.drawPath(polygonPath({{12, 2.5}, {20, 5.5}, {20, 11}, {16.5, 18}, {12, 21.5}, {7.5, 18}, {4, 11}, {4, 5.5}}));
        medicalHubCross(painter, {12, 11.5}, 4, 1.2);
        break;
    case MedicalHubIcon::Search:
        painter.drawEllipse(QPointF(10, 10), 6, 6);
        painter.drawLine(QPointF(14.5, 14.5), QPointF(20.5, 20.5));
        break;
    case MedicalHubIcon::Inventory:
        // A box with its lid and a handle slot.
        painter.drawRect(QRectF(3, 4, 18, 5));
        painter.drawPath(polylinePath({{4.5, 9}, {4.5, 20.5}, {19.5, 20.5}, {19.5, 9}}));
        painter.drawLine(QPointF(9.5, 13), QPointF(14.5, 13));
        break;
    }
}

} // namespace

QPixmap medicalHubPixmap(MedicalHubIcon icon, int size, const QColor& colour, qreal devicePixelRatio)
{
    return gridSignPixmap(size, devicePixelRatio, [&](QPainter& painter) {
        QPen pen(colour, 1.8);
        pen.setJoinStyle(Qt::RoundJoin);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        drawMedicalHubSign(painter, icon);
    });
}

} // namespace pelorin
