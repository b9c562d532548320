#pragma once

#include "platform/plugins/local_notifications_presenter.h"

#include <QDBusConnection>
#include <QHash>

namespace pelorin::plugins {

// Desktop notifications over D-Bus (org.freedesktop.Notifications) with a default action, so
// a tap comes back as activated().
class LocalNotificationsDbusPresenter final : public LocalNotificationsPresenter {
    Q_OBJECT
public:
    explicit LocalNotificationsDbusPresenter(QDBusConnection bus = QDBusConnection::sessionBus());

    QString open() override;
    void present(qint64 id, const QString& title, const QString& body) override;
    void withdraw(qint64 id) override;

private slots:
    void onActionInvoked(uint serverId, const QString& action);
    void onNotificationClosed(uint serverId, uint reason);

private:
    QDBusConnection m_bus;
    bool m_open = false;
    QHash<qint64, uint> m_serverIds; // our id -> the service's id of what is shown
};

} // namespace pelorin::plugins
