/*
 * Draws one hub sign into a pixmap with a single round-ended pen and no brush. The signs use fixed
 * coordinates whatever the size, so gridSignPixmap gets the size and the pixel ratio and the
 * drawing code needs neither.
 */
#include "app/medical_kit/medical_hub_icons.h"

#include "app/ui/nautical_icons.h"
#include "app/ui/shared_signs.h"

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
    // Without a default case a compiler can warn when a new icon has no drawing here.
    switch (icon) {
    case MedicalHubIcon::Medication:
        // A pill bottle with its cap and a cross on the label.
        painter.drawRoundedRect(QRectF(5, 2.5, 14, 4), 1, 1);
        painter.drawRoundedRect(QRectF(6, 6.5, 12, 15), 1.5, 1.5);
        medicalHubCross(painter, {12, 14}, 3.5, 1.1);
        break;
    case MedicalHubIcon::MedicalServices:
        drawMedicalCaseSign(painter);
        break;
    case MedicalHubIcon::Science:
        painter.drawPath(
            polylinePath({{9, 3}, {9, 9.5}, {4.5, 18.5}, {5.5, 21}, {18.5, 21}, {19.5, 18.5}, {15, 9.5}, {15, 3}}));
        painter.drawLine(QPointF(7.5, 3), QPointF(16.5, 3));
        painter.drawLine(QPointF(7, 15), QPointF(17, 15));
        break;
    case MedicalHubIcon::HealthAndSafety:
        // A shield with a cross.
        drawShieldSign(painter);
        medicalHubCross(painter, {12, 11.5}, 4, 1.2);
        break;
    case MedicalHubIcon::Search:
        drawSearchSign(painter);
        break;
    case MedicalHubIcon::Inventory:
        drawInventoryBoxSign(painter);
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
        // Set before the sign is drawn, because medicalHubCross takes its fill colour from the
        // pen.
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        drawMedicalHubSign(painter, icon);
    });
}

} // namespace pelorin
