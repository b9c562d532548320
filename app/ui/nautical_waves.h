#pragma once

#include <QPainterPath>

namespace pelorin {

// The wave shapes of the footer, the app bar and the about card, in logical pixels with y
// growing downwards; w and h are the size of the area they cover.

// The footer's filled band and its upper edge alone.
QPainterPath footerWaveBand(qreal w);
QPainterPath footerWaveEdge(qreal w);

// The app bar's filled wave along its bottom and the line one pixel above its upper edge;
// both empty when the area has no size.
QPainterPath appBarWaveFill(qreal w, qreal h);
QPainterPath appBarWaveLine(qreal w, qreal h);

// One filled ocean wave: its crest line at heightFraction of h, swinging by amplitude, filled
// down to the bottom. The about card draws three; the SOS screen uses the same routine.
QPainterPath oceanWave(qreal w, qreal h, qreal heightFraction, qreal amplitude);

} // namespace pelorin
