#pragma once

#include <QColor>
#include <QPixmap>

namespace pelorin {

// The signs of the navigation reference pages and the VHF guide, on the 24 by 24 grid.
enum class ReferenceSign {
    LightBulb,
    Speaker,
    Boat,
    Wind,
    OpposedArrows,
    Question,
    RisingTrend,
    Gear,
    Shield,
    Search,
    Offline,
    Document,
    Plus,
    Delete,
    Radio,
    Rules,
};

QPixmap referenceSignPixmap(ReferenceSign sign, int size, const QColor& colour, qreal devicePixelRatio = 2.0);

} // namespace pelorin
