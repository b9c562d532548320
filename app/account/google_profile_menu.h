#pragma once

#include "app/ui/google_profile_menu_port.h"

#include <QString>
#include <QToolButton>
#include <functional>
#include <vector>

#include <qcoro/qcorotask.h>

namespace pelorin {

// The account button of an app bar: the signed-in account's avatar. Pressing it opens the
// account sheet with the account, its sign-in state, the placing screen's entries and, after
// them, the user guide. Its "Profile and sign-in" button runs accountAction. Other areas'
// screens place it through the GoogleProfileMenuPort.
class GoogleProfileMenuButton : public QToolButton {
    Q_OBJECT
public:
    static constexpr int kAvatarSize = 34;

    GoogleProfileMenuButton(std::vector<GoogleProfileMenuItem> items, std::function<QCoro::Task<>()> accountAction,
                            const QString& tooltip, QWidget* parent = nullptr);

    // The placing screen's entries followed by the user guide, as the sheet shows them.
    std::vector<GoogleProfileMenuItem> sheetItems() const;

private:
    QCoro::Task<> showMenu();
    QCoro::Task<> openUserGuide();

    std::vector<GoogleProfileMenuItem> m_items;
    std::function<QCoro::Task<>()> m_accountAction;
    bool m_open = false;
};

} // namespace pelorin
