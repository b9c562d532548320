#pragma once

#include <QColor>
#include <QPixmap>

namespace pelorin {

// The signs of the emergency hub's eight tiles.
enum class SosTileSign { LifeRing, Muster, Rules, Siren, Warning, Phone, Crosshair, Radio };

QPixmap sosTilePixmap(SosTileSign sign, int size, const QColor& colour, qreal devicePixelRatio);

} // namespace pelorin
