#include "app/ui/themed_control_style.h"

#include "app/ui/app_theme.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QFrame>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOption>

namespace pelorin {

namespace {

// A ring just inside the control's own edge: around a button or a tab, never across its text.
void drawFocusRing(const QStyleOption* option, QPainter* painter, const QWidget* widget)
{
    const ColorScheme& scheme = AppTheme::current().scheme;
    QRectF ring = QRectF(option->rect).adjusted(-2, -2, 2, 2);
    qreal radius = 6;
    QColor colour = scheme.primary;
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        ring = QRectF(button->rect());
        // The app's buttons are pills; a ring with their rounding follows their edge.
        radius = std::min<qreal>(ring.height() / 2, 20);
        // On a button filled with the primary colour a primary ring would not show.
        const auto* push = qobject_cast<const QPushButton*>(widget);
        if (push && !push->isFlat() && !push->property("outlined").toBool())
            colour = scheme.onSurface;
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(colour, 2));
    painter->setBrush(Qt::NoBrush);
    ring.adjust(1, 1, -1, -1);
    painter->drawRoundedRect(ring, std::max<qreal>(radius - 1, 2), std::max<qreal>(radius - 1, 2));
    painter->restore();
}

} // namespace

ThemedControlStyle::ThemedControlStyle(QStyle* base) : QProxyStyle(base)
{
}

void ThemedControlStyle::polish(QWidget* widget)
{
    QProxyStyle::polish(widget);
    // The list's window is made before it is first shown, so its corners can be left clear:
    // the list's own rounded card is all that shows.
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        QWidget* container = combo->view()->parentWidget();
        if (container && container->isWindow())
            container->setAttribute(Qt::WA_TranslucentBackground);
        // The stock list delegate ignores the style sheet's rows; a styled one pads them and
        // draws no focus box inside the chosen row. A screen's own delegate is left alone.
        if (QAbstractItemDelegate* stock = combo->itemDelegate();
            stock && QLatin1String(stock->metaObject()->className()) == QLatin1String("QComboBoxDelegate"))
            combo->setItemDelegate(new QStyledItemDelegate(combo));
    }
}

int ThemedControlStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                                  QStyleHintReturn* returnData) const
{
    // A menu-like list is placed over the field and widened past it; a plain list drops from
    // the field at its width. Its frame is the list's rounded border, not a square one behind.
    if (hint == SH_ComboBox_Popup)
        return 0;
    if (hint == SH_ComboBox_PopupFrameStyle)
        return QFrame::NoFrame;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void ThemedControlStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                       const QWidget* widget) const
{
    if (element == PE_FrameFocusRect) {
        // Only after the keyboard moved focus: a click leaves no ring.
        if (option->state & State_KeyboardFocusChange)
            drawFocusRing(option, painter, widget);
        return;
    }
    if (element != PE_IndicatorCheckBox && element != PE_IndicatorRadioButton) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const ColorScheme& scheme = AppTheme::current().scheme;
    const bool enabled = option->state & State_Enabled;
    const bool on = option->state & (State_On | State_NoChange);
    QColor accent = on ? scheme.primary : scheme.onSurfaceVariant;
    if (!enabled)
        accent.setAlphaF(0.38);
    const QRectF box = QRectF(option->rect).adjusted(1.5, 1.5, -1.5, -1.5);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(accent, 2));
    painter->setBrush(on ? QBrush(accent) : Qt::NoBrush);
    if (element == PE_IndicatorRadioButton) {
        painter->setBrush(Qt::NoBrush);
        painter->drawEllipse(box);
        if (on) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(accent);
            painter->drawEllipse(box.adjusted(box.width() / 4, box.height() / 4, -box.width() / 4, -box.height() / 4));
        }
    } else {
        painter->drawRoundedRect(box, 3, 3);
        QColor mark = scheme.onPrimary;
        if (!enabled)
            mark.setAlphaF(0.6);
        painter->setPen(QPen(mark, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->setBrush(Qt::NoBrush);
        if (option->state & State_NoChange) {
            painter->drawLine(QPointF(box.left() + box.width() * 0.25, box.center().y()),
                              QPointF(box.right() - box.width() * 0.25, box.center().y()));
        } else if (on) {
            QPainterPath tick;
            tick.moveTo(box.left() + box.width() * 0.22, box.top() + box.height() * 0.52);
            tick.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.72);
            tick.lineTo(box.left() + box.width() * 0.78, box.top() + box.height() * 0.3);
            painter->drawPath(tick);
        }
    }
    painter->restore();
}

} // namespace pelorin
