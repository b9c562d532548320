#pragma once

class QPainter;
class QWidget;

namespace pelorin {

// The red count at a bell's upper right, in the widget's font at 11 px; a long number grows to
// the left so it stays inside the widget. Nothing for a count of 0 or less.
void paintCountBadge(QPainter& painter, const QWidget& bell, int count);

} // namespace pelorin
