#pragma once

class QLayout;
class QVBoxLayout;
class QWidget;

namespace pelorin {

// Takes a widget off the screen at once and deletes it later: a rebuild may run inside one of
// its signals. Nothing for null.
void discardLater(QWidget* widget);

// Empties a layout that is about to be filled again, discarding its widgets so: the new ones
// are built before the deferred delete runs.
void clearLayoutLater(QLayout* layout);

// A panel built afresh: the old body discarded so, a new one added to the panel's layout, and
// its column (no margins, `spacing` apart) to fill.
QVBoxLayout* renewBody(QWidget* panel, QWidget*& body, int spacing);

} // namespace pelorin
