#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace pelorin {

// The fuel pump of the Fuel tab: its button, statistics card and empty state.
QPixmap fuelPumpPixmap(int size, const QColor& colour, qreal devicePixelRatio);
QIcon fuelPumpIcon(int size, const QColor& colour);

} // namespace pelorin
