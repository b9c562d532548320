#include "app/community/community_bell.h"

#include "app/core/texts.h"
#include "app/ui/count_badge.h"
#include "app/ui/focus_visibility.h"
#include "app/ui/nautical_icons.h"

#include <QPainter>

namespace pelorin {

CommunityBell::CommunityBell(const QString& language, QWidget* parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("communityBell"));
    setToolTip(pickText(language, "Ειδοποιήσεις αγγελιών", "Listing notifications"));
    setAccessibleName(toolTip());
    setCursor(Qt::PointingHandCursor);
    // Reached by Tab, so a click leaves no focus ring behind.
    setFocusPolicy(Qt::TabFocus);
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
    if (FocusVisibility::shows(*this)) {
        // A veil of the sign's own white, as the bar's other buttons show their focus.
        QColor veil(Qt::white);
        veil.setAlphaF(0.22);
        p.setPen(Qt::NoPen);
        p.setBrush(veil);
        p.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
    }
    p.drawPixmap(10, 10, nauticalPixmap(NauticalIcon::NotificationsOutlined, 24, Qt::white, devicePixelRatioF()));
    paintCountBadge(p, *this, m_count);
}

} // namespace pelorin
