#include "bench/host/first_frame_watch.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace pelorin::bench {

FirstFrameWatch::FirstFrameWatch(QWidget* window) : QObject(window), m_window(window)
{
    QCoreApplication::instance()->installEventFilter(this);
}

bool FirstFrameWatch::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_done && event->type() == QEvent::Paint && m_window->isVisible()) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == m_window) {
            m_done = true;
            QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
        }
    }
    return false;
}

} // namespace pelorin::bench
