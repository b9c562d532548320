#include "app/ui/nautical_waves.h"

namespace pelorin {

namespace {
// The two upper curves the footer's band and edge share.
void footerUpperCurves(QPainterPath& path, qreal w)
{
    path.moveTo(0, 4);
    path.cubicTo(0.2 * w, -2, 0.34 * w, 10, 0.54 * w, 4);
    path.cubicTo(0.73 * w, -2, 0.87 * w, 10, w, 3);
}

// The app bar's two swells, measured up from base: the fill's lie on the bottom edge, its
// line one pixel higher.
void appBarCrest(QPainterPath& path, qreal w, qreal base)
{
    path.moveTo(0, base - 20);
    path.cubicTo(0.18 * w, base - 36, 0.34 * w, base - 8, 0.54 * w, base - 11);
    path.cubicTo(0.72 * w, base - 20, 0.88 * w, base - 2, w, base - 11);
}
} // namespace

QPainterPath footerWaveBand(qreal w)
{
    QPainterPath path;
    footerUpperCurves(path, w);
    path.lineTo(w, 12);
    path.cubicTo(0.75 * w, 18, 0.55 * w, 7, 0.35 * w, 13);
    path.cubicTo(0.17 * w, 18, 0.08 * w, 7, 0, 12);
    path.closeSubpath();
    return path;
}

QPainterPath footerWaveEdge(qreal w)
{
    QPainterPath path;
    footerUpperCurves(path, w);
    return path;
}

QPainterPath appBarWaveFill(qreal w, qreal h)
{
    QPainterPath path;
    if (w <= 0 || h <= 0)
        return path;
    appBarCrest(path, w, h);
    path.lineTo(w, h);
    path.lineTo(0, h);
    path.closeSubpath();
    return path;
}

QPainterPath appBarWaveLine(qreal w, qreal h)
{
    QPainterPath path;
    if (w <= 0 || h <= 0)
        return path;
    appBarCrest(path, w, h - 1);
    return path;
}

QPainterPath oceanWave(qreal w, qreal h, qreal heightFraction, qreal amplitude)
{
    const qreal y = heightFraction * h;
    const qreal a = amplitude;
    QPainterPath path;
    path.moveTo(0, y);
    path.cubicTo(0.2 * w, y - a, 0.36 * w, y + a, 0.55 * w, y);
    path.cubicTo(0.76 * w, y + a, 0.9 * w, y - a, w, y);
    path.lineTo(w, h);
    path.lineTo(0, h);
    path.closeSubpath();
    return path;
}

} // namespace pelorin
