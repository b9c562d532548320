/*
 * Draws the listings card and handles taps on its rows. A rebuild clears the content area, reads
 * the shared Listings list and leaves one of four results: a progress bar, a failure text, an
 * empty text, or a row per event. The event's type picks the handler for a tap: interests show
 * their members, the rest open the board. Both handlers are coroutines that may outlast the card,
 * so they ask their guard after a wait before touching it. They don't edit rows themselves; they
 * ask the source to reload, and rows change when it reports a change.
 */
#include "app/dashboard/listings_inbox_section.h"

#include "app/community/community_route_names.h"
#include "app/community/marine_community_service.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/texts.h"
#include "app/dashboard/notification_centre_cards.h"
#include "app/dashboard/notification_listings.h"
#include "app/ui/app_theme.h"
#include "app/ui/list_tile.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/root_navigator.h"
#include "app/ui/screen_guard.h"
#include "app/ui/transient_bar.h"
#include "app/ui/theme_controller.h"

#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QVBoxLayout>

namespace pelorin {

namespace {

// There is no default label, so a compiler that checks enum switches can report a sign added
// later. Forum leaves the switch for the final return, which also covers a value outside the enum.
CentreIcon listingIcon(ListingSign sign)
{
    switch (sign) {
    case ListingSign::Work:
        return CentreIcon::WorkCase;
    case ListingSign::PersonSearch:
        return CentreIcon::PersonSearch;
    case ListingSign::Person:
        return CentreIcon::Person;
    case ListingSign::PersonAdd:
        return CentreIcon::PersonAdd;
    case ListingSign::Forum:
        break;
    }
    return CentreIcon::Forum;
}

// A type that is not a string becomes an empty string. That never equals "interest", so such a row
// opens the board.
QString listingEventType(const JsonValue& event)
{
    const JsonValue type = event.value(QStringLiteral("type"));
    return type.isString() ? type.toString() : QString();
}

// The circle is 8 units wide with a margin of 1 on each side, which leaves its smoothed edge room
// inside the 10-unit square. At a ratio of 1.5 the pixmap holds 15 x 15 device pixels, while the
// painter still works in the 10-unit coordinates.
QPixmap listingUnreadDot(const QColor& colour, qreal ratio)
{
    QPixmap dot(QSize(10, 10) * ratio);
    dot.setDevicePixelRatio(ratio);
    // A new pixmap starts with undefined contents, so it has to be cleared before the circle is
    // drawn.
    dot.fill(Qt::transparent);
    QPainter p(&dot);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QRectF(1, 1, 8, 8));
    return dot;
}

} // namespace

ListingsInboxSection::ListingsInboxSection(NotificationInboxSources& sources, const QString& language, QWidget* parent)
    : QFrame(parent), m_sources(sources), m_language(language)
{
    setObjectName(QStringLiteral("listingsSection"));
    setProperty("card", true);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(16, 14, 16, 14);
    m_column->setSpacing(8);
    rebuild();
    connect(&sources, &NotificationInboxSources::changed, this, [this](NotificationInboxSources::Source source) {
        if (source == NotificationInboxSources::Source::Listings)
            rebuild();
    });
    // Row icons and dots are pixmaps painted in the colours of the moment, so a theme change needs
    // new rows and not just a repaint.
    connect(&ThemeController::instance(), &ThemeController::changed, this, &ListingsInboxSection::rebuild);
}

void ListingsInboxSection::rebuild()
{
    // Has to come first: the widgets below are parented to m_content and go into the column
    // returned here.
    QVBoxLayout* column = centreFreshArea(m_content, m_column, this, 6);
    column->addWidget(centreText(pickText(m_language, "Αγγελίες", "Listings"), 17, 700, m_content));

    const AppTheme theme = AppTheme::current();
    const InboxList& list = m_sources.list(NotificationInboxSources::Source::Listings);
    if (list.state == InboxList::State::Waiting) {
        column->addWidget(centreProgress(true, m_content));
        return;
    }
    if (list.state == InboxList::State::Failed) {
        QLabel* failed = centreText(pickText(m_language, "Δεν ήταν δυνατή η φόρτωση.", "Could not load notifications."),
                                    14, 400, m_content);
        failed->setObjectName(QStringLiteral("listingsFailed"));
        column->addWidget(failed);
        return;
    }
    // Reached only when the list is neither waiting nor failed, so the empty text never stands in
    // for a missing answer.
    if (list.items.empty()) {
        QLabel* none = centreText(pickText(m_language, "Δεν υπάρχουν ειδοποιήσεις.", "No notifications."), 14, 400,
                                  m_content);
        none->setObjectName(QStringLiteral("listingsEmpty"));
        column->addWidget(none);
        return;
    }
    for (const JsonValue& event : list.items) {
        const ListingTile tile = listingTile(event, m_language);
        auto* row = new ListTile(m_content);
        row->setObjectName(QStringLiteral("listingTile"));
        row->setProperty("unread", tile.unread);
        row->setFocusPolicy(Qt::StrongFocus);
        row->setCursor(Qt::PointingHandCursor);
        // The event is captured by value because the list it came from may be replaced before the
        // click.
        if (listingEventType(event) == QLatin1String("interest"))
            connect(row, &ListTile::clicked, this, [this, event] { openInterest(event); });
        else
            connect(row, &ListTile::clicked, this, [this, event] { openPublication(event); });
        row->setLeading(centrePixmap(listingIcon(tile.sign), 24, theme.scheme.primary, devicePixelRatioF()));
        row->setTitle(tile.title);
        row->setSubtitle(tile.subtitle);
        if (tile.unread)
            row->setTrailing(listingUnreadDot(theme.scheme.error, devicePixelRatioF()));
        column->addWidget(row);
    }
}

