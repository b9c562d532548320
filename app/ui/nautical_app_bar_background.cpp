/*
 * Paints a left-to-right sea gradient, a translucent wave over it and a thin light line along the
 * wave, in that order, since each covers what lies below. The wave shapes are computed from the
 * widget's current size, so a resize needs no stored state.
 */
#include "app/ui/nautical_app_bar_background.h"

#include "app/ui/nautical_waves.h"

#include <QLinearGradient>
#include <QPainter>

namespace pelorin {

namespace {

const QRgb kAppBarWave = 0xFF46B5C8;

} // namespace

QColor NauticalAppBarBackground::tint(qreal opacity)
{
    QColor colour = QColor::fromRgba(kAppBarWave);
    // Replaces the constant's full opacity; the 0xAA / 255.0 in paintEvent(), for instance, is
    // about two thirds.
    colour.setAlphaF(float(opacity));
    return colour;
}

NauticalAppBarBackground::NauticalAppBarBackground(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void NauticalAppBarBackground::paintEvent(QPaintEvent*)
{
    const qreal w = width(), h = height();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sea(0, 0, w, 0);
    sea.setColorAt(0.0, QColor::fromRgba(0xFF071D3B));
    sea.setColorAt(0.5, QColor::fromRgba(0xFF075B78));
    sea.setColorAt(1.0, QColor::fromRgba(0xFF06A4A8));
    p.fillRect(rect(), sea);

    p.fillPath(appBarWaveFill(w, h), tint(0xAA / 255.0));
    p.setPen(QPen(QColor::fromRgba(0xA9C6EFF1), 1.3));
    p.setBrush(Qt::NoBrush);
    p.drawPath(appBarWaveLine(w, h));
}

} // namespace pelorin
