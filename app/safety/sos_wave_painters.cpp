/*
 * Paints translucent waves along the bottom of a card. Both painters hand their colour to
 * sosPaintBands, which walks the painter's list from back to front and gives each band its
 * opacity; the band functions turn heights and swings into closed paths. y grows downwards, so a
 * larger f starts lower.
 */
#include "app/safety/sos_wave_painters.h"

#include <QPainter>

namespace pelorin {

namespace {

// The back band is the faintest; each one in front is a little stronger.
constexpr qreal kSosBandAlphas[] = {0.10, 0.14, 0.20};

QPainterPath sosClosedAlongBottom(QPainterPath path, QSizeF size)
{
    path.lineTo(size.width(), size.height());
    path.lineTo(0, size.height());
    path.closeSubpath();
    return path;
}

// Opacities are matched to bands by position, so a list may hold no more entries than
// kSosBandAlphas. The colour is a copy, and its own alpha is replaced.
template <typename Painter> void sosPaintBands(QPainter& painter, QSizeF size, QColor colour)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    int index = 0;
    for (const auto& band : Painter::bands()) {
        colour.setAlphaF(float(kSosBandAlphas[index++]));
        painter.fillPath(Painter::band(size, band), colour);
    }
    painter.restore();
}

} // namespace

const QList<SosOceanWavesPainter::Band>& SosOceanWavesPainter::bands()
{
    static const QList<Band> list{{0.86, 7}, {0.92, 6}, {0.97, 4}};
    return list;
}

QPainterPath SosOceanWavesPainter::band(QSizeF size, Band band)
{
    const qreal w = size.width();
    // In a card 100 high the first band has y = 86 and its control points at 79 and 93.
    const qreal y = band.f * size.height();
    QPainterPath path(QPointF(0, y));
    path.cubicTo(QPointF(0.20 * w, y - band.a), QPointF(0.36 * w, y + band.a), QPointF(0.55 * w, y));
    path.cubicTo(QPointF(0.76 * w, y + band.a), QPointF(0.90 * w, y - band.a), QPointF(w, y));
    return sosClosedAlongBottom(std::move(path), size);
}

void SosOceanWavesPainter::paint(QPainter& painter, QSizeF size, QColor cyan)
{
    sosPaintBands<SosOceanWavesPainter>(painter, size, cyan);
}

const QList<SosActionWavePainter::Band>& SosActionWavePainter::bands()
{
    static const QList<Band> list{{0.70, 0.08}, {0.82, 0.06}, {0.91, 0.04}};
    return list;
}

QPainterPath SosActionWavePainter::band(QSizeF size, Band band)
{
    const qreal w = size.width();
    const qreal h = size.height();
    const qreal f = band.f;
    const qreal a = band.a;
    QPainterPath path(QPointF(0, f * h));
    path.cubicTo(QPointF(0.24 * w, (f - a) * h), QPointF(0.38 * w, (f + a) * h), QPointF(0.62 * w, f * h));
    // The right end sits a little higher than the left: with h = 100, f = 0.70 and a = 0.08 the
    // band starts at 70 and ends at 67.2.
    path.cubicTo(QPointF(0.80 * w, (f + a) * h), QPointF(0.92 * w, (f - a) * h), QPointF(w, (f - 0.35 * a) * h));
    return sosClosedAlongBottom(std::move(path), size);
}

void SosActionWavePainter::paint(QPainter& painter, QSizeF size, QColor accent)
{
    sosPaintBands<SosActionWavePainter>(painter, size, accent);
}

} // namespace pelorin
