/*
 * Places a floating button at its parent's bottom right and repeats this on each resize of the
 * parent. A small event filter object does the watching and calls the same placing function that
 * callers can use directly. Styling is separate and does not move the button.
 */
#include "app/ui/corner_button.h"

#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"

#include <QAbstractButton>
#include <QEvent>
#include <QWidget>

namespace pelorin {

namespace {

// A child of the button, so it is deleted with it and the filter goes too. The button needs its
// parent before this is built.
class CornerPlacement : public QObject {
public:
    CornerPlacement(QWidget* button, int margin) : QObject(button), m_button(button), m_margin(margin)
    {
        button->parentWidget()->installEventFilter(this);
        place();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_button->parentWidget() && event->type() == QEvent::Resize)
            place();
        // Returning false lets the parent still handle its own resize.
        return false;
    }

    void place() { placeInCorner(m_button, m_margin); }

private:
    QWidget* const m_button;
    const int m_margin;
};

} // namespace

void placeInCorner(QWidget* button, int margin)
{
    const QWidget* host = button->parentWidget();
    // The size must be settled first, as the position depends on it: a 120 by 56 button in a 400
    // by 600 host with margin 24 goes to (256, 520).
    button->adjustSize();
    button->move(host->width() - button->width() - margin, host->height() - button->height() - margin);
    button->raise();
}

void styleCornerButton(QAbstractButton* button, const QString& label, const QIcon& icon)
{
    const AppTheme theme = AppTheme::current();
    button->setText(buttonText(QStringLiteral("  ") + label));
    button->setIcon(icon);
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 16px;"
                                         " padding: 16px 20px; font-weight: 600; }")
                              .arg(theme.scheme.primaryContainer.name(), theme.scheme.onPrimaryContainer.name()));
}

void keepInCorner(QWidget* button, int margin)
{
    new CornerPlacement(button, margin);
}

} // namespace pelorin
