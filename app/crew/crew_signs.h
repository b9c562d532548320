#pragma once

#include <QPixmap>

class QColor;

namespace pelorin {

// The crew screens' own marks on the 24-unit grid: a shield (the owner), a shield with a tick
// (a card that offers no action) and a clipboard (a task).
QPixmap crewShieldPixmap(int size, const QColor& colour, qreal devicePixelRatio);
QPixmap crewVerifiedPixmap(int size, const QColor& colour, qreal devicePixelRatio);
QPixmap crewTaskPixmap(int size, const QColor& colour, qreal devicePixelRatio);

} // namespace pelorin
