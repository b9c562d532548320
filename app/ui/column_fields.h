#pragma once

#include <functional>

class QLineEdit;
class QPushButton;
class QString;
class QVBoxLayout;
class QWidget;

namespace pelorin {

// Rows an editor page lays in its column.

// A caption over a line edit of that object name, the caption its buddy and its accessible
// name; the caller sets the edit's text and limits.
QLineEdit* addCaptionedLineEdit(QVBoxLayout* column, QWidget* canvas, const QString& objectName, const QString& label);

// The page's "Save" button at the column's foot, a little apart from the rows above, enabled
// unless a save is under way.
QPushButton* addColumnSaveButton(QVBoxLayout* column, QWidget* canvas, const QString& language,
                                 const QString& objectName, bool saving);

// The "Try again" button a page's load error ends with, centred at the column's foot; a press
// runs retry.
QPushButton* addTryAgainButton(QVBoxLayout* column, QWidget* canvas, const QString& language,
                               std::function<void()> retry);

} // namespace pelorin
