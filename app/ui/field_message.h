#pragma once

#include "app/core/field_problem.h"

#include <QString>
#include <utility>
#include <vector>

class QLabel;
class QWidget;

namespace pelorin {

// Shows `text` in the error colour right under the field (empty text hides it). The message is
// a label named after the field with "Message" appended, placed in the field's own layout.
void setFieldMessage(QWidget* field, const QString& text);
// The message label under the field, or null when none was ever shown.
QLabel* fieldMessageLabel(const QWidget* field);

// Clears the messages of `fields` (each a form key and its control), shows each problem at
// the control of its key and focuses the first, scrolling it and its message into view inside
// a scrolled form; true when there was none.
bool showFieldProblems(const FieldProblems& problems, const std::vector<std::pair<QString, QWidget*>>& fields);

} // namespace pelorin
