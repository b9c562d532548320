// A second baseline of Pelorin's start: the bare window with one line of text on it, so the
// text machinery any window with words pays for (the font list, one face, shaping) is counted
// apart from the program's own work.

#include "bench/host/first_frame_watch.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare label"));
    window.setGeometry(QRect(QPoint(10, 10), QSize(1280, 720)));
    auto* column = new QVBoxLayout(&window);
    column->addWidget(new QLabel(QStringLiteral("Everything for your boat. One app."), &window), 0, Qt::AlignCenter);
    new pelorin::bench::FirstFrameWatch(&window);
    window.show();
    return application.exec();
}
