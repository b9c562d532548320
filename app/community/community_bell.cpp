#include "app/community/community_bell.h"

#include "app/core/texts.h"
#include "app/ui/app_theme.h"
#include "app/ui/nautical_icons.h"

#include <QPainter>

namespace pelorin {

CommunityBell::CommunityBell(const QString& language, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("communityBell"));
    setToolTip(pickText(language, "Ειδοποιήσεις αγγελιών", "Listing notifications"));
    setFixedSize(44, 44);
}

void CommunityBell::setCount(int count)
{
    if (count == m_count)
        return;
    m_count = count;
    update();
}

void CommunityBell::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.drawPixmap(10, 10, nauticalPixmap(NauticalIcon::NotificationsOutlined, 24, Qt::white, devicePixelRatioF()));
    if (m_count <= 0)
        return;
    const ColorScheme scheme = AppTheme::current().scheme;
    QFont badgeFont = font();
    badgeFont.setPixelSize(11);
    badgeFont.setBold(true);
    p.setFont(badgeFont);
    const QString label = QString::number(m_count);
    const qreal height = 17;
    const qreal width = std::max(height, QFontMetricsF(badgeFont).horizontalAdvance(label) + 9);
    // At the bell's upper right; a long number grows to the left so it stays inside.
    const QRectF badge(std::min(qreal(24), this->width() - 1 - width), 3, width, height);
    p.setPen(QPen(Qt::white, 1.2));
    p.setBrush(scheme.error);
    p.drawRoundedRect(badge, height / 2, height / 2);
    p.setPen(scheme.onError);
    p.drawText(badge, Qt::AlignCenter, label);
}

} // namespace pelorin
