#pragma once

#include "app/ui/app_theme.h"

#include <QColor>
#include <QLabel>
#include <QString>

namespace pelorin {

// One colour of the scheme, looked up again in whatever theme is current.
using SchemeColour = QColor ColorScheme::*;

// Gives a label that pixel size, weight and colour on a transparent background.
void styleLabel(QLabel* label, int pixelSize, int weight, const QColor& colour);
// The same in the scheme's colour, restyled on every theme switch, for labels whose owner is
// not built again when the theme changes (overlay cards, sheets).
void styleLabel(QLabel* label, int pixelSize, int weight, SchemeColour colour);

// A wrapping plain-text label in one pixel size, weight and colour on a transparent background.
QLabel* plainLabel(const QString& text, int pixelSize, int weight, const QColor& colour, QWidget* parent);
QLabel* plainLabel(const QString& text, int pixelSize, int weight, SchemeColour colour, QWidget* parent);

} // namespace pelorin
