/*
 * Builds a framed card with an icon, a title and a line of text stacked in a column, and returns
 * the frame together with that column so the caller can append its own button.
 */
#include "app/boats/fleet_welcome_card.h"

#include "app/ui/app_theme.h"
#include "app/ui/plain_label.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace pelorin {

// The parent owns the frame, and the frame its labels and layout, so the caller deletes neither
// returned pointer.
FleetWelcomeCard fleetWelcomeCard(const char* objectName, FleetIcon sign, const QString& title, const QString& line,
                                  QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    auto* card = new QFrame(parent);
    card->setObjectName(QLatin1String(objectName));
    card->setProperty("card", true);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(8);
    auto* icon = new QLabel(card);
    icon->setPixmap(fleetPixmap(sign, 36, theme.scheme.primary, card->devicePixelRatioF()));
    column->addWidget(icon);
    column->addWidget(plainLabel(title, 18, 700, theme.scheme.onSurface, card));
    column->addWidget(plainLabel(line, 14, 400, theme.scheme.onSurfaceVariant, card));
    return {card, column};
}

} // namespace pelorin
