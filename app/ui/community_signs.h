#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace pelorin {

// The signs of the board's filters and hub tiles, drawn in one colour on the 24 by 24 grid.
enum class CommunitySign {
    Tools,
    Wrench,
    Sailing,
    SpeechBubbles,
    Tune,
    Badge,
    MapPin,
    Briefcase,
    People,
    Calendar,
    Close,
    Search,
    Reset,
    Collapse,
    Person,
};

QPixmap communitySignPixmap(CommunitySign sign, int size, const QColor& colour, qreal devicePixelRatio);
QIcon communitySignIcon(CommunitySign sign, int size, const QColor& colour);

} // namespace pelorin
