/*
 * Draws the crew marks through one helper that sets up the painter and then calls the drawing
 * function for the sign, so the marks share one line style and differ in shape and colour.
 */
#include "app/crew/crew_signs.h"

#include "app/ui/nautical_icons.h"
#include "app/ui/shared_signs.h"

#include <QColor>
#include <QPainter>

namespace pelorin {

namespace {

QPixmap crewSignPixmap(int size, const QColor& colour, qreal devicePixelRatio, void (*draw)(QPainter&))
{
    return gridSignPixmap(size, devicePixelRatio, [colour, draw](QPainter& painter) {
        painter.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        draw(painter);
    });
}

} // namespace

QPixmap crewShieldPixmap(int size, const QColor& colour, qreal devicePixelRatio)
{
    return crewSignPixmap(size, colour, devicePixelRatio, drawShieldSign);
}

QPixmap crewVerifiedPixmap(int size, const QColor& colour, qreal devicePixelRatio)
{
    return crewSignPixmap(size, colour, devicePixelRatio, drawVerifiedShieldSign);
}

QPixmap crewTaskPixmap(int size, const QColor& colour, qreal devicePixelRatio)
{
    return crewSignPixmap(size, colour, devicePixelRatio, drawClipboardSign);
}

} // namespace pelorin
