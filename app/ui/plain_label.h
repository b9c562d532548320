#pragma once

#include <QColor>
#include <QLabel>
#include <QString>

namespace pelorin {

// A wrapping plain-text label in one pixel size, weight and colour on a transparent background.
// Gives a label that pixel size, weight and colour on a transparent background.
void styleLabel(QLabel* label, int pixelSize, int weight, const QColor& colour);

QLabel* plainLabel(const QString& text, int pixelSize, int weight, const QColor& colour, QWidget* parent);

} // namespace pelorin
