#pragma once

#include <QObject>

class QWidget;

namespace pelorin::bench {

// Ends the event loop once the window, shown, has painted its first frame and put it on the
// screen, before whatever the program queued to run after that frame. A child of the window,
// so it goes with it.
class FirstFrameWatch final : public QObject {
public:
    explicit FirstFrameWatch(QWidget* window);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
    bool m_done = false;
};

} // namespace pelorin::bench
