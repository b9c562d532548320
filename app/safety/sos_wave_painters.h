#pragma once

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QSizeF>

class QPainter;

namespace pelorin {

// The emergency hub's decoration: translucent bands of sea along the bottom of a card. Both
// only draw what they are given; nothing in them changes, so they never ask to repaint.

// The header card's three cyan bands. a is in logical pixels.
class SosOceanWavesPainter {
public:
    struct Band {
        qreal f; // the wave's height as a share of the card's height
        qreal a; // how far the control points rise and fall, in pixels
    };
    static const QList<Band>& bands();
    static QPainterPath band(QSizeF size, Band band);
    static void paint(QPainter& painter, QSizeF size, QColor cyan);
};

// Each tile's three bands in its accent colour. a is a share of the tile's height.
class SosActionWavePainter {
public:
    struct Band {
        qreal f;
        qreal a;
    };
    static const QList<Band>& bands();
    static QPainterPath band(QSizeF size, Band band);
    static void paint(QPainter& painter, QSizeF size, QColor accent);
};

} // namespace pelorin
