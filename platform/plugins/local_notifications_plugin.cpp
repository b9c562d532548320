/*
 * Keeps scheduled notifications on disk and in memory, shows them when due and hands taps to the
 * application. initialize() opens the presenter and loads the store; the other methods are refused
 * until then. Changes to the schedule pass through commit(), which saves before it updates
 * m_pending, and then lead to arm(), which sets one timer for the earliest entry. The timer calls
 * checkDue(), which shows what is due and arms again. Taps come back from the presenter by id and
 * go to waiting nextTap calls, or into a short queue.
 */
#include "platform/plugins/local_notifications_plugin.h"

#include "platform/engine/local_notifications_channel.h"
#include "platform/plugins/local_notifications_dbus_presenter.h"

#include <QTimeZone>
#include <QVariantMap>
#include <algorithm>

namespace pelorin::plugins {

namespace {

// When the queue is full, the oldest tap gives way to the newest.
constexpr int kMostUnclaimedTaps = 20;

// A failure answer thrown inside a handler.
struct NotificationFailure {
    QString code;
    QString message;
};

[[noreturn]] void failNotificationArguments(const QString& message)
{
    throw NotificationFailure{QStringLiteral("bad-arguments"), message};
}

class NotificationArguments {
public:
    explicit NotificationArguments(const QVariant& arguments)
    {
        // Absent arguments count as an empty map, so methods that need none accept them and the
        // others fail on the first key they require.
        if (arguments.isNull())
            return;
        if (arguments.typeId() != QMetaType::QVariantMap)
            failNotificationArguments(QStringLiteral("The arguments must be a map."));
        m_map = arguments.toMap();
    }

    // A null value counts as missing. "required" refuses only that; an empty text passes.
    QString text(const QString& key, bool required) const
    {
        const QVariant value = m_map.value(key);
        if (value.isNull()) {
            if (required)
                failNotificationArguments(QStringLiteral("\"%1\" is required.").arg(key));
            return {};
        }
        if (value.typeId() != QMetaType::QString)
            failNotificationArguments(QStringLiteral("\"%1\" must be a text.").arg(key));
        return value.toString();
    }

    qint64 id() const
    {
        const QVariant value = m_map.value(QStringLiteral("id"));
        // The type is checked rather than converted, because toLongLong() would also accept a text
        // like "12" or round a double. A missing id has no type and lands in the default branch.
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            return value.toLongLong();
        default:
            failNotificationArguments(QStringLiteral("\"id\" must be an integer."));
        }
    }

private:
    QVariantMap m_map;
};

// The time is given in UTC whatever zone it was scheduled in: 09:00 at UTC+1 comes back as 08:00
// with a "Z".
QVariantMap notificationToMap(const PendingLocalNotification& notification)
{
    return {
        {QStringLiteral("id"), notification.id},
        {QStringLiteral("title"), notification.title},
        {QStringLiteral("body"), notification.body},
        {QStringLiteral("payload"), notification.payload},
        {QStringLiteral("dateTime"), notification.at.toUTC().toString(Qt::ISODateWithMs)},
    };
}

// The moment of a wall-clock time in a named zone.
QDateTime notificationMoment(const QString& dateTime, const QString& zoneId)
{
    const QTimeZone zone(zoneId.toUtf8());
    if (!zone.isValid())
        failNotificationArguments(QStringLiteral("Unknown time zone: ") + zoneId);
    const QDateTime wall = QDateTime::fromString(dateTime, Qt::ISODateWithMs);
    // A text with "Z" or an offset parses to another time spec and is refused, as it would compete
    // with the zone given separately.
    if (!wall.isValid() || wall.timeSpec() != Qt::LocalTime)
        failNotificationArguments(QStringLiteral("\"dateTime\" must be a date and time without a zone."));
    // Only the date and clock reading are taken over and read in the named zone, so the computer's
    // own zone has no influence. 09:00 in a zone at UTC+1 becomes 08:00 UTC.
    const QDateTime moment(wall.date(), wall.time(), zone);
    if (!moment.isValid())
        failNotificationArguments(QStringLiteral("\"dateTime\" does not exist in ") + zoneId);
    return moment.toUTC();
}

} // namespace

LocalNotificationsPlugin::LocalNotificationsPlugin(LocalNotificationsOptions options) : m_options(std::move(options))
{
    // Empty options get working defaults here, so the other methods may call both functions
    // without testing them.
    if (!m_options.now)
        m_options.now = [] { return QDateTime::currentDateTimeUtc(); };
    if (!m_options.presenter)
        m_options.presenter = [] { return std::make_unique<LocalNotificationsDbusPresenter>(); };
    m_timer.setSingleShot(true);
    // Qt's default coarse timer may be off by about five percent, which is minutes on a wait of
    // hours.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &LocalNotificationsPlugin::checkDue);
}

LocalNotificationsPlugin::~LocalNotificationsPlugin() = default;

