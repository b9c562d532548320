/*
 * Shows a count on a bell and opens the page behind it. Timer ticks, a return to the foreground,
 * change notices and the closing of that page lead to refresh(), which asks NotificationBadgePort
 * and repaints once a differing number is stored. Both refresh() and open() are coroutines, so
 * after a wait they test that the button still exists before touching its members.
 */
#include "app/ui/notification_center_button.h"

#include "app/ui/count_badge.h"

#include "app/core/app_foreground.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/signed_in_account.h"
#include "app/core/texts.h"
#include "app/core/timer_source.h"
#include "app/store/records_notifier.h"
#include "app/ui/app_theme.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/notification_badge_port.h"
#include "app/ui/root_navigator.h"
#include "app/ui/route_names.h"

#include <QPainter>
#include <QPointer>
#include <QVariantMap>

namespace pelorin {

NotificationCenterButton::NotificationCenterButton(const QString& language, QWidget* parent)
    : QToolButton(parent), m_language(language)
{
    setObjectName(QStringLiteral("notificationCenterButton"));
    setLanguage(language);
    setIcon(nauticalIcon(NauticalIcon::NotificationsOutlined, 24, Qt::white));
    setIconSize(QSize(24, 24));
    setFixedSize(44, 44);
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QToolButton::clicked, this, [this] { open(); });
    connect(&AppForeground::instance(), &AppForeground::changed, this, [this](bool foreground) {
        if (foreground)
            refreshIfOnTop();
    });
    // An invitation answered on another page changes what waits, whichever page is on top.
    connect(&RecordsNotifier::instance(), &RecordsNotifier::recordsChanged, this, [this](const RecordsChanged& change) {
        if (NotificationBadgePort::instance().concerns(change.tables))
            refresh();
    });
    refresh();
    m_timer = TimerSource::instance().periodic(kRefreshInterval, [this] { refreshIfOnTop(); });
}

NotificationCenterButton::~NotificationCenterButton() = default;

void NotificationCenterButton::setLanguage(const QString& language)
{
    m_language = language;
    setToolTip(pickText(language, "Ειδοποιήσεις", "Notifications"));
}

bool NotificationCenterButton::pageOnTop() const
{
    // A bell that sits on no page counts as not on top, and the navigator is not asked.
    const QWidget* page = RootNavigator::pageContaining(this);
    return page && RootNavigator::of(this).isCurrent(page);
}

void NotificationCenterButton::refreshIfOnTop()
{
    if (pageOnTop())
        refresh();
}

QCoro::Task<> NotificationCenterButton::refresh()
{
    // Refreshes can overlap, since each one waits for its answer. If one takes generation 1 and
    // another 2 before the first answer arrives, the first finds 1 != 2 and drops its number.
    const int generation = ++m_generation;
    const QString uid = SignedInAccount::instance().uid();
    if (uid.isEmpty()) {
        // Signed out, nothing is asked: the badge is cleared at once, and the raised generation
        // drops a count still under way.
        if (m_count != 0) {
            m_count = 0;
            update();
        }
        co_return;
    }
    QPointer<NotificationCenterButton> self(this);
    int count = 0;
    try {
        QCoro::Task<int> counting = NotificationBadgePort::instance().count();
        count = co_await std::move(counting);
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Bell: count unavailable: ") + errorText(error));
        co_return;
    }
    // A newer refresh, a bell that went, or an account that changed meanwhile: not ours to show.
    if (!self || generation != m_generation || SignedInAccount::instance().uid() != uid || count == m_count)
        co_return;
    m_count = count;
    update();
}

QCoro::Task<> NotificationCenterButton::open()
{
    // The bell may be destroyed while the centre is open; this pointer then reads null.
    QPointer<NotificationCenterButton> self(this);
    QCoro::Task<QVariant> centre = RootNavigator::of(this).pushNamed(
        QLatin1String(routes::kNotificationSettings), NotificationSettingsArguments{false, m_language}.toMap());
    co_await std::move(centre);
    if (!self)
        co_return;
    // A slot run by this signal may delete the bell, so self is tested again afterwards.
    emit centreClosed();
    if (!self)
        co_return;
    QCoro::Task<> recount = refresh();
    co_await std::move(recount);
}

void NotificationCenterButton::paintEvent(QPaintEvent* event)
{
    // The base class draws the button first, so the badge lands on top of the icon.
    QToolButton::paintEvent(event);
    QPainter p(this);
    paintCountBadge(p, *this, m_count);
}

} // namespace pelorin
