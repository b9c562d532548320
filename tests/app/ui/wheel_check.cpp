/*
 * Turns the wheel over value controls and checks that the page moves instead of the value. Each
 * control is first brought to a known state, without focus and with its page at the top, then its
 * value is compared as text before and after the turns.
 */
#include "tests/app/ui/wheel_check.h"

#include "app/ui/wheel_policy.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QScrollBar>
#include <QSpinBox>
#include <QSpontaneKeyEvent>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace pelorin::test {

namespace {

// The value as text, whatever the control. The date case comes before the spin box case because a
// QDateTimeEdit is also a QAbstractSpinBox. A choice box gives its index too, so moving between
// two entries with the same text is noticed.
QString wheelCheckValue(QWidget* control)
{
    if (auto* combo = qobject_cast<QComboBox*>(control))
        return QString::number(combo->currentIndex()) + QLatin1Char('|') + combo->currentText();
    if (auto* date = qobject_cast<QDateTimeEdit*>(control))
        return date->dateTime().toString(Qt::ISODate);
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(control))
        return spin->text();
    return {};
}

// The nearest scroll area around the control that has room to scroll. An area whose content fits
// is passed over for one further out, and null means that nothing around the control can move.
QScrollBar* wheelCheckScrollBar(QWidget* control)
{
    for (QWidget* parent = control->parentWidget(); parent; parent = parent->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(parent)) {
            if (area->verticalScrollBar()->maximum() > 0)
                return area->verticalScrollBar();
        }
    }
    return nullptr;
}

} // namespace

void turnWheelOver(QWidget* target, int angle)
{
    const QPointF local(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent event(local, target->mapToGlobal(local), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // As from the window system: only then does an unhandled turn travel on to the parents.
    // sendEvent would clear the mark, so the application is asked directly.
    QSpontaneKeyEvent::setSpontaneous(&event);
    QApplication::instance()->notify(target, &event);
}

int expectWheelPassesOverValues(QWidget* form)
{
    int checked = 0;
    QList<QWidget*> controls;
    for (QWidget* child : form->findChildren<QWidget*>()) {
        if ((qobject_cast<QComboBox*>(child) || qobject_cast<QAbstractSpinBox*>(child)) && child->isVisible())
            controls << child;
    }
    for (QWidget* control : controls) {
        const QString name = control->objectName();
        // A control left with the focus would not be the untouched one this check is about.
        if (QWidget* focused = QApplication::focusWidget())
            focused->clearFocus();
        QScrollBar* bar = wheelCheckScrollBar(control);
        if (bar)
            bar->setValue(bar->minimum());
        const QString before = wheelCheckValue(control);
        // 120 is one notch. Down, up and down again ends one notch below the start, so a page that
        // took the turns has left its minimum.
        turnWheelOver(control, -120);
        turnWheelOver(control, 120);
        turnWheelOver(control, -120);
        EXPECT_EQ(wheelCheckValue(control), before) << name.toStdString();
        // Focus taken in passing would let the arrow keys change the value the user scrolled by.
        EXPECT_FALSE(control->hasFocus()) << name.toStdString() << " took focus from a passing wheel";
        if (bar) {
            EXPECT_GT(bar->value(), bar->minimum()) << name.toStdString() << " did not let the page scroll";
        }
        ++checked;
    }
    return checked;
}

} // namespace pelorin::test
