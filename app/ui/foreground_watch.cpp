/*
 * Watches a page's window through event filters and reports its visibility and its return from the
 * minimised state. The window is looked up at construction and again when a Show or ParentChange
 * of the page arrives.
 */
#include "app/ui/foreground_watch.h"

#include <QEvent>
#include <QWindowStateChangeEvent>

namespace pelorin {

ForegroundWatch::ForegroundWatch(QWidget* page) : QObject(page), m_page(page)
{
    page->installEventFilter(this);
    watchWindow();
}

void ForegroundWatch::watchWindow()
{
    QWidget* window = m_page ? m_page->window() : nullptr;
    if (window == m_window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (m_window && m_window != m_page)
        m_window->installEventFilter(this);
}

// False while no window is known, and for a hidden or minimised one.
bool ForegroundWatch::inForeground() const
{
    return m_window && m_window->isVisible() && !(m_window->windowState() & Qt::WindowMinimized);
}

bool ForegroundWatch::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_page && (event->type() == QEvent::Show || event->type() == QEvent::ParentChange))
        watchWindow();
    // Sent on each of these events, even when the answer is the same as before.
    if (watched == m_window
        && (event->type() == QEvent::Show || event->type() == QEvent::Hide
            || event->type() == QEvent::WindowStateChange))
        emit changed(inForeground());
    if (watched == m_window && event->type() == QEvent::WindowStateChange) {
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        // Needs both states: minimised to maximised counts as a return, normal to maximised does
        // not.
        if ((change->oldState() & Qt::WindowMinimized) && !(m_window->windowState() & Qt::WindowMinimized))
            emit returned();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace pelorin
