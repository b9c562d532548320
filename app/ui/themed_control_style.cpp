#include "app/ui/themed_control_style.h"

#include "app/ui/app_theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOption>

namespace pelorin {

ThemedControlStyle::ThemedControlStyle(QStyle* base) : QProxyStyle(base) {}

void ThemedControlStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                       const QWidget* widget) const
{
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
