/*
 * Drives Qt's per-window WA_KeyboardFocusChange flag from input seen by one filter on the
 * application. A mouse press clears the flag, a navigation key sets it, and painting code reads it
 * back through `shows`.
 */
#include "app/ui/focus_visibility.h"

#include "app/ui/application_filter.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

namespace pelorin {

namespace {

// Other keys leave the flag as it is: typing a letter after a click brings no ring back.
bool movesFocus(int key)
{
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

// Qt keeps the flag on the window; the focused widget is repainted so its ring follows at once.
void setShown(QWidget* window, bool shown)
{
    // Stops here when nothing changes, so a held arrow key does not repaint the focused widget on
    // each repeat.
    if (!window || window->testAttribute(Qt::WA_KeyboardFocusChange) == shown)
        return;
    window->setAttribute(Qt::WA_KeyboardFocusChange, shown);
    if (QWidget* focused = window->focusWidget())
        focused->update();
}

} // namespace

FocusVisibility::FocusVisibility(QObject* parent) : QObject(parent)
{
}

void FocusVisibility::install()
{
    // The filter is a child of the application, which deletes it.
    installApplicationFilterOnce<FocusVisibility>("pelorinFocusVisibility",
                                                  [](QObject* app) { return new FocusVisibility(app); });
}

bool FocusVisibility::shows(const QWidget& widget)
{
    return widget.hasFocus() && widget.window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

bool FocusVisibility::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::KeyPress)
        return false;
    // An application filter also sees events sent to objects that are not widgets, such as native
    // window objects; those are skipped.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget)
        return false;
    if (type == QEvent::MouseButtonPress)
        setShown(widget->window(), false);
    else if (movesFocus(static_cast<QKeyEvent*>(event)->key()))
        setShown(widget->window(), true);
    // False lets the press go on to its receiver; the filter only observes.
    return false;
}

} // namespace pelorin
