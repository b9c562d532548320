#pragma once

#include "app/core/json_value.h"
#include "app/ui/floating_layer.h"

#include <QPointer>

namespace pelorin {

class UrgentMarivoDialog;

// The barrier and card of an urgent incident over a whole window, above every other layer of
// it, dialogs opened later included. A tap on the barrier does nothing, and no key, shortcut or
// focus reaches the window's other widgets while it shows: only the card answers.
class MarivoUrgentLayer : public FloatingLayer {
    Q_OBJECT
public:
    // The barrier's black at 54 %.
    static constexpr int kBarrierAlpha = 138;

    explicit MarivoUrgentLayer(QWidget* window);
    ~MarivoUrgentLayer() override;

    // Shows the incident: in the card already shown when it has the same id, else in a fresh one.
    void showIncident(const JsonValue& incident, const QString& language);
    void setLanguage(const QString& language);
    // Hands the keys back to the widget that had them, then goes.
    void dismiss();

    UrgentMarivoDialog* dialog() const { return m_dialog; }

protected:
    void placeInHost() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    bool isBelowMe(const QObject* receiver) const;
    void focusDialog();
    QRect cardRect() const;

    UrgentMarivoDialog* m_dialog = nullptr;
    QPointer<QWidget> m_previousFocus;
    bool m_focusQueued = false;
};

} // namespace pelorin
