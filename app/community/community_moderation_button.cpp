/*
 * Makes the tool button that leads to moderation and paints its icon from vector paths. The button
 * is returned hidden and with no click handler, so the caller both shows and connects it. Its icon
 * is drawn once in white and does not follow theme changes.
 */
#include "app/community/community_moderation_button.h"

#include "app/core/texts.h"
#include "app/ui/nautical_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace pelorin {

namespace {

QIcon communityModerationIcon(int size, const QColor& colour)
{
    return gridSignIcon(size, [&colour](QPainter& p) {
        p.setPen(QPen(colour, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        QPainterPath shield;
        // The outline is symmetric about x = 12, with its sides at 4.5 and 19.5; change both
        // curves together to keep it so.
        shield.moveTo(12, 2.5);
        shield.lineTo(19.5, 5.5);
        shield.cubicTo(19.5, 13, 17, 18.5, 12, 21.5);
        shield.cubicTo(7, 18.5, 4.5, 13, 4.5, 5.5);
        shield.closeSubpath();
        p.drawPath(shield);
        p.drawPath(polylinePath({{8.5, 11.5}, {11, 14}, {15.5, 9}}));
    });
}

} // namespace

QToolButton* communityModerationButton(const QString& language, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("moderationButton"));
    button->setIcon(communityModerationIcon(24, Qt::white));
    button->setIconSize(QSize(24, 24));
    button->setToolTip(pickText(language, "Διαχείριση αναφορών", "Moderation"));
    // The button has only an icon, so the tooltip's text also serves as its name for screen
    // readers.
    button->setAccessibleName(button->toolTip());
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    // Shown to moderators only; the community function checks the right itself.
    button->hide();
    return button;
}

} // namespace pelorin
