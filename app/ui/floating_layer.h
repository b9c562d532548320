#pragma once

#include <QWidget>

namespace pelorin {

// A widget that floats above the other children of its host (a page, the navigator or a
// window) without being part of the host's layout: it follows the host's size and stays above
// children the host adds later, keeping the order among the layers themselves.
class FloatingLayer : public QWidget {
    Q_OBJECT
public:
    explicit FloatingLayer(QWidget* host);
    ~FloatingLayer() override;

    QWidget* host() const { return parentWidget(); }

protected:
    // Sets this layer's geometry from the host's current size.
    virtual void placeInHost() = 0;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void restack();
};

} // namespace pelorin
