#pragma once

// Messages under the fields of a form: where they go, how long they stay and the room they keep.

#include "app/core/field_problem.h"

#include <QString>
#include <utility>
#include <vector>

class QLabel;
class QWidget;

namespace pelorin {

// Shows `text` on a field's message or help line (empty text hides it). Once shown, the line
// keeps its room when it goes, so that the fields below stay under the pointer. With a control,
// the line goes at the control's next edit: the edit may mend the fault, and the next save
// checks again.
void showFieldLine(QLabel* line, const QString& text, QWidget* control = nullptr);

// Shows `text` in the error colour right under the field (empty text hides it), as a line of
// showFieldLine that follows the field's edits. The message is a label named after the field
// with "Message" appended, placed in the field's own layout.
void setFieldMessage(QWidget* field, const QString& text);
// The message label under the field, or null when none was ever shown.
QLabel* fieldMessageLabel(const QWidget* field);

// Focuses the field and, inside a scrolled form, scrolls it into view together with the name
// above it and its message below.
void bringFieldIntoView(QWidget* field);

// Clears the messages of `fields` (each a form key and its control), shows each problem at
// the control of its key and brings the first into view; true when there was none.
bool showFieldProblems(const FieldProblems& problems, const std::vector<std::pair<QString, QWidget*>>& fields);

} // namespace pelorin
