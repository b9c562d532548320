#pragma once

#include <QColor>
#include <QIcon>
#include <QString>
#include <QToolButton>
#include <functional>
#include <vector>

#include <qcoro/qcorotask.h>

namespace pelorin {

// One entry of the account sheet; its action runs after the sheet has closed and is awaited.
struct GoogleProfileMenuItem {
    QIcon icon;
    QString title;
    std::function<QCoro::Task<>()> action;
    // The tile's colour, the same wherever the entry stands; none takes the theme's primary.
    QColor accent = QColor();
};

// The entries' accents: an entry keeps its colour in every menu that offers it.
namespace menu_accent {
inline const QColor kTeal(0x08, 0x7E, 0x91);
inline const QColor kBlue(0x1E, 0x88, 0xE5);
inline const QColor kGreen(0x43, 0xA0, 0x47);
inline const QColor kOrange(0xF5, 0x7C, 0x00);
inline const QColor kPurple(0x8E, 0x24, 0xAA);
inline const QColor kRed(0xE5, 0x39, 0x35);
inline const QColor kIndigo(0x39, 0x49, 0xAB);
} // namespace menu_accent

// The account button of an app bar: the signed-in account's avatar. Pressing it opens the
// account sheet with the account, its sign-in state, the placing screen's entries and, after
// them, the user guide. Its "Profile and sign-in" button runs accountAction.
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
