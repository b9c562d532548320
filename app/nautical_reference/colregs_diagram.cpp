/*
 * Paints a collision-regulation schematic and the card widget around it. paintColregsSchematic
 * maps the design space onto a rectangle, then draws arrows, boats and labels in that order, so
 * later ones lie on top. The helpers work in design units and the arrow and label ones leave their
 * pen or font changed, which the outer save and restore undoes. The widget keeps only its type and
 * language and asks for the schematic again at each paint.
 */
#include "app/nautical_reference/colregs_diagram.h"

#include <QFont>
#include <QPainter>

#include <algorithm>

namespace pelorin {

namespace {

void paintColregsBoat(QPainter& painter, const ColregsDiagramBoat& boat)
{
    painter.save();
    // Moving before turning makes the hull rotate about its own centre; the other order would
    // swing the centre around the design origin. At an angle of -π/2 the bow at (0, -24) lands 24
    // units to the left of the centre.
    painter.translate(boat.centre);
    painter.rotate(qRadiansToDegrees(boat.angle));
    // A copy, so that only the fill becomes translucent and the outline keeps the full colour.
    QColor fill = boat.colour;
    fill.setAlphaF(0.2);
    painter.setPen(QPen(boat.colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(fill);
    painter.drawPath(colregsBoatHull());
    painter.setPen(QPen(boat.colour, 1.5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(0, -15), QPointF(0, 13));
    painter.restore();
}

void paintColregsArrow(QPainter& painter, const ColregsDiagramArrow& arrow)
{
    painter.setPen(QPen(arrow.colour, 2.5, Qt::SolidLine, Qt::RoundCap));
    for (const QLineF& stroke : colregsArrowStrokes(arrow))
        painter.drawLine(stroke);
}

void paintColregsLabel(QPainter& painter, const ColregsDiagramLabel& label)
{
    QFont font = painter.font();
    font.setPixelSize(11); // design-space units, scaled with the drawing
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(label.colour);
    const QRectF box(label.point.x() - 80, label.point.y() - 10, 160, 20);
    painter.drawText(box, Qt::AlignCenter, label.text);
}

} // namespace

void paintColregsSchematic(QPainter& painter, const QRectF& area, const ColregsSchematic& schematic)
{
    painter.save();
    // One scale for both axes, centred: a card wider than the design space would otherwise
    // stretch the hulls sideways and the courses would no longer read as drawn.
    const qreal scale = std::min(area.width() / kColregsDesignSpace.width(),
                                 area.height() / kColregsDesignSpace.height());
    // Example: an area of 640 by 190 gives min(2, 1) = 1 and an offset of (320 - 160, 95 - 95) =
    // (160, 0). The offset is in the caller's units, so it has to be applied before the scale.
    painter.translate(area.center() - QPointF(kColregsDesignSpace.width(), kColregsDesignSpace.height()) * scale / 2);
    painter.scale(scale, scale);
    for (const ColregsDiagramArrow& arrow : schematic.arrows)
        paintColregsArrow(painter, arrow);
    for (const ColregsDiagramBoat& boat : schematic.boats)
        paintColregsBoat(painter, boat);
    for (const ColregsDiagramLabel& label : schematic.labels)
        paintColregsLabel(painter, label);
    painter.restore();
}

ColregsDiagram::ColregsDiagram(ColregsDiagramType type, const QString& language, QWidget* parent)
    : QWidget(parent), m_type(type), m_language(language)
{
    setObjectName(QStringLiteral("colregsDiagram"));
    // paintEvent draws the caption from accessibleName, so changing that name later also changes
    // the visible text.
    setAccessibleName(colregsDiagramCaption(type, language));
    setMinimumHeight(kDrawingHeight + kCaptionHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize ColregsDiagram::sizeHint() const
{
    return {320, kDrawingHeight + kCaptionHeight};
}

void ColregsDiagram::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colregs_colours::kNavy);
    painter.drawRoundedRect(QRectF(rect()), 16, 16);
    // The height handed over is the design height, so the scale never exceeds 1: a widget 240 wide
    // draws at 0.75, one 500 wide at 1 with 90 free on each side.
    paintColregsSchematic(painter, QRectF(0, 0, width(), kDrawingHeight), colregsSchematic(m_type, m_language));
    QFont font = painter.font();
    font.setPixelSize(12);
    painter.setFont(font);
    QColor caption = colregs_colours::kText;
    caption.setAlphaF(0.8);
    painter.setPen(caption);
    painter.drawText(QRectF(8, kDrawingHeight, width() - 16, kCaptionHeight - 6), Qt::AlignCenter, accessibleName());
}

} // namespace pelorin
