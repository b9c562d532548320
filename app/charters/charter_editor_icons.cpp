#include "app/charters/charter_editor_icons.h"

#include "app/ui/nautical_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <array>

namespace pelorin {

namespace {

void charterSignDraw(QPainter& p, CharterSign sign, const QColor& colour)
{
    p.setPen(QPen(colour, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (sign) {
    case CharterSign::Sailing: {
        QPainterPath sail;
        sail.moveTo(11, 3);
        sail.lineTo(11, 15);
        sail.lineTo(4, 15);
        sail.closeSubpath();
        p.drawPath(sail);
        QPainterPath jib;
        jib.moveTo(13, 6);
        jib.lineTo(19, 15);
        jib.lineTo(13, 15);
        jib.closeSubpath();
        p.drawPath(jib);
        QPainterPath hull;
        hull.moveTo(3, 17.5);
        hull.lineTo(21, 17.5);
        hull.lineTo(18, 21);
        hull.lineTo(6, 21);
        hull.closeSubpath();
        p.drawPath(hull);
        break;
    }
    case CharterSign::Globe:
        p.drawEllipse(QRectF(3, 3, 18, 18));
        p.drawEllipse(QRectF(8, 3, 8, 18));
        p.drawLine(QPointF(3, 12), QPointF(21, 12));
        p.drawLine(QPointF(4.5, 7.5), QPointF(19.5, 7.5));
        p.drawLine(QPointF(4.5, 16.5), QPointF(19.5, 16.5));
        break;
    case CharterSign::Banknotes:
        p.drawRoundedRect(QRectF(2.5, 6, 17, 11), 1.5, 1.5);
        p.drawEllipse(QRectF(8.5, 9, 5, 5));
        p.drawLine(QPointF(5, 19.5), QPointF(21.5, 19.5));
        p.drawLine(QPointF(21.5, 19.5), QPointF(21.5, 9));
        break;
    case CharterSign::Receipt:
        p.drawPath(polygonPath({{5, 3}, {19, 3}, {19, 21}, {16.5, 19.5}, {14, 21}, {12, 19.5}, {10, 21}, {7.5, 19.5}, {5, 21}}));
        p.drawLine(QPointF(8.5, 8), QPointF(15.5, 8));
        p.drawLine(QPointF(8.5, 12), QPointF(15.5, 12));
        break;
    case CharterSign::Calculator:
        p.drawRoundedRect(QRectF(5, 2.5, 14, 19), 2, 2);
        p.drawRect(QRectF(8, 5.5, 8, 4));
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 3; ++col)
                p.drawPoint(QPointF(8.5 + col * 3.5, 13 + row * 3));
        }
        break;
    case CharterSign::Wallet:
        p.drawRoundedRect(QRectF(3, 6, 18, 14), 2, 2);
        p.drawLine(QPointF(5, 6), QPointF(16, 3));
        p.drawRoundedRect(QRectF(14, 10.5, 7, 5), 1.5, 1.5);
        break;
    case CharterSign::People:
        p.drawEllipse(QRectF(6, 4, 6, 6));
        p.drawArc(QRectF(3, 12, 12, 12), 0, 180 * 16);
        p.drawEllipse(QRectF(14, 5.5, 5, 5));
        p.drawArc(QRectF(14, 13, 8, 9), 0, 180 * 16);
        break;
    case CharterSign::Clock:
        p.drawEllipse(QRectF(3, 3, 18, 18));
        p.drawLine(QPointF(12, 7), QPointF(12, 12));
        p.drawLine(QPointF(12, 12), QPointF(15.5, 14));
        break;
    }
}

} // namespace

QIcon charterSignIcon(CharterSign sign, int size, const QColor& colour)
{
    return gridSignIcon(size, [sign, colour](QPainter& painter) { charterSignDraw(painter, sign, colour); });
}

CharterSign charterStepSign(int step)
{
    static constexpr std::array<CharterSign, 7> signs{CharterSign::Sailing,    CharterSign::Globe,  CharterSign::Banknotes,
                                                      CharterSign::Receipt,    CharterSign::Calculator, CharterSign::Wallet,
                                                      CharterSign::People};
    return signs.at(std::size_t(step));
}

} // namespace pelorin
