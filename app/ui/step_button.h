#pragma once

#include <QString>

class QToolButton;
class QWidget;

namespace pelorin {

// A round "−" or "+" beside a count, styled by the frame's control rules in both themes. The
// description, when given, is the tool tip and what a screen reader says.
QToolButton* stepButton(const QString& objectName, const QString& sign, const QString& description, int size,
                        QWidget* parent);

} // namespace pelorin
