#pragma once

#include <QColor>
#include <QPainterPath>
#include <QSizeF>
#include <array>

class QPainter;

namespace pelorin {

// One wave of a community tile: its baseline as a share of the height, how far its curve swings
// in logical pixels, and its translucent colour.
struct CommunityTileWave {
    qreal baseline;
    qreal amplitude;
    QColor colour;
};

// The three waves over the lower part of a community hub tile, the later ones over the earlier.
class CommunityTileWavePainter {
public:
    static const std::array<CommunityTileWave, 3>& waves();
    // The wave's closed shape on a canvas of that size: two curves across, then down and back.
    static QPainterPath path(const CommunityTileWave& wave, QSizeF size);

    void paint(QPainter& painter, QSizeF size) const;
};

} // namespace pelorin
