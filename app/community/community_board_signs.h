#pragma once

#include <QPixmap>

class QColor;

namespace pelorin {

// The board's own marks on the 24-unit grid: a megaphone (published listings) and a note
// (saved listings).
QPixmap communityMegaphonePixmap(int size, const QColor& colour, qreal devicePixelRatio);
QPixmap communityNotePixmap(int size, const QColor& colour, qreal devicePixelRatio);

} // namespace pelorin
