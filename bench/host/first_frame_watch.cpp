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

// The shared libraries mapped now, one path a line on standard output.
void printMappedLibraries()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return;
    QSet<QByteArray> printed;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const qsizetype path = line.indexOf('/');
        if (path >= 0 && line.contains(".so") && !printed.contains(line.mid(path))) {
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

bool FirstFrameWatch::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_done && event->type() == QEvent::Paint && m_window->isVisible()) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == m_window) {
            m_done = true;
            // What was loaded before the first frame, when asked: not part of a timed run.
            if (qEnvironmentVariableIsSet("PELORIN_BENCH_PRINT_LIBRARIES"))
                printMappedLibraries();
            const QString capture = qEnvironmentVariable("PELORIN_BENCH_CAPTURE");
            if (!capture.isEmpty())
                QMetaObject::invokeMethod(m_window, [this, capture] { captureWindow(m_window, capture); }, Qt::QueuedConnection);
            QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
        }
    }
    return false;
}

} // namespace pelorin::bench
