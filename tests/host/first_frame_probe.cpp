// The program as the user starts it, ending at its first painted frame after writing every
// shared library then mapped into it, one path a line: what the start loaded.

#include "host/host_window.h"
#include "host/program.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QSet>
#include <cstdio>

namespace {

class FirstFrameProbe final : public QObject {
public:
    explicit FirstFrameProbe(QWidget* window) : QObject(window), m_window(window)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || !watched->isWidgetType()
            || static_cast<QWidget*>(watched)->window() != m_window)
            return false;
        QCoreApplication::instance()->removeEventFilter(this);
        QFile maps(QStringLiteral("/proc/self/maps"));
        QSet<QByteArray> written;
        if (maps.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : maps.readAll().split('\n')) {
                const qsizetype path = line.indexOf('/');
                if (path >= 0 && line.contains(".so") && !written.contains(line.mid(path))) {
                    written.insert(line.mid(path));
                    std::printf("%s\n", line.mid(path).constData());
                }
            }
        }
        std::fflush(stdout);
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
        return false;
    }

private:
    QWidget* m_window;
};

} // namespace

int main(int argc, char** argv)
{
    return pelorin::runProgram(argc, argv, [](pelorin::HostWindow& window) { new FirstFrameProbe(&window); });
}
