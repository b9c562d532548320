#pragma once

#include <QObject>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace pelorin {

// The SOS push bridge. This platform receives no push notifications, so it registers nothing;
// it keeps the pending-navigation payload the root listens to and whether the first screen
// after sign-in can navigate yet.
class SosPushService : public QObject {
    Q_OBJECT
public:
    static SosPushService& instance();
    // A fresh service (no payload, not initialised, navigation not ready) for the next test.
    static void resetForTesting();

    // A payload asking the application to open the notification centre, or none. Every change
    // of the value is announced through pendingNavigationChanged.
    std::optional<QString> pendingNavigation() const { return m_pendingNavigation; }
    void setPendingNavigation(std::optional<QString> payload);

    bool navigationReady() const { return m_navigationReady; }
    bool isInitialized() const { return m_initialized; }

    // Completes at once; the first call makes sure the device service exists.
    QCoro::Task<> initialize();
    // The first screen after sign-in is open: navigation becomes ready and a pending payload
    // is announced once more (cleared and set again) so listeners act on it now.
    void markNavigationReady();
    // Sign-out: navigation not ready and no pending payload.
    void resetForSignOut();

signals:
    void pendingNavigationChanged();

private:
    SosPushService() = default;
    std::optional<QString> m_pendingNavigation;
    bool m_navigationReady = false;
    bool m_initialized = false;
};

} // namespace pelorin
