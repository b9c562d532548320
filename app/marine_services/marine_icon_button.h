#pragma once

#include "app/ui/nautical_icons.h"

#include <QString>

class QColor;
class QToolButton;
class QWidget;

namespace pelorin {

// A flat sign button of the directory's panels, its tip also what a screen reader says.
QToolButton* marineIconButton(const QString& name, NauticalIcon icon, const QString& tip, const QColor& colour,
                              QWidget* parent);

} // namespace pelorin
