#pragma once

#include <QWidget>

namespace pelorin {

// A widget that floats above the other children of its host (a page, the navigator or a
// window) without being part of the host's layout: it follows the host's size and stays above
// children the host adds later, keeping the order among the layers themselves. A layer that
// stays on top (an alarm that must be answered) stays above the other layers, later ones too.
class FloatingLayer : public QWidget {
    Q_OBJECT
public:
    enum class Stacking { InOrder, OnTop };

    explicit FloatingLayer(QWidget* host, Stacking stacking = Stacking::InOrder);
    ~FloatingLayer() override;

    QWidget* host() const { return parentWidget(); }

protected:
    // Sets this layer's geometry from the host's current size.
    virtual void placeInHost() = 0;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The enabled, shown widgets inside this layer that Tab reaches, in focus-chain order.
    QList<QWidget*> tabChain() const;
    // Tab and Backtab go round the tab chain instead of into the host; false when it is empty.
    bool focusRoundTabChain(bool next);

private:
    void restack();

    Stacking m_stacking;
};

} // namespace pelorin
