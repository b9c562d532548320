/*
 * Creates a flat tool button owned by parent when one is given; the colour goes into the icon
 * once, and nothing here updates it later.
 */
#include "app/marine_services/marine_icon_button.h"

#include <QToolButton>

namespace pelorin {

QToolButton* marineIconButton(const QString& name, NauticalIcon icon, const QString& tip, const QColor& colour,
                              QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(nauticalIcon(icon, 20, colour));
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setAutoRaise(true);
    return button;
}

} // namespace pelorin