// Takes the event by value: the coroutine keeps its own copy while suspended, even if a rebuild
// removes the row that was tapped. Marking comes before opening, so when marking throws, the board
// is not opened and the user gets the same message as for a missing post.
QCoro::Task<> ListingsInboxSection::openPublication(JsonValue event)
{
    ScreenGuard guard(this);
    bool failed = false;
    try {
        if (isUnreadNotification(event)) {
            const JsonValue id = event.value(QStringLiteral("id"));
            QCoro::Task<> marking = MarineCommunityService::instance().markNotificationRead(
                id.isString() ? id.toString() : QString());
            co_await std::move(marking);
        }
        // The card may have gone while the mark was being sent; this and m_language must not be
        // used after that.
        if (!guard.ok())
            co_return;
        const JsonValue postId = event.value(QStringLiteral("postId"));
        if (!postId.isString())
            throw FormatError(QStringLiteral("The notification names no post."));
        const MarineCommunityArguments board = MarineCommunityArguments::forPublication(postId.toString(),
                                                                                        listingEventType(event));
        QCoro::Task<QVariant> opened = RootNavigator::of(this).pushNamed(QLatin1String(routes::kMarineCommunity),
                                                                         board.toMap());
        co_await std::move(opened);
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Listing not opened: ") + errorText(error));
        failed = true;
    }
    // Checked once for both outcomes, since the wait may have ended normally or by an exception.
    if (!guard.ok())
        co_return;
    if (failed)
        TransientBar::show(this, pickText(m_language, "Η αγγελία δεν είναι διαθέσιμη.", "The listing is unavailable."));
    // Runs after a failure too, because the event may already have been marked read before the
    // opening failed.
    m_sources.reload(NotificationInboxSources::Source::Listings);
}

// Works in two separate stages with their own messages. If loading or showing the members fails,
// the coroutine ends there and the event stays unread; if only the marking fails, the members have
// already been seen and the message speaks of the unread state alone.
QCoro::Task<> ListingsInboxSection::openInterest(JsonValue event)
{
    ScreenGuard guard(this);
    const JsonValue postId = event.value(QStringLiteral("postId"));
    try {
        if (!postId.isString())
            throw FormatError(QStringLiteral("The notification names no post."));
        CommunityInterestMembersArguments members;
        QCoro::Task<std::vector<JsonValue>> loading = MarineCommunityService::instance().interestedMembers(
            postId.toString());
        members.members = co_await std::move(loading);
        if (!guard.ok())
            co_return;
        members.language = m_language;
        members.postId = postId.toString();
        // The dialog is the community's; it closes itself.
        QWidget* dialog = RootNavigator::instance().makeNamed(QLatin1String(routes::kCommunityInterestMembers),
                                                              members.toMap());
        QCoro::Task<QVariant> shown = ModalOverlay::present(this, dialog);
        // The dialog's result is not used. The wait itself matters, as it holds back the marking
        // until the dialog is closed.
        co_await std::move(shown);
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Interested members not shown: ") + errorText(error));
        if (guard.ok())
            TransientBar::show(this,
                               pickText(m_language, "Δεν ήταν δυνατό να ανοίξουν οι ενδιαφερόμενοι.",
                                        "Could not open interested members."));
        co_return;
    }
    // An event that was already read needs neither the mark nor the reload, so the list stays as
    // it is.
    if (!guard.ok() || !isUnreadNotification(event))
        co_return;
    try {
        const JsonValue id = event.value(QStringLiteral("id"));
        QCoro::Task<> marking = MarineCommunityService::instance().markNotificationRead(id.isString() ? id.toString()
                                                                                                      : QString());
        co_await std::move(marking);
        // Inside the try, so the list is reloaded only after the mark has succeeded.
        if (guard.ok())
            m_sources.reload(NotificationInboxSources::Source::Listings);
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Interest notification not marked: ") + errorText(error));
        if (guard.ok())
            TransientBar::show(
                this, pickText(m_language, "Η ειδοποίηση παραμένει αδιάβαστη.", "The notification is still unread."));
    }
}

} // namespace pelorin
