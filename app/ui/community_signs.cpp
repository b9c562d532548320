/*
 * Draws each sign as strokes on a 24 by 24 grid and hands the drawing to a shared helper that
 * yields a pixmap or an icon. Both public functions go through the same switch, so a sign looks
 * alike in either form. Shapes used beyond this set come from the shared signs.
 */
#include "app/ui/community_signs.h"

#include "app/ui/nautical_icons.h"
#include "app/ui/shared_signs.h"

#include <QPainter>

namespace pelorin {

namespace {

void communitySignDraw(QPainter& p, CommunitySign sign, const QColor& colour)
{
    // Pen and brush are set once before the switch, so the shapes drawn here come out as outlines
    // of one width.
    p.setPen(QPen(colour, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // Without a default case, compilers can warn when a new sign has no drawing; such a value
    // would draw nothing.
    switch (sign) {
    case CommunitySign::Tools:
        // A screwdriver crossed with a spanner.
        p.drawPath(polylinePath({{5, 5}, {14, 14}}));
        p.drawPath(polylinePath({{14, 14}, {19, 19}}));
        p.drawRoundedRect(QRectF(15.5, 15.5, 4, 4), 1, 1);
        p.drawPath(polylinePath({{19, 5}, {8.5, 15.5}}));
        p.drawEllipse(QRectF(3.5, 14.5, 6, 6));
        return;
    case CommunitySign::Wrench:
        p.drawPath(polylinePath({{6, 18}, {13.5, 10.5}}));
        // Angles count in sixteenths of a degree, counter-clockwise from three o'clock: the arc
        // runs from 200 to 450 degrees, leaving the jaw open at the upper left between 90 and 200.
        p.drawArc(QRectF(12, 3.5, 9, 9), 200 * 16, 250 * 16);
        p.drawEllipse(QRectF(4.5, 16.5, 3, 3));
        return;
    case CommunitySign::Sailing:
        drawSailboatSign(p);
        return;
    case CommunitySign::SpeechBubbles:
        drawSpeechBubblesSign(p);
        return;
    case CommunitySign::Tune:
        drawTuneSign(p);
        return;
    case CommunitySign::Badge:
        p.drawRoundedRect(QRectF(3, 6, 18, 14), 2, 2);
        p.drawRect(QRectF(10, 3.5, 4, 4));
        p.drawEllipse(QRectF(6, 10, 4.5, 4.5));
        p.drawPath(polylinePath({{5.5, 18}, {11, 18}}));
        p.drawPath(polylinePath({{13.5, 11.5}, {18, 11.5}}));
        p.drawPath(polylinePath({{13.5, 15}, {18, 15}}));
        return;
    case CommunitySign::MapPin:
        drawMapPinSign(p);
        return;
    case CommunitySign::Briefcase:
        drawBriefcaseSign(p);
        return;
    case CommunitySign::People:
        drawGroupSign(p);
        return;
    case CommunitySign::Person:
        drawPersonSign(p);
        return;
    case CommunitySign::Calendar:
        drawCalendarSign(p);
        return;
    case CommunitySign::Close:
        drawCloseSign(p);
        return;
    case CommunitySign::Search:
        drawSearchSign(p);
        return;
    case CommunitySign::Reset:
        // From 100 degrees through 290 more, ending at 30: the gap lies at the upper right.
        p.drawArc(QRectF(4.5, 4.5, 15, 15), 100 * 16, 290 * 16);
        p.drawPath(polylinePath({{5, 4.5}, {9.5, 5.5}, {8.5, 10}}));
        return;
    case CommunitySign::Collapse:
        drawChevronSign(p, Qt::UpArrow);
        return;
    }
}

} // namespace

QPixmap communitySignPixmap(CommunitySign sign, int size, const QColor& colour, qreal devicePixelRatio)
{
    return gridSignPixmap(size, devicePixelRatio, [&](QPainter& p) { communitySignDraw(p, sign, colour); });
}

QIcon communitySignIcon(CommunitySign sign, int size, const QColor& colour)
{
    // The sign and colour are captured by value, so the drawing stays valid even if it runs after
    // this call has returned.
    return gridSignIcon(size, [sign, colour](QPainter& p) { communitySignDraw(p, sign, colour); });
}

} // namespace pelorin
