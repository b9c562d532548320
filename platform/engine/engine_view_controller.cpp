/*
 * Loads the application library, runs its entry from the event loop and paces the frames of its
 * view. The entry is looked up before the controller is built, so a controller exists only with an
 * entry to call. The constructor fills the context that the entry later receives by pointer, then
 * queues the call. A new root widget or a forced redraw queues a frame, and the drawn frame uses
 * up the pending callback. A failed entry drops that callback and is signalled instead.
 */
#include "platform/engine/engine_view_controller.h"

#include "platform/engine/engine_content_view.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLayout>
#include <QLibrary>
#include <cstdio>
#include <exception>

namespace pelorin::engine {

namespace {

void writeDiagnostic(const QString& line)
{
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
}

// The library stays loaded for the rest of the process: the application's widgets and
// singletons live in its code until the very end.
AppEntry loadEntry(const QString& libraryPath, QString& failure)
{
    if (!QFileInfo(libraryPath).isFile()) {
        failure = QStringLiteral("pelorin: the application library is missing: %1").arg(libraryPath);
        return nullptr;
    }
    // This local object may go at return: a QLibrary's destructor does not unload the library, so
    // the entry pointer stays valid.
    QLibrary library(libraryPath);
    if (!library.load()) {
        failure = QStringLiteral("pelorin: the application library cannot be loaded: %1").arg(library.errorString());
        return nullptr;
    }
    auto entry = reinterpret_cast<AppEntry>(library.resolve(kAppEntrySymbol));
    if (!entry) {
        failure = QStringLiteral("pelorin: the application library %1 has no entry %2")
                      .arg(libraryPath, QString::fromLatin1(kAppEntrySymbol));
        return nullptr;
    }
    return entry;
}

} // namespace

std::unique_ptr<EngineViewController> EngineViewController::create(const EngineProject& project, const QSize& viewSize,
                                                                   QString* failure)
{
    QString problem;
    const AppEntry entry = loadEntry(EngineProject::resolve(project.applicationLibrary), problem);
    if (!entry) {
        writeDiagnostic(problem);
        if (failure)
            *failure = problem;
        return nullptr;
    }
    return std::unique_ptr<EngineViewController>(new EngineViewController(project, entry, viewSize));
}

EngineViewController::EngineViewController(const EngineProject& project, AppEntry entry, const QSize& viewSize)
    : m_assetsPath(EngineProject::resolve(project.assetsFolder)), m_entry(entry), m_view(new EngineContentView)
{
    m_view->resize(viewSize);
    m_context.arguments = project.entryArguments;
    m_context.channels = &m_channels;
    m_context.assetsPath = m_assetsPath;
    m_context.view = m_view.data();
    connect(m_view.data(), &EngineContentView::rootWidgetChanged, this, &EngineViewController::scheduleFrame);
    // The queued call is bound to this object, so it is dropped if the controller is destroyed
    // before the loop runs it.
    QMetaObject::invokeMethod(this, &EngineViewController::runEntry, Qt::QueuedConnection);
}

// A parent widget may have deleted the view already; the QPointer is then null and the delete does
// nothing.
EngineViewController::~EngineViewController()
{
    // The application's widgets go before the channels they may still hold replies of.
    delete m_view.data();
}

QWidget* EngineViewController::view() const
{
    return m_view.data();
}

void EngineViewController::setNextFrameCallback(std::function<void()> callback)
{
    m_nextFrame = std::move(callback);
}

void EngineViewController::forceRedraw()
{
    scheduleFrame();
}

void EngineViewController::runEntry()
{
    int code = 0;
    QString detail;
    // No exception may travel on into Qt's event loop, so a throwing entry counts as code -1.
    try {
        code = m_entry(&m_context);
    } catch (const std::exception& error) {
        code = -1;
        detail = QString::fromUtf8(error.what());
    } catch (...) {
        code = -1;
    }
    if (code == 0)
        return;
    writeDiagnostic(detail.isEmpty() ? QStringLiteral("pelorin: the application failed to start (code %1)").arg(code)
                                     : QStringLiteral("pelorin: the application failed to start: %1").arg(detail));
    // A root set before the failure may still have a frame queued, which must not call the
    // callback as if the start had succeeded.
    m_nextFrame = {};
    emit entryFailed(code);
}

void EngineViewController::scheduleFrame()
{
    // Requests made before the loop runs share one frame: a new root followed by forceRedraw()
    // draws once.
    if (m_frameScheduled)
        return;
    m_frameScheduled = true;
    QMetaObject::invokeMethod(this, &EngineViewController::drawFrame, Qt::QueuedConnection);
}

void EngineViewController::drawFrame()
{
    // Cleared before drawing, so a request made during the paint or by the callback queues another
    // frame instead of being lost.
    m_frameScheduled = false;
    if (!m_view || !m_view->rootWidget())
        return; // nothing to draw before the application has set its root
    if (m_view->isVisible()) {
        // repaint() paints before it returns, whereas update() would only queue the paint and let
        // the callback run ahead of it.
        m_view->repaint();
    } else if (m_nextFrame) {
        // Laid out at the view's size now; painted once, on screen, when its window shows.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (QLayout* layout = m_view->layout())
            layout->activate();
    }
    // Emptied before the call, so the callback can set its own successor without losing it.
    if (auto callback = std::exchange(m_nextFrame, {}))
        callback();
}

} // namespace pelorin::engine
