/*
 * Loads the community events of the board, shows them as tappable rows in a modal sheet and acts
 * on the row that was tapped. The static coroutine drives it all: it turns events into rows,
 * awaits the modal, then uses the returned index on its own copy of the rows. The sheet itself
 * marks the event as read before it closes with that index, so a mark that fails never reaches the
 * opening step. After an await the code checks that the board or the sheet still exists before
 * touching it.
 */
#include "app/community/community_notifications_sheet.h"

#include "app/community/community_board_model.h"
#include "app/community/community_interest.h"
#include "app/community/community_notification_signs.h"
#include "app/community/marine_community_screen.h"
#include "app/community/marine_community_service.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/texts.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/list_tile.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/plain_label.h"
#include "app/ui/screen_guard.h"
#include "app/ui/theme_controller.h"
#include "app/ui/transient_bar.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace pelorin {

namespace {

// Serves both as the upper limit given to the modal and as the least width the sheet asks for, so
// the two stay in step.
constexpr int kNotificationsSheetWidth = 520;

// Turns the trigger off for as long as it lives.
class NotificationsTriggerOff {
public:
    // The trigger must not be null here: it is disabled without a check.
    explicit NotificationsTriggerOff(QWidget* trigger) : m_trigger(trigger) { trigger->setEnabled(false); }
    // Runs on whichever way the coroutine ends, early returns included, so the trigger can't stay
    // disabled after a failed load. The QPointer turns null if the trigger was destroyed during
    // the wait.
    ~NotificationsTriggerOff()
    {
        if (m_trigger)
            m_trigger->setEnabled(true);
    }
    // A copy would turn the trigger back on when it died, while the first object still meant it to
    // be off.
    NotificationsTriggerOff(const NotificationsTriggerOff&) = delete;
    NotificationsTriggerOff& operator=(const NotificationsTriggerOff&) = delete;

private:
    QPointer<QWidget> m_trigger;
};

QString updateFailedText(const QString& language)
{
    return pickText(language, "Αποτυχία ενημέρωσης.", "Update failed.");
}

} // namespace

QCoro::Task<> CommunityNotificationsSheet::open(MarineCommunityScreen* board, QWidget* trigger)
{
    ScreenGuard guard(board);
    NotificationsTriggerOff off(trigger);
    // Read once, so the rows, the sheet and the later messages share one language even if the user
    // changes it while the sheet is open.
    const QString language = board->language();
    // Kept outside the try block because the rows are needed again after the sheet has closed, to
    // look up the tapped one.
    std::vector<CommunityNotificationRow> rows;
    try {
        QCoro::Task<std::vector<JsonValue>> loading = board->model().notificationEvents();
        for (const JsonValue& event : co_await std::move(loading))
            rows.push_back(communityNotificationRow(event, language));
    } catch (const std::exception& error) {
        // The failure is logged even when the board has gone; the message bar needs the board and
        // so waits for the guard.
        debugLine(QStringLiteral("Community notifications not loaded: ") + errorText(error));
        if (guard.ok())
            TransientBar::show(board,
                               pickText(language, "Αποτυχία φόρτωσης ειδοποιήσεων.", "Unable to load notifications."));
        co_return;
    }
    if (!guard.ok())
        co_return;
    ModalOptions options;
    options.maxWidth = kNotificationsSheetWidth;
    options.maxHeightShare = 0.8;
    // The sheet gets a copy of the rows in the same order, which is why an index from the sheet
    // fits the vector kept here.
    QCoro::Task<QVariant> shown = ModalOverlay::present(board, new CommunityNotificationsSheet(rows, language),
                                                        options);
    const QVariant tapped = co_await std::move(shown);
    if (!guard.ok())
        co_return;
    // Stands before the check for a tapped row, so that closing without a choice also brings the
    // count up to date.
    board->model().refreshUnread();
    // An invalid value means no row was chosen. Testing validity, not the number, keeps index 0,
    // the first row, a real choice.
    if (!tapped.isValid())
        co_return;
    const CommunityNotificationRow& row = rows[std::size_t(tapped.toInt())];
    try {
        switch (row.target) {
        case CommunityNotificationTarget::Nothing:
            break;
        case CommunityNotificationTarget::Publication: {
            QCoro::Task<> opening = MarineCommunityScreen::openPublicationNotification(board, row.postId, row.type);
            co_await std::move(opening);
            break;
        }
        case CommunityNotificationTarget::InterestedMembers: {
            QCoro::Task<> showing = showInterested(*board, row.postId);
            co_await std::move(showing);
            break;
        }
        }
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Community notification not opened: ") + errorText(error));
        if (guard.ok())
            TransientBar::show(board, updateFailedText(language));
    }
}

