#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <exception>
#include <vector>

#include <qcoro/qcorotask.h>

namespace pelorin {

struct LocalNotificationRequest {
    qint64 id = 0;
    QString title;
    QString body;
    QString payload;
    QDateTime at; // UTC
};

struct LocalNotificationChannel {
    QString id;
    QString name;
    QString description;
    bool highImportance = false;
};

// The application's side of the host's local-notifications plugin. Every call throws
// PlatformError with the plugin's message when it fails.
class LocalNotifications : public QObject {
    Q_OBJECT
public:
    static LocalNotifications& instance();
    // Forgets that the tap listener runs, so the next initialize starts one on the new channel.
    static void resetForTesting();

    // Hands the plugin its folder under the local application data and starts listening for
    // taps; the plugin shows what fell due while the program was closed.
    QCoro::Task<> initialize();
    // At a wall-clock time in a zone (an IANA id such as "UTC").
    QCoro::Task<> zonedSchedule(qint64 id, const QString& title, const QString& body, const QDateTime& at,
                                const QString& timeZoneId, const QString& payload);
    QCoro::Task<> show(qint64 id, const QString& title, const QString& body, const QString& payload,
                       const LocalNotificationChannel& channel);
    QCoro::Task<> cancel(qint64 id);
    QCoro::Task<> cancelAll();
    QCoro::Task<std::vector<LocalNotificationRequest>> pendingRequests();

    static QString storageFolder();
    // True for the failure of a desktop that cannot show notifications at all (no D-Bus session
    // bus, as under Xvfb or over SSH, or no notification service on it).
    static bool isUnavailable(const std::exception& error);

signals:
    void tapped(const QString& payload);

private:
    LocalNotifications() = default;
    QCoro::Task<> listenForTaps(quint64 session);

    bool m_listening = false;
    quint64 m_session = 0;
};

} // namespace pelorin
