// The baseline of Pelorin's start: a bare Qt Widgets window of the same size, ending once it
// has painted its first frame.

#include "bench/host/first_frame_watch.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare"));
    window.setGeometry(QRect(QPoint(10, 10), QSize(1280, 720)));
    new pelorin::bench::FirstFrameWatch(&window);
    window.show();
    return application.exec();
}
