#pragma once

#include <QColor>
#include <QIcon>
#include <QString>
#include <functional>
#include <vector>

#include <qcoro/qcorotask.h>

class QToolButton;
class QWidget;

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

// Where an app bar gets its account button: the account area shows the signed-in account in
// it, so it makes the button and connects its maker at start; the placing screen hands over
// its entries and the "Profile and sign-in" action. Unconnected, making one is a state error.
class GoogleProfileMenuPort {
public:
    using Maker = std::function<QToolButton*(std::vector<GoogleProfileMenuItem> items,
                                             std::function<QCoro::Task<>()> accountAction, const QString& tooltip,
                                             QWidget* parent)>;

    static GoogleProfileMenuPort& instance();

    void connect(Maker maker) { m_maker = std::move(maker); }

    QToolButton* makeButton(std::vector<GoogleProfileMenuItem> items, std::function<QCoro::Task<>()> accountAction,
                            const QString& tooltip, QWidget* parent = nullptr) const;

private:
    GoogleProfileMenuPort() = default;
    Maker m_maker;
};

} // namespace pelorin
