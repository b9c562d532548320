#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

namespace pelorin {

// The sign of an emergency kind: a flame (fire), a sailing boat (abandon ship), waves (man
// overboard), a medical bag (medical emergency).
QPixmap musterKindPixmap(const QString& kind, int size, const QColor& colour, qreal devicePixelRatio);

} // namespace pelorin
