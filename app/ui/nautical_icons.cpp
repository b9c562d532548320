/*
 * Draws signs as vector shapes in one colour, either as a pixmap of a given size and pixel ratio
 * or as an icon. Both public functions hand a small drawing function to the grid helpers and end
 * in the same switch, so a sign has the same shape either way. Coordinates lie on a grid of about
 * 24 units with its centre at (12, 12) and y growing downwards. Some shapes are defined here,
 * others come from shared drawing functions.
 */
#include "app/ui/nautical_icons.h"

#include "app/ui/sign_grid.h"
#include "app/ui/shared_signs.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace pelorin {

namespace {

void drawNauticalSign(QPainter& p, NauticalIcon icon, const QColor& color)
{
    QPen line(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    // The field signs are drawn a little finer than the screens' own.
    const QPen fieldLine(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    // There is no default: an enumerator without a case here gives an empty sign. The shared
    // drawing functions receive just the painter, so a case sets the pen, and for some signs the
    // brush, before it calls them.
    switch (icon) {
    case NauticalIcon::Sailing:
        p.fillPath(polygonPath({{2.5, 16.5}, {21.5, 16.5}, {18, 21}, {6, 21}}), color);
        p.fillPath(polygonPath({{11, 2.5}, {11, 14.5}, {3.5, 14.5}}), color);
        p.fillPath(polygonPath({{13, 5}, {13, 14.5}, {19.5, 14.5}}), color);
        break;
    case NauticalIcon::LightMode: {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QPointF(12, 12), 4.5, 4.5);
        p.setPen(line);
        // Eight rays, 45 degrees apart, from 7.5 to 10 units off the centre: for i = 2 the
        // direction is (0, 1) and the ray runs from (12, 19.5) to (12, 22).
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
        // The second circle lies up and to the right, so the crescent is open on that side.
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
        // Starts at the top, where moveTo() stands, so no stray line joins them, and sweeps 180
        // degrees anticlockwise over the left; closing the path draws the straight edge through
        // the middle.
        half.arcTo(QRectF(3, 3, 18, 18), 90, 180);
        half.closeSubpath();
        p.fillPath(half, color);
        break;
    }
    case NauticalIcon::OpenInNew:
        p.setPen(line);
        drawOpenInNewSign(p);
        break;
    case NauticalIcon::ChevronRight:
        p.setPen(line);
        drawChevronSign(p, Qt::RightArrow);
        break;
    case NauticalIcon::CheckCircle: {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QPointF(12, 12), 10, 10);
        // From here strokes erase instead of paint, so the tick is a hole in the disc and the
        // pen's black never shows. The disc has to be drawn first, as the mode stays on.
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        QPen cut(Qt::black, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(cut);
        p.setBrush(Qt::NoBrush);
        p.drawPath(polylinePath({{7, 12.5}, {10.5, 16}, {17, 9}}));
        break;
    }
    case NauticalIcon::CircleOutline:
        p.setPen(line);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(12, 12), 9, 9);
        break;
    case NauticalIcon::ArrowBack:
    case NauticalIcon::ArrowForward:
    case NauticalIcon::ArrowUpward:
    case NauticalIcon::ArrowDownward: {
        // One arrow pointing right, turned to point up or down or mirrored to point left.
        if (icon == NauticalIcon::ArrowUpward || icon == NauticalIcon::ArrowDownward) {
            // rotate() turns about the origin, so the centre is shifted there and back. At -90
            // degrees the tip (20, 12) lands on (12, 4).
            p.translate(12, 12);
            p.rotate(icon == NauticalIcon::ArrowUpward ? -90 : 90);
            p.translate(-12, -12);
        }
        const qreal side = icon == NauticalIcon::ArrowBack ? -1 : 1;
        // Mirrors about x 12 when side is -1: the tip (20, 12) becomes (4, 12), and y stays.
        const auto at = [side](qreal x, qreal y) { return QPointF(12 + side * (x - 12), y); };
        p.setPen(line);
        p.drawLine(at(4, 12), at(19.5, 12));
        p.drawPath(polylinePath({at(13, 5), at(20, 12), at(13, 19)}));
        break;
    }
    case NauticalIcon::Person: {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QPointF(12, 8), 4, 4);
        QPainterPath body;
        body.moveTo(4, 20);
        // With both control points at y 14.5 the curve peaks at 0.25 * 20 + 0.75 * 14.5 = 15.875,
        // which leaves a gap below the head, whose lower edge is at 12.
        body.cubicTo(4, 14.5, 20, 14.5, 20, 20);
        body.closeSubpath();
        p.fillPath(body, color);
        break;
    }
    case NauticalIcon::AccountCircle: {
        p.setPen(line);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QPointF(12, 9.5), 3.2, 3.2);
        QPainterPath body;
        // The shoulders end about 8.5 units from the centre, right at the inner edge of the ring:
        // radius 9.5 less half the pen's width of 2.
        body.moveTo(6.2, 18.2);
        body.cubicTo(7.5, 13.8, 16.5, 13.8, 17.8, 18.2);
        body.closeSubpath();
        p.fillPath(body, color);
        break;
    }
    case NauticalIcon::Edit:
        p.setPen(line);
        drawEditSign(p);
        break;
    case NauticalIcon::Phone:
        p.fillPath(handsetPath(), color);
        break;
    case NauticalIcon::Logout:
        p.setPen(line);
        p.drawPath(polylinePath({{10, 4}, {4, 4}, {4, 20}, {10, 20}}));
        p.drawLine(QPointF(9, 12), QPointF(20, 12));
        p.drawPath(polylinePath({{16, 8}, {20, 12}, {16, 16}}));
        break;
    case NauticalIcon::MenuBook: {
        p.setPen(line);
        QPainterPath book;
        book.moveTo(12, 6.5);
        book.cubicTo(9.5, 4.5, 5.5, 4.5, 3, 5.5);
        book.lineTo(3, 19);
        book.cubicTo(5.5, 18, 9.5, 18, 12, 20);
        book.cubicTo(14.5, 18, 18.5, 18, 21, 19);
        book.lineTo(21, 5.5);
        book.cubicTo(18.5, 4.5, 14.5, 4.5, 12, 6.5);
        // The outline is back at the top of the spine here; this last line draws the spine itself.
        book.lineTo(12, 20);
        p.drawPath(book);
        break;
    }
    case NauticalIcon::Refresh:
        p.setPen(line);
        drawRefreshSign(p);
        break;
    case NauticalIcon::CloudOutline:
    case NauticalIcon::CloudDone:
    case NauticalIcon::CloudUpload: {
        QPainterPath cloud;
        cloud.moveTo(6.5, 19);
        cloud.cubicTo(3.5, 19, 2, 16.8, 2, 14.8);
        cloud.cubicTo(2, 12.6, 3.8, 10.8, 6, 10.7);
        cloud.cubicTo(6.8, 7.3, 9.2, 5, 12.5, 5);
        cloud.cubicTo(16, 5, 18.3, 7.6, 18.6, 10.6);
        cloud.cubicTo(20.6, 10.9, 22, 12.6, 22, 14.7);
        cloud.cubicTo(22, 17.1, 20.2, 19, 17.8, 19);
        cloud.closeSubpath();
        p.setPen(line);
        p.drawPath(cloud);
        if (icon == NauticalIcon::CloudDone) {
            p.drawPath(polylinePath({{8.8, 13.2}, {11, 15.4}, {15.4, 11}}));
        } else if (icon == NauticalIcon::CloudUpload) {
            p.drawLine(QPointF(12, 16.5), QPointF(12, 10));
            p.drawPath(polylinePath({{9.3, 12.5}, {12, 9.8}, {14.7, 12.5}}));
        }
        break;
    }
    case NauticalIcon::Restore:
        p.setPen(line);
        drawHistorySign(p);
        break;
    case NauticalIcon::Visibility: {
        // An eye: two arcs meeting at the corners, with the pupil.
        QPainterPath eye;
        eye.moveTo(2, 12);
        // A quadratic curve goes halfway to its control point: the lids reach y 7 and 17, which
        // leaves 2 units above and below the pupil.
        eye.quadTo(12, 2, 22, 12);
        eye.quadTo(12, 22, 2, 12);
        p.setPen(line);
        p.setBrush(Qt::NoBrush);
        p.drawPath(eye);
        p.drawEllipse(QPointF(12, 12), 3, 3);
        break;
    }
    case NauticalIcon::Calendar:
        p.setPen(fieldLine);
        p.setBrush(Qt::NoBrush);
        drawCalendarSign(p);
        break;
    case NauticalIcon::DropDown:
        p.setPen(fieldLine);
        p.setBrush(color);
        p.drawPath(polygonPath({{7, 10}, {17, 10}, {12, 15}}));
        break;
    case NauticalIcon::Search:
        p.setPen(fieldLine);
        p.setBrush(Qt::NoBrush);
        drawSearchSign(p);
        break;
    case NauticalIcon::Save:
        p.setPen(fieldLine);
        p.setBrush(Qt::NoBrush);
        drawSaveSign(p);
        break;
    case NauticalIcon::Close:
        p.setPen(line);
        drawCloseSign(p);
        break;
    case NauticalIcon::ErrorCircle: {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QPointF(12, 12), 10, 10);
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        p.setPen(QPen(Qt::black, 2.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(12, 7), QPointF(12, 13));
        // A point drawn with a round cap becomes a dot as wide as the pen, 2.4 units.
        p.drawPoint(QPointF(12, 17));
        break;
    }
    case NauticalIcon::Description:
        p.setPen(line);
        p.setBrush(Qt::NoBrush);
        drawDocumentSign(p);
        break;
    case NauticalIcon::Build: {
        p.setPen(line);
        QPainterPath wrench;
        wrench.moveTo(14.5, 3.5);
        wrench.cubicTo(11.5, 3.5, 10, 6.5, 11, 9);
        wrench.lineTo(4, 16);
        wrench.lineTo(4, 20);
        wrench.lineTo(8, 20);
        wrench.lineTo(15, 13);
        wrench.cubicTo(17.5, 14, 20.5, 12.5, 20.5, 9.5);
        wrench.lineTo(17.5, 12);
        wrench.lineTo(15, 11);
        wrench.lineTo(14, 8.5);
        wrench.lineTo(17, 3.5);
        // This curve's points all have y 3.5, so it is a straight line back to the start.
        wrench.cubicTo(16.3, 3.5, 15.2, 3.5, 14.5, 3.5);
        p.drawPath(wrench);
        break;
    }
    case NauticalIcon::NotificationsActive: {
        QPainterPath bell;
        bell.moveTo(12, 3);
        bell.cubicTo(8, 3, 6.5, 6, 6.5, 9.5);
        bell.lineTo(6.5, 15);
        bell.lineTo(4.5, 17);
        bell.lineTo(19.5, 17);
        bell.lineTo(17.5, 15);
        bell.lineTo(17.5, 9.5);
        bell.cubicTo(17.5, 6, 16, 3, 12, 3);
        p.fillPath(bell, color);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QPointF(12, 19.5), 2, 2);
        p.setPen(line);
        p.setBrush(Qt::NoBrush);
        // drawArc() counts in sixteenths of a degree, anticlockwise from three o'clock. The left
        // arc runs from 120 to 210 degrees and the right one from -30 to 60, its mirror image.
        p.drawArc(QRectF(1.5, 3, 6, 10), 120 * 16, 90 * 16);
        p.drawArc(QRectF(16.5, 3, 6, 10), -30 * 16, 90 * 16);
        break;
    }
    case NauticalIcon::NotificationsOutlined: {
        QPainterPath bell;
        bell.moveTo(12, 4);
        bell.cubicTo(8.5, 4, 6.5, 6.8, 6.5, 10);
        bell.lineTo(6.5, 15.5);
        bell.lineTo(4.5, 17.5);
        bell.lineTo(19.5, 17.5);
        bell.lineTo(17.5, 15.5);
        bell.lineTo(17.5, 10);
        bell.cubicTo(17.5, 6.8, 15.5, 4, 12, 4);
        p.setPen(line);
        p.setBrush(Qt::NoBrush);
        p.drawPath(bell);
        p.drawLine(QPointF(12, 2.5), QPointF(12, 4));
        // From 180 degrees on by another 180 is the lower half of the ellipse: an open cup for the
        // clapper.
        p.drawArc(QRectF(10, 18.5, 4, 3), 180 * 16, 180 * 16);
        break;
    }
    case NauticalIcon::Timer:
        p.setPen(line);
        p.setBrush(Qt::NoBrush);
        // Centred at y 13.5 instead of 12, which makes room for the button on top; the circle
        // spans 6 to 21.
        p.drawEllipse(QPointF(12, 13.5), 7.5, 7.5);
        p.drawLine(QPointF(9.5, 2.5), QPointF(14.5, 2.5));
        p.drawLine(QPointF(12, 13.5), QPointF(12, 9));
        p.drawLine(QPointF(18.5, 6), QPointF(20, 4.5));
        break;
    case NauticalIcon::Inventory:
        p.setPen(line);
        p.setBrush(Qt::NoBrush);
        drawInventoryBoxSign(p);
        break;
    case NauticalIcon::Gear:
        p.setPen(line);
        p.setBrush(Qt::NoBrush);
        drawGearSign(p);
        break;
    case NauticalIcon::Delete:
        p.setPen(line);
        p.setBrush(Qt::NoBrush);
        drawDeleteSign(p);
        break;
    }
}

} // namespace

QPixmap nauticalPixmap(NauticalIcon icon, int size, const QColor& color, qreal devicePixelRatio)
{
    // The pixmap is finished when this returns, so the colour may be held by reference.
    return gridSignPixmap(size, devicePixelRatio, [icon, &color](QPainter& p) { drawNauticalSign(p, icon, color); });
}

QIcon nauticalIcon(NauticalIcon icon, int size, const QColor& color)
{
    // The colour is captured by value, as an icon can outlive the caller's colour.
    return gridSignIcon(size, [icon, color](QPainter& p) { drawNauticalSign(p, icon, color); });
}

} // namespace pelorin