// Answers each call through the reply, at once except for nextTap. Helpers report bad input by
// throwing NotificationFailure, which the catch at the end turns into a failure answer.
void LocalNotificationsPlugin::handle(const QString& method, const QVariant& arguments,
                                      const engine::ChannelReply& reply)
{
    namespace names = channels::local_notifications;
    try {
        if (method == names::kInitialize)
            return initialize(arguments, reply);
        const bool known = method == names::kZonedSchedule || method == names::kShow || method == names::kCancel
            || method == names::kCancelAll || method == names::kPendingNotificationRequests
            || method == names::kNextTap;
        if (!known) {
            return reply(engine::ChannelFailure{
                QStringLiteral("unimplemented"),
                QStringLiteral("Local notifications have no method %1 on this platform.").arg(method)});
        }
        // m_store is set only after m_presenter, so passing this test means that both can be used
        // below.
        if (!m_store)
            throw NotificationFailure{QStringLiteral("not-initialized"),
                                      QStringLiteral("Local notifications are not initialised.")};
        const NotificationArguments args(arguments);
        if (method == names::kZonedSchedule) {
            PendingLocalNotification notification;
            notification.id = args.id();
            notification.title = args.text(QStringLiteral("title"), false);
            notification.body = args.text(QStringLiteral("body"), false);
            notification.payload = args.text(QStringLiteral("payload"), false);
            notification.at = notificationMoment(args.text(QStringLiteral("dateTime"), true),
                                                 args.text(QStringLiteral("timeZone"), true));
            // Building a new list without the same id makes scheduling an existing id replace it,
            // and leaves m_pending untouched if saving fails.
            std::vector<PendingLocalNotification> pending;
            for (const PendingLocalNotification& other : m_pending) {
                if (other.id != notification.id)
                    pending.push_back(other);
            }
            // m_pending must stay sorted by time, since checkDue() and arm() look at its front.
            // upper_bound puts a new 09:00 entry behind those already at 09:00, so equal times
            // keep the order in which they were scheduled.
            const auto later = std::upper_bound(pending.begin(), pending.end(), notification.at,
                                                [](const QDateTime& at, const auto& other) { return at < other.at; });
            pending.insert(later, notification);
            if (!commit(std::move(pending)))
                throw NotificationFailure{QStringLiteral("storage-failed"),
                                          QStringLiteral("The notification could not be saved.")};
            // checkDue() instead of arm() alone, so that a moment already past is shown right
            // away.
            checkDue();
            return reply(QVariant());
        }
        if (method == names::kShow) {
            // Channel and importance have no counterpart on the desktop service.
            const qint64 id = args.id();
            // Shown without being stored: it never appears among the pending requests, and a
            // schedule under the same id stays in force.
            present(id, args.text(QStringLiteral("title"), false), args.text(QStringLiteral("body"), false),
                    args.text(QStringLiteral("payload"), false));
            return reply(QVariant());
        }
        if (method == names::kCancel) {
            const qint64 id = args.id();
            std::vector<PendingLocalNotification> pending;
            for (const PendingLocalNotification& other : m_pending) {
                if (other.id != id)
                    pending.push_back(other);
            }
            // Saved first, so that a failure leaves both the schedule and the notification on
            // screen as they were. An id that is not pending is no error; the call still withdraws
            // what may be shown.
            if (!commit(std::move(pending)))
                throw NotificationFailure{QStringLiteral("storage-failed"),
                                          QStringLiteral("The notification could not be cancelled.")};
            m_presenter->withdraw(id);
            m_shownPayloads.remove(id);
            arm();
            return reply(QVariant());
        }
        if (method == names::kCancelAll) {
            if (!commit({}))
                throw NotificationFailure{QStringLiteral("storage-failed"),
                                          QStringLiteral("The notifications could not be cancelled.")};
            // Covers ids shown earlier as well as those still on screen, because a closed
            // notification is not removed from m_shownPayloads.
            for (qint64 id : m_shownPayloads.keys())
                m_presenter->withdraw(id);
            m_shownPayloads.clear();
            arm();
            return reply(QVariant());
        }
        if (method == names::kPendingNotificationRequests) {
            QVariantList list;
            for (const PendingLocalNotification& notification : m_pending)
                list << notificationToMap(notification);
            return reply(QVariant(list));
        }
        // nextTap: answered now when a tap is waiting, else when the next one comes.
        if (!m_unclaimedTaps.isEmpty())
            return reply(QVariant(m_unclaimedTaps.takeFirst()));
        // The reply is kept unanswered until onActivated() has a tap for it.
        m_tapWaiters.push_back(reply);
    } catch (const NotificationFailure& failure) {
        reply(engine::ChannelFailure{failure.code, failure.message});
    }
}

