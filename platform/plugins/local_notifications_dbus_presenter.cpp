/*
 * Shows, replaces and closes desktop notifications by calling the freedesktop service over D-Bus,
 * and turns its signals back into the plugin's own ids. The service numbers notifications itself,
 * so m_serverIds links the two: present() fills it when the service replies, while withdraw() and
 * the closed signal remove entries. open() has to succeed first, since it subscribes to the
 * signals that report taps and closings.
 */
#include "platform/plugins/local_notifications_dbus_presenter.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDebug>
#include <QStringList>
#include <QVariantMap>

namespace pelorin::plugins {

namespace {

const QString kNotificationsService = QStringLiteral("org.freedesktop.Notifications");
const QString kNotificationsPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kNotificationsInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kDefaultAction = QStringLiteral("default");

} // namespace

LocalNotificationsDbusPresenter::LocalNotificationsDbusPresenter(QDBusConnection bus) : m_bus(std::move(bus))
{
}

// Returns an empty text on success, else the reason for the user. A repeated call checks the
// service again but subscribes only once, as a second subscription would deliver each signal
// twice.
QString LocalNotificationsDbusPresenter::open()
{
    if (!m_bus.isConnected())
        return QStringLiteral("Desktop notifications are unavailable: there is no D-Bus session bus.");
    QDBusConnectionInterface* bus = m_bus.interface();
    const bool running = bus && bus->isServiceRegistered(kNotificationsService).value();
    // A service that is not running yet but that the bus can start on demand counts as available;
    // the first Notify call starts it.
    const bool activatable = bus && bus->activatableServiceNames().value().contains(kNotificationsService);
    if (!running && !activatable)
        return QStringLiteral("Desktop notifications are unavailable: no notification service is running.");
    if (!m_open) {
        // QtDBus offers only slot signatures for bus signals, not member pointers.
        m_bus.connect(kNotificationsService, kNotificationsPath, kNotificationsInterface,
                      QStringLiteral("ActionInvoked"), this, SLOT(onActionInvoked(uint, QString)));
        m_bus.connect(kNotificationsService, kNotificationsPath, kNotificationsInterface,
                      QStringLiteral("NotificationClosed"), this, SLOT(onNotificationClosed(uint, uint)));
        m_open = true;
    }
    return {};
}

void LocalNotificationsDbusPresenter::present(qint64 id, const QString& title, const QString& body)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kNotificationsService, kNotificationsPath,
                                                       kNotificationsInterface, QStringLiteral("Notify"));
    // The urgency must travel as a D-Bus byte, hence the uchar; a plain int would have the wrong
    // type for this hint.
    const QVariantMap hints{{QStringLiteral("urgency"), QVariant::fromValue(uchar(1))},
                            {QStringLiteral("desktop-entry"), QStringLiteral("pelorin")}};
    // The second argument names the notification to replace, with 0 asking for a new one. If id 7
    // is shown as 42, presenting 7 again sends 42 and updates it in place. The final -1 leaves the
    // display time to the service.
    call << QStringLiteral("Pelorin") << m_serverIds.value(id, 0u) << QString() << title << body
         << QStringList{kDefaultAction, QStringLiteral("Open")} << hints << int(-1);
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    // The service's id is known only now, so a failed call leaves the map as it was and is merely
    // logged.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, id](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        const QDBusPendingReply<uint> reply = *finished;
        if (reply.isError()) {
            qDebug().noquote() << "Local notification could not be shown:" << reply.error().message();
            return;
        }
        m_serverIds.insert(id, reply.value());
    });
}

void LocalNotificationsDbusPresenter::withdraw(qint64 id)
{
    const auto found = m_serverIds.constFind(id);
    if (found == m_serverIds.constEnd())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(kNotificationsService, kNotificationsPath,
                                                       kNotificationsInterface, QStringLiteral("CloseNotification"));
    // The value is read through the iterator, so the call must be built before the entry is
    // erased.
    call << found.value();
    m_bus.asyncCall(call);
    m_serverIds.erase(found);
}

// The signal carries only the service's id, so the map is searched by value. An id not found
// there, such as that of another program's notification, is ignored.
void LocalNotificationsDbusPresenter::onActionInvoked(uint serverId, const QString& action)
{
    if (action != kDefaultAction)
        return;
    for (auto it = m_serverIds.constBegin(); it != m_serverIds.constEnd(); ++it) {
        if (it.value() == serverId) {
            emit activated(it.key());
            return;
        }
    }
}

// Forgetting the closed id makes the next present() of the same notification send 0 and so open a
// new one.
void LocalNotificationsDbusPresenter::onNotificationClosed(uint serverId, uint)
{
    for (auto it = m_serverIds.begin(); it != m_serverIds.end(); ++it) {
        if (it.value() == serverId) {
            m_serverIds.erase(it);
            return;
        }
    }
}

} // namespace pelorin::plugins
