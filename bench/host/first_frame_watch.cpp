#include "bench/host/first_frame_watch.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QSet>
#include <QWidget>
#include <cstdio>

namespace pelorin::bench {

namespace {

// Posted once the first frame is painted; delivered ahead of the normal-priority work the
// program queued after its first frame, which the start does not include.
const QEvent::Type kFirstFrameDone = QEvent::Type(QEvent::registerEventType());

// The shared libraries mapped now, one path a line on standard output; with `every`, every
// file mapped (fonts and font caches too), for evicting them from the file cache.
void printMappedFiles(bool every)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return;
    QSet<QByteArray> printed;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const qsizetype path = line.indexOf('/');
        if (path >= 0 && (every || line.contains(".so")) && !printed.contains(line.mid(path))) {
            printed.insert(line.mid(path));
            std::printf("%s\n", line.mid(path).constData());
        }
    }
    std::fflush(stdout);
}

// The window as the X server holds it, to compare the first frame of two builds pixel by pixel.
void captureWindow(QWidget* window, const QString& path)
{
    if (QScreen* screen = QGuiApplication::primaryScreen())
        screen->grabWindow(window->winId()).save(path);
}

} // namespace

FirstFrameWatch::FirstFrameWatch(QWidget* window) : QObject(window), m_window(window)
{
    QCoreApplication::instance()->installEventFilter(this);
}

bool FirstFrameWatch::event(QEvent* event)
{
    if (event->type() != kFirstFrameDone)
        return QObject::event(event);
    const QString capture = qEnvironmentVariable("PELORIN_BENCH_CAPTURE");
    if (!capture.isEmpty())
        captureWindow(m_window, capture);
    // The loop would still deliver what is already queued before it returns.
    QCoreApplication::removePostedEvents(nullptr);
    QCoreApplication::exit(0);
    return true;
}

bool FirstFrameWatch::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_done && event->type() == QEvent::Paint && m_window->isVisible()) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == m_window) {
            m_done = true;
            QCoreApplication::instance()->removeEventFilter(this);
            // What was loaded before the first frame, when asked: not part of a timed run.
            if (qEnvironmentVariableIsSet("PELORIN_BENCH_PRINT_LIBRARIES"))
                printMappedFiles(qEnvironmentVariable("PELORIN_BENCH_PRINT_LIBRARIES") == QLatin1String("all"));
            // Posted behind the paint, so the backing store is flushed before it.
            QCoreApplication::postEvent(this, new QEvent(kFirstFrameDone), Qt::HighEventPriority);
        }
    }
    return false;
}

} // namespace pelorin::bench
