/*
 * Paints a count in a rounded badge, sized from the measured digits and then fitted to the
 * widget's width.
 */
#include "app/ui/count_badge.h"

#include "app/ui/app_theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QWidget>
#include <algorithm>

namespace pelorin {

void paintCountBadge(QPainter& painter, const QWidget& bell, int count)
{
    if (count <= 0)
        return;
    const ColorScheme scheme = AppTheme::current().scheme;
    painter.setRenderHint(QPainter::Antialiasing);
    QFont badgeFont = bell.font();
    badgeFont.setPixelSize(11);
    badgeFont.setBold(true);
    painter.setFont(badgeFont);
    const QString label = QString::number(count);
    const qreal height = 17;
    // Never narrower than it is high, so a short number gets a full circle.
    const qreal width = std::max(height, QFontMetricsF(badgeFont).horizontalAdvance(label) + 9);
    // In a 48 px widget a 17 px badge starts at 24, while a 29 px one starts at 48 - 1 - 29 = 18.
    const QRectF badge(std::min(qreal(24), bell.width() - 1 - width), 3, width, height);
    painter.setPen(QPen(Qt::white, 1.2));
    painter.setBrush(scheme.error);
    painter.drawRoundedRect(badge, height / 2, height / 2);
    painter.setPen(scheme.onError);
    painter.drawText(badge, Qt::AlignCenter, label);
}

} // namespace pelorin
