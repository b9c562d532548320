#include "app/community/community_interest_marks.h"

#include "app/ui/handset_path.h"

#include <QPainter>
#include <QPainterPath>

namespace pelorin {

namespace {

void markDocument(QPainter& p)
{
    QPainterPath page;
    page.moveTo(6, 3);
    page.lineTo(14, 3);
    page.lineTo(19, 8);
    page.lineTo(19, 21);
    page.lineTo(6, 21);
    page.closeSubpath();
    p.drawPath(page);
    p.drawPolyline(QPolygonF({QPointF(14, 3), QPointF(14, 8), QPointF(19, 8)}));
    p.drawLine(QPointF(9, 12), QPointF(16, 12));
    p.drawLine(QPointF(9, 15), QPointF(16, 15));
    p.drawLine(QPointF(9, 18), QPointF(13, 18));
}

void markPhone(QPainter& p)
{
    p.drawPath(handsetPath());
}

void markMail(QPainter& p)
{
    p.drawRoundedRect(QRectF(3, 5.5, 18, 13), 1.5, 1.5);
    p.drawPolyline(QPolygonF({QPointF(3.5, 6.5), QPointF(12, 13), QPointF(20.5, 6.5)}));
}

} // namespace

QPixmap interestMemberMarkPixmap(InterestMemberMark mark, int size, const QColor& colour, qreal devicePixelRatio)
{
    if (mark == InterestMemberMark::None)
        return {};
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 24.0, size / 24.0);
    p.setPen(QPen(colour, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (mark) {
    case InterestMemberMark::Document:
        markDocument(p);
        break;
    case InterestMemberMark::Phone:
        markPhone(p);
        break;
    case InterestMemberMark::Mail:
        markMail(p);
        break;
    case InterestMemberMark::None:
        break;
    }
    return pixmap;
}

} // namespace pelorin
