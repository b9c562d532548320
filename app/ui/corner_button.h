#pragma once

class QAbstractButton;
class QIcon;
class QString;
class QWidget;

namespace pelorin {

// Keeps a floating action button in its parent's bottom-right corner, above the parent's other
// children, whenever the parent resizes or the button's text changes its size. The button is
// placed at once; the placement ends with the button.
void keepInCorner(QWidget* button, int margin = 24);
// Places the button there once, after its text or the host's content changed.
void placeInCorner(QWidget* button, int margin = 24);
// Gives a floating action button its label, sign and the theme's container colours; called again
// on every build so a theme switch repaints it.
void styleCornerButton(QAbstractButton* button, const QString& label, const QIcon& icon);

} // namespace pelorin
