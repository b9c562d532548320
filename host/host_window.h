#pragma once

#include "platform/engine/engine_project.h"

#include <QWidget>
#include <memory>

namespace pelorin {

namespace engine {
class EngineViewController;
}

// The program's one main window: hosts the engine's view, shown once the engine has drawn
// its first frame.
class HostWindow final : public QWidget {
    Q_OBJECT
public:
    explicit HostWindow(engine::EngineProject project);
    ~HostWindow() override;

    // Sets title and client area (logical pixels), then starts the engine inside the still
    // hidden window. False when the engine cannot start; the window is then never shown.
    bool openWindow(const QString& title, const QPoint& origin, const QSize& size);

    // Closing the window ends the event loop.
    void setQuitWhenClosed(bool quit) { m_quitWhenClosed = quit; }

    engine::EngineViewController* controller() const { return m_controller.get(); }

    // Another start of the program asked for this window: restored, raised and activated (a
    // window not yet revealed shows itself when the engine has drawn).
    void bringToFront();

signals:
    // The application's entry failed after the engine started; nothing was shown.
    void startFailed();
    // The window's first frame is on screen: from the event loop, after that paint.
    void firstFrameShown();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool afterCreate();
    void embedContent(QWidget* content);
    void reveal();

    engine::EngineProject m_project;
    std::unique_ptr<engine::EngineViewController> m_controller;
    bool m_quitWhenClosed = false;
    bool m_revealed = false;
};

} // namespace pelorin
