#pragma once

#include <QIcon>
#include <QPixmap>

class QColor;

namespace pelorin {

// The charter log's own signs: a flag for an arrival, a pin for a place, a crosshair for the GPS.
enum class CharterLogSign { Flag, Place, Location };

QIcon charterLogIcon(CharterLogSign sign, int size, const QColor& colour);
QPixmap charterLogPixmap(CharterLogSign sign, int size, const QColor& colour, qreal devicePixelRatio);

} // namespace pelorin
