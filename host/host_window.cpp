#include "host/host_window.h"

#include "host/native_plugins.h"
#include "platform/engine/engine_view_controller.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDebug>
#include <QTimer>
#include <QVBoxLayout>

namespace pelorin {

HostWindow::HostWindow(engine::EngineProject project) : m_project(std::move(project))
{
    setObjectName(QStringLiteral("hostWindow"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

HostWindow::~HostWindow()
{
    // The engine shuts down (and takes the application's widgets with it) before the window.
    m_controller.reset();
}

bool HostWindow::openWindow(const QString& title, const QPoint& origin, const QSize& size)
{
    setWindowTitle(title);
    // The client area; Qt scales logical pixels by the screen's DPI and the frame is the
    // window manager's.
    setGeometry(QRect(origin, size));
    return afterCreate();
}

bool HostWindow::afterCreate()
{
    m_controller = engine::EngineViewController::create(m_project, size());
    if (!m_controller)
        return false;
    registerNativePlugins(m_controller->channels(), engine::EngineProject::resolve(m_project.deferredPlugins));
    embedContent(m_controller->view());
    m_controller->setNextFrameCallback([this] { reveal(); });
    connect(m_controller.get(), &engine::EngineViewController::entryFailed, this, &HostWindow::startFailed);
    m_controller->forceRedraw();
    return true;
}

void HostWindow::embedContent(QWidget* content)
{
    layout()->addWidget(content);
    content->resize(size());
    content->setFocus();
}

void HostWindow::reveal()
{
    m_revealed = true;
    // Watches for the first paint of the window, whichever of its widgets draws it.
    QCoreApplication::instance()->installEventFilter(this);
    showNormal();
}

bool HostWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint && watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == this) {
        QCoreApplication::instance()->removeEventFilter(this);
        QTimer::singleShot(0, this, &HostWindow::firstFrameShown);
    }
    return QWidget::eventFilter(watched, event);
}

void HostWindow::bringToFront()
{
    qDebug().noquote() << QStringLiteral("Another start of Pelorin brought this window to the front.");
    if (!m_revealed)
        return;
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

void HostWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (m_quitWhenClosed)
        QCoreApplication::quit();
}

} // namespace pelorin
