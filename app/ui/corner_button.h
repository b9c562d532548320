#pragma once

class QWidget;

namespace pelorin {

// Keeps a floating action button in its parent's bottom-right corner, above the parent's other
// children, whenever the parent resizes or the button's text changes its size. The button is
// placed at once; the placement ends with the button.
void keepInCorner(QWidget* button, int margin = 24);

} // namespace pelorin
