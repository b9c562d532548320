/*
 * Turns notification requests into calls on the platform channel, packing the arguments into maps
 * and unpacking the answers. Taps travel the other way: initialize starts one loop that keeps
 * asking the channel for the next tap and emits each payload as a signal. A listening flag keeps
 * that loop single, and a session number lets an old loop notice that it has been replaced.
 * Channel errors from the other calls reach whoever awaits them.
 */
#include "app/boats/local_notifications.h"

#include "app/core/diagnostics.h"
#include "app/core/paths.h"
#include "app/core/platform_channels.h"
#include "platform/engine/local_notifications_channel.h"

#include <QDir>
#include <QTimeZone>
#include <QVariantMap>

namespace pelorin {

namespace local_notification_methods = channels::local_notifications;

LocalNotifications& LocalNotifications::instance()
{
    static LocalNotifications notifications;
    return notifications;
}

// Raising the session retires a loop that is still waiting. If it began with session 0 and the
// number is now 1, its next tap is dropped and the loop ends, while the following initialize
// starts a new one.
void LocalNotifications::resetForTesting()
{
    LocalNotifications& self = instance();
    self.m_listening = false;
    ++self.m_session;
}

QString LocalNotifications::storageFolder()
{
    return QDir(AppPaths::localAppData()).filePath(QStringLiteral("Pelorin/Notifications"));
}

// The pointer form of dynamic_cast gives null for any other kind of exception, so those answer
// false instead of throwing.
bool LocalNotifications::isUnavailable(const std::exception& error)
{
    const auto* platform = dynamic_cast<const PlatformError*>(&error);
    return platform && platform->code() == local_notification_methods::kUnavailable;
}

QCoro::Task<> LocalNotifications::initialize()
{
    // Arguments are built before co_await: GCC mishandles QStringLiteral inside the awaited call.
    const QVariantMap arguments{{QStringLiteral("storageFolder"), storageFolder()}};
    // If this call throws, no loop is started and the flag stays as it was, so initialize can be
    // tried again.
    co_await PlatformChannels::instance().invoke(channels::kLocalNotifications, local_notification_methods::kInitialize,
                                                 arguments);
    if (!m_listening) {
        // Set before the loop starts, because a QCoro task runs at once up to its first
        // suspension: a failure there clears the flag, and setting it afterwards would claim a
        // listener that has ended. The loop is not awaited, or initialize would not return while
        // it waits for taps.
        m_listening = true;
        listenForTaps(m_session);
    }
}

QCoro::Task<> LocalNotifications::listenForTaps(quint64 session)
{
    try {
        while (session == m_session) {
            // A tap may come at any time, so this call waits without a time-out.
            const QVariant payload = co_await PlatformChannels::instance().invoke(channels::kLocalNotifications,
                                                                                  local_notification_methods::kNextTap,
                                                                                  {}, PlatformChannels::Wait::ForUser);
            // The session may have changed during the wait, so it is tested again before the
            // payload is emitted.
            if (session != m_session)
                break;
            emit tapped(payload.toString());
        }
    } catch (const PlatformError& error) {
        // The next initialize listens again.
        debugLine(QStringLiteral("Notification taps unavailable: ") + error.text());
        // A loop from an older session must not clear the flag, which by then belongs to its
        // successor.
        if (session == m_session)
            m_listening = false;
    }
}

QCoro::Task<> LocalNotifications::zonedSchedule(qint64 id, const QString& title, const QString& body,
                                                const QDateTime& at, const QString& timeZoneId, const QString& payload)
{
    // The channel receives wall-clock time and the zone's name separately, with no offset in the
    // text. For Europe/Athens in July, 06:30 UTC is sent as 09:30:00.000.
    const QDateTime wall = at.toTimeZone(QTimeZone(timeZoneId.toUtf8()));
    const QVariantMap arguments{
        {QStringLiteral("id"), id},
        {QStringLiteral("title"), title},
        {QStringLiteral("body"), body},
        {QStringLiteral("payload"), payload},
        {QStringLiteral("dateTime"), wall.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz"))},
        {QStringLiteral("timeZone"), timeZoneId}};
    co_await PlatformChannels::instance().invoke(channels::kLocalNotifications,
                                                 local_notification_methods::kZonedSchedule, arguments);
}

QCoro::Task<> LocalNotifications::show(qint64 id, const QString& title, const QString& body, const QString& payload,
                                       const LocalNotificationChannel& channel)
{
    // The reference parameters are read only here, before the wait, so they need not outlive the
    // call's first suspension.
    const QVariantMap arguments{
        {QStringLiteral("id"), id},
        {QStringLiteral("title"), title},
        {QStringLiteral("body"), body},
        {QStringLiteral("payload"), payload},
        {QStringLiteral("channelId"), channel.id},
        {QStringLiteral("channelName"), channel.name},
        {QStringLiteral("channelDescription"), channel.description},
        {QStringLiteral("importance"), channel.highImportance ? QStringLiteral("high") : QStringLiteral("default")}};
    co_await PlatformChannels::instance().invoke(channels::kLocalNotifications, local_notification_methods::kShow,
                                                 arguments);
}

QCoro::Task<> LocalNotifications::cancel(qint64 id)
{
    const QVariantMap arguments{{QStringLiteral("id"), id}};
    co_await PlatformChannels::instance().invoke(channels::kLocalNotifications, local_notification_methods::kCancel,
                                                 arguments);
}

QCoro::Task<> LocalNotifications::cancelAll()
{
    co_await PlatformChannels::instance().invoke(channels::kLocalNotifications, local_notification_methods::kCancelAll);
}

// An answer that is not a list converts to an empty one and gives no requests.
QCoro::Task<std::vector<LocalNotificationRequest>> LocalNotifications::pendingRequests()
{
    const QVariant answer = co_await PlatformChannels::instance().invoke(
        channels::kLocalNotifications, local_notification_methods::kPendingNotificationRequests);
    std::vector<LocalNotificationRequest> requests;
    for (const QVariant& item : answer.toList()) {
        const QVariantMap map = item.toMap();
        LocalNotificationRequest request;
        // QVariant conversions do not throw: a missing id becomes 0 and missing texts become
        // empty.
        request.id = map.value(QStringLiteral("id")).toLongLong();
        request.title = map.value(QStringLiteral("title")).toString();
        request.body = map.value(QStringLiteral("body")).toString();
        request.payload = map.value(QStringLiteral("payload")).toString();
        // A missing or unreadable dateTime leaves this field invalid, so check isValid before
        // using it. Qt takes a text without an offset as local time.
        request.at = QDateTime::fromString(map.value(QStringLiteral("dateTime")).toString(), Qt::ISODateWithMs);
        requests.push_back(std::move(request));
    }
    co_return requests;
}

} // namespace pelorin
