#include "app/ui/wheel_policy.h"

#include "app/ui/application_filter.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QWidget>

namespace pelorin {

WheelPolicy::WheelPolicy(QObject* parent) : QObject(parent)
{
}

void WheelPolicy::install()
{
    installApplicationFilterOnce<WheelPolicy>("pelorinWheelPolicy", [](QObject* app) { return new WheelPolicy(app); });
}

QWidget* WheelPolicy::valueControl(QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    // A spin box's line edit is its child; a combo box's editor too. Popups are windows of
    // their own and keep the wheel.
    for (int depth = 0; widget && depth < 2 && !widget->isWindow(); ++depth, widget = widget->parentWidget()) {
        if (qobject_cast<QComboBox*>(widget) || qobject_cast<QAbstractSpinBox*>(widget))
            return widget;
    }
    return nullptr;
}

bool WheelPolicy::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Polish:
        // Qt gives these controls focus on a passing turn, and the arrow keys would then change
        // the value the user only scrolled by; a click or Tab still focuses them.
        if (auto* widget = qobject_cast<QWidget*>(watched);
            widget && valueControl(widget) == widget && widget->focusPolicy() == Qt::WheelFocus)
            widget->setFocusPolicy(Qt::StrongFocus);
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (QWidget* control = valueControl(watched))
            m_clicked = control;
        break;
    case QEvent::FocusOut:
        // The control's own pop-up list, or another window, takes focus for a moment; the click
        // still counts when it comes back.
        if (const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
            break;
        if (QWidget* control = valueControl(watched); control && control == m_clicked && !control->hasFocus())
            m_clicked.clear();
        break;
    case QEvent::Wheel:
        if (QWidget* control = valueControl(watched); control && !(control->hasFocus() && control == m_clicked)) {
            // Unhandled, the turn travels on to the parents: the page scrolls.
            event->ignore();
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

} // namespace pelorin
