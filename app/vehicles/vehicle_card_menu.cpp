/*
 * Builds a card's overflow button with the two-entry menu it opens, and ties each entry to one of
 * the caller's hooks.
 */
#include "app/vehicles/vehicle_card_menu.h"

#include "app/core/texts.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/vehicles/vehicle_icons.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

namespace pelorin {

QToolButton* vehicleCardMenu(const QString& objectName, const QString& actionPrefix, const QString& language,
                             QObject* context, std::function<void()> onEdit, std::function<void()> onDelete,
                             QWidget* parent)
{
    auto* more = new QToolButton(parent);
    more->setObjectName(objectName);
    more->setAutoRaise(true);
    more->setIcon(vehicleSignIcon(VehicleSign::More, 20, AppTheme::current().scheme.onSurfaceVariant));
    more->setToolTip(pickText(language, "Επιλογές", "Options"));
    // InstantPopup opens the menu on press, so the button needs no clicked handler.
    more->setPopupMode(QToolButton::InstantPopup);
    more->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    // setMenu does not take ownership, so the button is made the menu's parent and deletes it with
    // itself.
    auto* menu = new QMenu(more);
    QAction* edit = menu->addAction(buttonText(pickText(language, "Επεξεργασία", "Edit")));
    edit->setObjectName(actionPrefix + QStringLiteral("EditAction"));
    // With context as the receiver, Qt drops the connection when that object is destroyed, so a
    // hook must not use anything that dies earlier.
    QObject::connect(edit, &QAction::triggered, context, std::move(onEdit));
    QAction* remove = menu->addAction(buttonText(pickText(language, "Διαγραφή", "Delete")));
    remove->setObjectName(actionPrefix + QStringLiteral("DeleteAction"));
    QObject::connect(remove, &QAction::triggered, context, std::move(onDelete));
    more->setMenu(menu);
    return more;
}

} // namespace pelorin
