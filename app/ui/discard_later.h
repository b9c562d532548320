#pragma once

class QLayout;
class QWidget;

namespace pelorin {

// Takes a widget off the screen at once and deletes it later: a rebuild may run inside one of
// its signals. Nothing for null.
void discardLater(QWidget* widget);

// Empties a layout that is about to be filled again, discarding its widgets so: the new ones
// are built before the deferred delete runs.
void clearLayoutLater(QLayout* layout);

} // namespace pelorin
