#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace pelorin {

// The one rule for the mouse wheel over values: a choice box, spin box or date field takes the
// wheel only when it has focus and was clicked since it got it; otherwise the wheel goes on to
// the page, which scrolls, and the control does not take focus from it. Installed once on the
// application.
class WheelPolicy final : public QObject {
    Q_OBJECT
public:
    // Installs the rule on the running application; later calls change nothing.
    static void install();

    // The value control that `widget` is or belongs to (a spin box's own line edit belongs to
    // it), or null.
    static QWidget* valueControl(QObject* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit WheelPolicy(QObject* parent);

    // The control clicked since it last got focus.
    QPointer<QWidget> m_clicked;
};

} // namespace pelorin
