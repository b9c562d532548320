#pragma once

#include "platform/engine/engine_api.h"
#include "platform/engine/engine_project.h"
#include "platform/engine/method_channel_registry.h"

#include <QLibrary>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <functional>
#include <memory>

namespace pelorin::engine {

class EngineContentView;

// Owns one running application: its library, its channels and its view.
//
// A frame is one complete paint of the view after the application has set its root widget.
// While the view's window is hidden, the first frame is the tree laid out at the view's size,
// ready to paint: the host waits for it before showing the window, whose first paint on screen
// draws it, once. Once visible, frames are the view's ordinary repaints.
class EngineViewController final : public QObject {
    Q_OBJECT
public:
    // Loads the application library and prepares the view of the given size. On failure writes
    // one diagnostic line on standard error, stores it in *failure and returns null.
    // The application's entry runs from the event loop, so everything the caller registers
    // on channels() before returning to the loop is there when the application starts.
    static std::unique_ptr<EngineViewController> create(const EngineProject& project, const QSize& viewSize,
                                                        QString* failure = nullptr);
    ~EngineViewController() override;

    ChannelRegistry& channels() { return m_channels; }
    QWidget* view() const;
    const QString& assetsPath() const { return m_assetsPath; }

    // Runs callback once, after the next frame has been drawn (while hidden: laid out, ready to
    // paint). Replaces a pending callback.
    void setNextFrameCallback(std::function<void()> callback);
    // Draws a frame as soon as control returns to the event loop.
    void forceRedraw();

signals:
    // The application's entry returned a failure (after its diagnostic line).
    void entryFailed(int code);

private:
    EngineViewController(const EngineProject& project, AppEntry entry, const QSize& viewSize);
    void runEntry();
    void scheduleFrame();
    void drawFrame();

    MethodChannelRegistry m_channels;
    QString m_assetsPath;
    AppEntry m_entry;
    EngineContext m_context;
    QPointer<EngineContentView> m_view;
    std::function<void()> m_nextFrame;
    bool m_frameScheduled = false;
};

} // namespace pelorin::engine
