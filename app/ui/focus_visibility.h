#pragma once

#include <QObject>

class QWidget;

namespace pelorin {

// When focus shows: after the keyboard moved it (Tab, arrows, a shortcut), not after a click.
// A press of the mouse hides the rings of its window until the next navigation key, as a
// browser shows focus only to keyboard users. Installed once on the application; the style and
// the widgets that paint their own focus ask `shows`.
class FocusVisibility final : public QObject {
    Q_OBJECT
public:
    // Installs the rule on the running application; later calls change nothing.
    static void install();

    // Whether `widget` has focus and its window shows focus now.
    static bool shows(const QWidget& widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit FocusVisibility(QObject* parent);
};

} // namespace pelorin
