/*
 * Sets up a tool button that shows only its icon; it belongs to the given parent, or to the caller
 * when that is null.
 */
#include "app/community/community_sign_button.h"

#include <QToolButton>

namespace pelorin {

QToolButton* communitySignButton(const char* name, const QIcon& icon, const QString& tip, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setIcon(icon);
    button->setIconSize(QSize(20, 20));
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace pelorin
