#include "app/ui/corner_button.h"

#include <QEvent>
#include <QWidget>

namespace pelorin {

namespace {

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
        return false;
    }

    void place()
    {
        const QWidget* host = m_button->parentWidget();
        m_button->adjustSize();
        m_button->move(host->width() - m_button->width() - m_margin, host->height() - m_button->height() - m_margin);
        m_button->raise();
    }

private:
    QWidget* const m_button;
    const int m_margin;
};

} // namespace

void keepInCorner(QWidget* button, int margin)
{
    new CornerPlacement(button, margin);
}

} // namespace pelorin
