#pragma once

#include "app/core/json_value.h"
#include "app/core/timer_source.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include <qcoro/qcorotask.h>

namespace pelorin {

// The receiver of the assistance network for the signed-in user. While the application is in
// the foreground it reads every vessel's inbox every 30 seconds, publishes one merged list of
// incidents, sounds the alarm every 3 seconds while an urgent one is unread, and shares the
// position of the vessel chosen for automatic sharing every 60 seconds. The root starts it once.
class MarivoAlerts : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds kRefreshInterval{30};
    static constexpr std::chrono::seconds kPositionInterval{60};
    static constexpr std::chrono::seconds kAlarmInterval{3};
    static constexpr std::chrono::seconds kBoatListLifetime{120};

    static MarivoAlerts& instance();
    // A fresh receiver (not started, nothing held) for the next test.
    static void resetForTesting();

    // Acts once per process; a later call does nothing.
    void start();
    bool isStarted() const { return m_refreshTimer != nullptr; }

    // Loads the inboxes and publishes them. A refresh during a load waits for it; with
    // reloadBoats it then loads once more with a fresh boat list.
    QCoro::Task<> refresh(bool reloadBoats = false);
    // Active, not read and not yet ended.
    static bool isUrgent(const JsonValue& incident);
    // Sends "read" for every vessel that still holds the incident unread; the first failure
    // stops and reaches the caller.
    QCoro::Task<> acknowledge(JsonValue incident);
    // The vessel whose position is shared automatically, at most one per user
    // (PreferenceKeys::marivoPositionBoat).
    void selectPositionBoat(const QString& uid, const QString& boatId, bool enabled);

    // Urgent first, then newest; each with "unreadBoatIds" and "read".
    const std::vector<JsonValue>& incidents() const { return m_incidents; }
    bool loadFailed() const { return m_loadFailed; }
    bool isAlarmSounding() const { return m_alarmTimer != nullptr; }

signals:
    void incidentsChanged();
    void loadFailedChanged(bool failed);
    void loadEnded();

private:
    MarivoAlerts() = default;
    void onSignInChanged();
    void applySignIn();
    void onForegroundChanged(bool foreground);
    QCoro::Task<> load(QString uid);
    QCoro::Task<> refreshPosition();
    void publish();
    void alarmTick();
    void stopAlarm();
    void setLoadFailed(bool failed);
    bool signedInAs(const QString& uid) const;

    std::vector<JsonValue> m_incidents;
    bool m_loadFailed = false;
    // Vessels in the order first read, each with its last inbox read successfully.
    std::vector<std::pair<QString, std::vector<JsonValue>>> m_byBoat;
    std::set<std::pair<QString, QString>> m_acknowledged;
    QStringList m_boatIds;
    std::optional<QDateTime> m_boatsLoadedAt;
    QString m_uid;
    bool m_loading = false;
    std::unique_ptr<Timer> m_refreshTimer;
    std::unique_ptr<Timer> m_positionTimer;
    std::unique_ptr<Timer> m_alarmTimer;
    bool m_positionBusy = false;
};

} // namespace pelorin
