#pragma once

#include <QObject>

class QWidget;

namespace pelorin::bench {

// Ends the event loop once the window, shown, has painted its first frame and put it on the
// screen: the quit is queued behind the paint, so the backing store is flushed before it.
// A child of the window, so it goes with it.
class FirstFrameWatch final : public QObject {
public:
    explicit FirstFrameWatch(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
    bool m_done = false;
};

} // namespace pelorin::bench
