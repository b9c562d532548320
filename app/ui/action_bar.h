#pragma once

#include "app/ui/floating_layer.h"

#include <QString>
#include <functional>

class QLabel;
class QPushButton;
class QToolButton;

namespace pelorin {

// A message with one action over the bottom of the page, for a failure the user can do
// something about. Unlike the transient bar it stays until the action is pressed or the bar is
// closed, and it lives with the window, so it can outlive the page that raised it: the action
// decides itself whether there is still something to act on.
class ActionBar : public FloatingLayer {
    Q_OBJECT
public:
    // Shows text with the action on the bar that serves anywhere (the one the transient bar
    // would use), replacing the message and action shown there before.
    static ActionBar* show(QWidget* anywhere, const QString& text, const QString& actionText,
                           std::function<void()> action);
    // The bar that serves anywhere, or nullptr when none was made yet.
    static ActionBar* find(const QWidget* anywhere);

    using QWidget::show;

    QString text() const;
    bool isShowing() const { return !isHidden(); }
    void dismiss();

protected:
    void placeInHost() override;
    void paintEvent(QPaintEvent* event) override;

private:
    explicit ActionBar(QWidget* host);
    void showMessage(const QString& text, const QString& actionText, std::function<void()> action);

    QLabel* m_label = nullptr;
    QPushButton* m_action = nullptr;
    QToolButton* m_close = nullptr;
    std::function<void()> m_onAction;
};

} // namespace pelorin
