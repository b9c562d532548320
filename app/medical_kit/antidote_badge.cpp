/*
 * Paints a fixed 40 by 40 pixel badge: a rounded square with a horizontal gradient and a white
 * flask centred on top. The flask is a separate drawing function handed to gridSignPixmap(), which
 * receives the device pixel ratio along with the size.
 */
#include "app/medical_kit/antidote_badge.h"

#include "app/ui/nautical_icons.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace pelorin {

namespace {

// The badge is a fixed sign, the same in both themes, like the app bar's navy.
const QColor kAntidoteTealFrom(0x00, 0x89, 0x7B);
const QColor kAntidoteTealTo(0x26, 0xC6, 0xDA);

void drawAntidoteFlask(QPainter& painter)
{
    QPen pen(Qt::white, 1.8);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.drawPath(
        polylinePath({{9, 3}, {9, 9.5}, {4.5, 18.5}, {5.5, 21}, {18.5, 21}, {19.5, 18.5}, {15, 9.5}, {15, 3}}));
    painter.drawLine(QPointF(7.5, 3), QPointF(16.5, 3));
    // The outline pen is switched off so that the liquid is a plain fill and does not grow by a
    // stroke's width.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawPath(polygonPath({{7.2, 15}, {16.8, 15}, {18.5, 19.5}, {5.5, 19.5}}));
}

} // namespace

AntidoteBadge::AntidoteBadge(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("antidoteBadge"));
    setFixedSize(40, 40);
}

void AntidoteBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(rect().topLeft(), rect().topRight());
    gradient.setColorAt(0, kAntidoteTealFrom);
    gradient.setColorAt(1, kAntidoteTealTo);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRoundedRect(rect(), 10, 10);
    const int sign = 24;
    // With a 40 pixel badge and a 24 pixel sign the offset is (40 - 24) / 2 = 8 on both axes.
    painter.drawPixmap((width() - sign) / 2, (height() - sign) / 2,
                       gridSignPixmap(sign, devicePixelRatioF(), drawAntidoteFlask));
}

} // namespace pelorin