// The account marker is a default-initialised member, so it notes the account at the moment the
// sheet is built, after the events were loaded.
CommunityNotificationsSheet::CommunityNotificationsSheet(std::vector<CommunityNotificationRow> rows, QString language)
    : m_rows(std::move(rows)), m_language(std::move(language))
{
    setObjectName(QStringLiteral("communityNotificationsSheet"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 18, 0, 12);
    outer->setSpacing(8);
    QLabel* title = plainLabel(pickText(m_language, "Ειδοποιήσεις κοινότητας", "Community notifications"), 20, 600,
                               &ColorScheme::onSurface, this);
    title->setObjectName(QStringLiteral("notificationsTitle"));
    title->setContentsMargins(24, 0, 24, 0);
    outer->addWidget(title);

    if (m_rows.empty()) {
        QLabel* none = plainLabel(pickText(m_language, "Δεν υπάρχουν ειδοποιήσεις.", "No notifications."), 15, 400,
                                  &ColorScheme::onSurfaceVariant, this);
        none->setObjectName(QStringLiteral("notificationsEmpty"));
        none->setContentsMargins(24, 8, 24, 8);
        outer->addWidget(none);
    } else {
        // The list and its layout exist in this branch alone. With no rows both pointers stay
        // null, so rebuild() must not be called then; that is why the theme connection is made in
        // here as well.
        auto* scroll = new QScrollArea(this);
        scroll->setObjectName(QStringLiteral("notificationsScroll"));
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_list = new QWidget(scroll);
        m_list->setObjectName(QStringLiteral("notificationsList"));
        m_listLayout = new QVBoxLayout(m_list);
        m_listLayout->setContentsMargins(8, 0, 8, 0);
        m_listLayout->setSpacing(0);
        scroll->setWidget(m_list);
        outer->addWidget(scroll, 1);
        rebuild();
        // The row signs are drawn in the theme's colours.
        connect(&ThemeController::instance(), &ThemeController::changed, this, &CommunityNotificationsSheet::rebuild);
    }

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(24, 0, 24, 0);
    buttons->addStretch(1);
    auto* close = new QPushButton(buttonText(pickText(m_language, "Κλείσιμο", "Close")), this);
    close->setObjectName(QStringLiteral("notificationsCloseButton"));
    close->setProperty("outlined", true);
    connect(close, &QPushButton::clicked, this, [this] { ModalOverlay::close(this); });
    buttons->addWidget(close);
    outer->addLayout(buttons);
}

// Raises the width to at least 520 and leaves the height alone: a layout hint of 300 by 400
// becomes 520 by 400.
QSize CommunityNotificationsSheet::sizeHint() const
{
    return QWidget::sizeHint().expandedTo(QSize(kNotificationsSheetWidth, 0));
}

// Throws away all tiles and makes them anew, since the sign pixmaps and text colours are fixed
// when a tile is filled.
void CommunityNotificationsSheet::rebuild()
{
    // takeAt() hands the item over to the caller, so both the widget and the item are deleted
    // here. The stretch at the end has no widget, and deleting a null pointer does nothing.
    while (QLayoutItem* item = m_listLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const AppTheme theme = AppTheme::current();
    for (int index = 0; index < int(m_rows.size()); ++index) {
        const CommunityNotificationRow& row = m_rows[std::size_t(index)];
        auto* tile = new ListTile(m_list);
        tile->setObjectName(QStringLiteral("notificationRow"));
        tile->setLeading(communityNotificationPixmap(row.sign, 24, theme.scheme.primary, devicePixelRatioF()));
        tile->setTitle(row.title);
        tile->setSubtitle(row.subtitle);
        tile->setTitleColor(theme.scheme.onSurface);
        tile->setSubtitleColor(theme.scheme.onSurfaceVariant);
        // The index is captured by value and stays right across rebuilds because the row vector is
        // const.
        connect(tile, &ListTile::clicked, this, [this, index] { tap(index); });
        m_listLayout->addWidget(tile);
    }
    // A few rows stay at the top of the list.
    m_listLayout->addStretch(1);
}

// Handles one tap in order: refuse while a mark is running, check the account, write the mark,
// then close. m_marking is set before the first await, so a second tap during the write returns at
// once.
QCoro::Task<> CommunityNotificationsSheet::tap(int index)
{
    if (m_marking)
        co_return;
    if (!m_turn.stillSame()) {
        ModalOverlay::close(this);
        co_return;
    }
    m_marking = true;
    // The sheet can be destroyed while the mark is being written. This pointer lives in the
    // coroutine, not in the sheet, so it can still be asked afterwards.
    QPointer<CommunityNotificationsSheet> self(this);
    bool failed = false;
    try {
        QCoro::Task<> marking = MarineCommunityService::instance().markNotificationRead(
            m_rows[std::size_t(index)].eventId);
        co_await std::move(marking);
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Community notification not marked read: ") + errorText(error));
        // Only noted here; the message has to wait until the sheet is known to exist.
        failed = true;
    }
    if (!self)
        co_return;
    // Reset before the outcome is looked at, so that after a failure the row can be tapped again.
    m_marking = false;
    if (failed) {
        TransientBar::show(this, updateFailedText(m_language));
        co_return;
    }
    // The index travels through the modal's result back to open(), which then opens the row's
    // target.
    ModalOverlay::close(this, index);
}

} // namespace pelorin
