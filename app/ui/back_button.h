#pragma once

#include <QToolButton>
#include <QVariant>
#include <functional>

namespace pelorin {

// The app bars' back arrow: visible while the page holding it is on top of the root navigator
// above another page and allows going back; a click pops that page.
class BackButton : public QToolButton {
    Q_OBJECT
public:
    explicit BackButton(QWidget* parent);

    // False hides the arrow (and blocks the keyboard's way back) while the page must not be left.
    void setBackAllowed(bool allowed);
    // What a click pops the page with, asked at the click; none gives an invalid value.
    void setBackValue(std::function<QVariant()> value) { m_value = std::move(value); }
    // A click runs this instead of popping (a view inside the page going back to another); the
    // keyboard's way back still leaves the page. None: a click pops.
    void setClickAction(std::function<void()> action) { m_action = std::move(action); }

protected:
    // The bar that holds the arrow being shown is when the page may have become reachable.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void goBack();

    bool m_allowed = true;
    std::function<QVariant()> m_value;
    std::function<void()> m_action;
};

} // namespace pelorin
