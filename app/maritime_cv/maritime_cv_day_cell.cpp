/*
 * Draws one calendar day and sorts its input into a click or longPressed. A press with a button
 * other than the right one starts a timer held in m_hold; if it fires before the release, m_held
 * tells the release handler to swallow the click. The right button and the delete keys emit
 * longPressed at once, without the timer.
 */
#include "app/maritime_cv/maritime_cv_day_cell.h"

#include "app/core/timer_source.h"
#include "app/ui/app_theme.h"
#include "app/ui/focus_visibility.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace pelorin {

MaritimeCvDayCell::MaritimeCvDayCell(int day, std::optional<QColor> state, bool rangeStart, QWidget* parent)
    : QAbstractButton(parent), m_state(std::move(state)), m_rangeStart(rangeStart)
{
    setText(QString::number(day));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Defined here, where timer_source.h is included: the header only forward-declares Timer, and
// unique_ptr needs the complete type to delete it.
MaritimeCvDayCell::~MaritimeCvDayCell() = default;

void MaritimeCvDayCell::paintEvent(QPaintEvent*)
{
    const AppTheme theme = AppTheme::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = theme.scheme.surfaceContainerHighest;
    if (m_state) {
        fill = *m_state;
        fill.setAlphaF(0.22);
    }
    qreal width = 0;
    QColor border;
    if (m_rangeStart) {
        width = 3;
        border = theme.scheme.primary;
    } else if (m_state) {
        width = 1.5;
        border = *m_state;
    }
    // The pen is centred on the outline, so the inset is 2 plus half its width: a border of 3
    // gives 3.5 a side, which keeps its outer edge 2 px inside the cell, clear of the dotted focus
    // ring.
    const QRectF box = QRectF(rect()).adjusted(2 + width / 2, 2 + width / 2, -2 - width / 2, -2 - width / 2);
    painter.setPen(width > 0 ? QPen(border, width) : QPen(Qt::NoPen));
    painter.setBrush(fill);
    painter.drawRoundedRect(box, 8, 8);
    if (FocusVisibility::shows(*this)) {
        painter.setPen(QPen(theme.scheme.primary, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 9, 9);
    }
    QFont font = painter.font();
    font.setPixelSize(14);
    font.setWeight(m_state ? QFont::DemiBold : QFont::Normal);
    painter.setFont(font);
    painter.setPen(theme.scheme.onSurface);
    painter.drawText(rect(), Qt::AlignCenter, text());
}

void MaritimeCvDayCell::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        event->accept();
        emit longPressed();
        return;
    }
    // Cleared on each such press, so a hold whose release never reached this cell cannot swallow
    // the next tap.
    m_held = false;
    m_hold = TimerSource::instance().singleShot(std::chrono::milliseconds(kLongPressMs), [this] {
        // Set before the emit, so a release handled while a slot is still running already counts
        // as part of the hold.
        m_held = true;
        setDown(false);
        emit longPressed();
    });
    QAbstractButton::mousePressEvent(event);
}

void MaritimeCvDayCell::mouseReleaseEvent(QMouseEvent* event)
{
    m_hold.reset();
    if (m_held) {
        // The hold already acted; the release is not a tap.
        m_held = false;
        event->accept();
        return;
    }
    QAbstractButton::mouseReleaseEvent(event);
}

void MaritimeCvDayCell::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
        event->accept();
        emit longPressed();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

} // namespace pelorin
