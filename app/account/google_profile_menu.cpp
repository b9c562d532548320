/*
 * Opens the account sheet from an avatar button and runs what was chosen there. showMenu gives the
 * sheet a list of entries, lets the profile load alongside, and waits for the overlay to return a
 * number. That number is either the profile action or an index into the very list the sheet was
 * given, so both must keep the same order. The action runs only after the sheet has closed.
 */
#include "app/account/google_profile_menu.h"

#include "app/account/google_account_avatar.h"
#include "app/account/google_profile_menu_sheet.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/language_controller.h"
#include "app/core/texts.h"
#include "app/core/url_launcher.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/nautical_icons.h"
#include "app/account/assistance_profile_port.h"
#include "app/ui/transient_bar.h"
#include "pelorin_product_links.h"

#include <QHBoxLayout>
#include <QPointer>

namespace pelorin {

namespace {

// The assistance profile for the sheet; an empty map whenever it cannot be had.
QCoro::Task<> menuFillProfile(QPointer<GoogleProfileMenuSheet> sheet)
{
    JsonValue profile = JsonValue::object();
    try {
        profile = co_await AssistanceProfilePort::instance().getMyProfile();
    } catch (const std::exception&) {
        // The sheet shows the account's own name and no phone.
    }
    // The sheet may have been closed while the profile was loading.
    if (sheet)
        sheet->setProfile(profile);
}

} // namespace

GoogleProfileMenuButton::GoogleProfileMenuButton(std::vector<GoogleProfileMenuItem> items,
                                                 std::function<QCoro::Task<>()> accountAction, const QString& tooltip,
                                                 QWidget* parent)
    : QToolButton(parent), m_items(std::move(items)), m_accountAction(std::move(accountAction))
{
    setObjectName(QStringLiteral("googleProfileMenuButton"));
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(48, 48);
    // The radius of 24 is half the fixed size of 48, so the hover background is a full circle.
    setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 24px; background: transparent; }"
                                 "QToolButton:hover { background: rgba(255, 255, 255, 36); }"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* avatar = new GoogleAccountAvatar(kAvatarSize, this);
    // The avatar lies on top of the button; without this it would take the presses meant for the
    // button.
    avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(avatar, 0, Qt::AlignCenter);
    connect(this, &QToolButton::clicked, this, [this] { showMenu(); });
}

std::vector<GoogleProfileMenuItem> GoogleProfileMenuButton::sheetItems() const
{
    std::vector<GoogleProfileMenuItem> items = m_items;
    // The guide entry can outlive the button, so it holds a guarded pointer and does nothing once
    // the button is gone. The cast is needed because this method is const while openUserGuide is
    // not.
    QPointer<GoogleProfileMenuButton> self(const_cast<GoogleProfileMenuButton*>(this));
    items.push_back({nauticalIcon(NauticalIcon::MenuBook, 24, QColor(0x08, 0x7E, 0x91)),
                     pickText(LanguageController::instance().language(), "Οδηγίες χρήσης", "User Guide"),
                     [self]() -> QCoro::Task<> {
                         if (self)
                             co_await self->openUserGuide();
                     },
                     menu_accent::kRed});
    return items;
}

QCoro::Task<> GoogleProfileMenuButton::showMenu()
{
    // Presses are ignored while a sheet is open; the flag is cleared once the overlay has
    // returned.
    if (m_open)
        co_return;
    m_open = true;
    QPointer<GoogleProfileMenuButton> self(this);
    // Copies: the actions run after the sheet closed and may take this button's page away.
    const std::vector<GoogleProfileMenuItem> items = sheetItems();
    const std::function<QCoro::Task<>()> accountAction = m_accountAction;
    auto* sheet = new GoogleProfileMenuSheet(items, window()->width());
    // Until the profile arrives the sheet shows the account's own name and no phone.
    sheet->setProfile(JsonValue::object());
    // Not awaited, so the sheet opens without waiting for the profile.
    menuFillProfile(QPointer<GoogleProfileMenuSheet>(sheet));
    ModalOptions options;
    options.maxWidth = GoogleProfileMenuSheet::kMaxWidth;
    options.maxHeightShare = GoogleProfileMenuSheet::kMaxHeightShare;
    options.scrim = QColor(0, 0, 0, 148);
    const QVariant chosen = co_await ModalOverlay::present(this, sheet, options);
    // The button can be destroyed while the sheet is open; from here on its members may be used
    // only if it still exists.
    if (!self)
        co_return;
    // Cleared before the action runs, so a long action does not block the menu.
    m_open = false;
    if (!chosen.isValid())
        co_return;
    const int index = chosen.toInt();
    // kProfileAction is -1 and so cannot collide with an entry's index, which starts at 0.
    if (index == GoogleProfileMenuSheet::kProfileAction) {
        if (accountAction)
            co_await accountAction();
    } else if (index >= 0 && index < int(items.size()) && items[std::size_t(index)].action) {
        // The action is called from the local copy, which lives in this coroutine's frame and so
        // keeps the captures alive until the awaited action ends.
        co_await items[std::size_t(index)].action();
    }
}

QCoro::Task<> GoogleProfileMenuButton::openUserGuide()
{
    QPointer<GoogleProfileMenuButton> self(this);
    bool opened = false;
    try {
        const QUrl guide(QStringLiteral(PELORIN_WEBSITE_URL "/help/"));
        opened = co_await UrlLauncher::openExternal(guide);
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("User guide launch failed: ") + errorText(error));
    }
    // A launch that returned false and one that threw both end here. The message needs a button
    // that still exists and is on screen.
    if (!opened && self && self->isVisible())
        TransientBar::show(self,
                           pickText(LanguageController::instance().language(),
                                    "Δεν ήταν δυνατό να ανοίξουν οι οδηγίες χρήσης.",
                                    "Unable to open the user guide."));
}

} // namespace pelorin