// Repeating the call for the same store changes nothing. With another folder the presenter, store
// and pending list are replaced, but only once the new presenter has opened; a failure before that
// keeps the present state working.
void LocalNotificationsPlugin::initialize(const QVariant& arguments, const engine::ChannelReply& reply)
{
    const QString folder = NotificationArguments(arguments).text(QStringLiteral("storageFolder"), true);
    if (m_store && m_store->filePath() == LocalNotificationsStore(folder).filePath())
        return reply(QVariant());
    auto presenter = m_options.presenter();
    const QString unavailable = presenter->open();
    if (!unavailable.isEmpty())
        return reply(engine::ChannelFailure{channels::local_notifications::kUnavailable, unavailable});
    m_presenter = std::move(presenter);
    connect(m_presenter.get(), &LocalNotificationsPresenter::activated, this, &LocalNotificationsPlugin::onActivated);
    m_store = std::make_unique<LocalNotificationsStore>(folder);
    m_pending = m_store->load();
    // The order in the file is not relied on. The stable sort keeps equal times in their stored
    // order.
    std::stable_sort(m_pending.begin(), m_pending.end(), [](const auto& a, const auto& b) { return a.at < b.at; });
    // What fell due while the program was closed is shown now, once.
    checkDue();
    reply(QVariant());
}

// Memory follows the file only after a successful save, so on false the caller still has the old
// list in m_pending.
bool LocalNotificationsPlugin::commit(std::vector<PendingLocalNotification> pending)
{
    if (!m_store->save(pending))
        return false;
    m_pending = std::move(pending);
    return true;
}

// Splits the sorted list at the first entry later than now. With entries at 09:00, 10:00 and 11:00
// and a clock at 10:00, the first two are shown and the third is armed.
void LocalNotificationsPlugin::checkDue()
{
    if (!m_store)
        return;
    const QDateTime now = m_options.now();
    const auto firstLater = std::find_if(m_pending.begin(), m_pending.end(),
                                         [&now](const auto& notification) { return notification.at > now; });
    // Both parts are copied before commit() replaces m_pending, which would invalidate firstLater.
    std::vector<PendingLocalNotification> due(m_pending.begin(), firstLater);
    if (!due.empty()) {
        std::vector<PendingLocalNotification> rest(firstLater, m_pending.end());
        // Shown even when the file cannot be written: a repeat at the next start is better
        // than a reminder that never comes.
        if (!commit(rest))
            m_pending = std::move(rest);
        // Shown after the save, so entries removed from the file are not shown again at the next
        // start.
        for (const PendingLocalNotification& notification : due)
            present(notification.id, notification.title, notification.body, notification.payload);
    }
    arm();
}

void LocalNotificationsPlugin::arm()
{
    m_timer.stop();
    if (m_pending.empty())
        return;
    // An overdue entry gives 0 and fires at once. A wait above kLongestWaitMs is cut to it;
    // checkDue() then finds nothing due and arms for the remainder. The limit must fit an int,
    // which is what QTimer takes.
    const qint64 wait = std::clamp<qint64>(m_options.now().msecsTo(m_pending.front().at), 0, kLongestWaitMs);
    m_timer.start(int(wait));
}

// The whole wait the timer was started with, not the time still left.
std::optional<qint64> LocalNotificationsPlugin::armedWaitMs() const
{
    if (!m_timer.isActive())
        return std::nullopt;
    return m_timer.interval();
}

// The presenter reports a tap by id alone, so the payload is remembered here. Showing an id again
// replaces its payload.
void LocalNotificationsPlugin::present(qint64 id, const QString& title, const QString& body, const QString& payload)
{
    m_presenter->present(id, title, body);
    m_shownPayloads.insert(id, payload);
}

void LocalNotificationsPlugin::onActivated(qint64 id)
{
    // An id that was cancelled has no payload any more, so a late tap on it is dropped.
    const auto found = m_shownPayloads.constFind(id);
    if (found == m_shownPayloads.constEnd())
        return;
    const QString payload = found.value();
    if (m_tapWaiters.empty()) {
        if (m_unclaimedTaps.size() >= kMostUnclaimedTaps)
            m_unclaimedTaps.removeFirst();
        m_unclaimedTaps << payload;
        return;
    }
    // One tap answers all waiting calls with the same payload. The list is emptied before the
    // first answer, so a waiter that asks for the next tap at once joins a new list instead of
    // changing the one being walked.
    for (const engine::ChannelReply& waiter : std::exchange(m_tapWaiters, {}))
        waiter(QVariant(payload));
}

void registerLocalNotificationsPlugin(engine::ChannelRegistry& registry, LocalNotificationsOptions options)
{
    // The handler's copy of this pointer keeps the plugin, its timer and its waiting replies alive
    // for as long as the handler exists.
    auto plugin = std::make_shared<LocalNotificationsPlugin>(std::move(options));
    registry.setHandler(channels::kLocalNotifications,
                        [plugin](const QString& method, const QVariant& arguments, engine::ChannelReply reply) {
        plugin->handle(method, arguments, reply);
    });
}

} // namespace pelorin::plugins
