#pragma once

#include "platform/engine/engine_api.h"
#include "platform/plugins/local_notifications_presenter.h"
#include "platform/plugins/local_notifications_store.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace pelorin::plugins {

struct LocalNotificationsOptions {
    // The desktop's notification service unless a test gives its own.
    std::function<std::unique_ptr<LocalNotificationsPresenter>()> presenter;
    // The wall clock (UTC); tests move it.
    std::function<QDateTime()> now;
};

// Scheduled and immediate notifications with a pending set that survives restarts. One timer
// waits for the next due moment, capped so that the wall clock is looked at again at least
// once a minute: a QTimer cannot wait for weeks, and suspend or a clock change moves the wall
// clock without it.
class LocalNotificationsPlugin final : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kLongestWaitMs = 60000;

    explicit LocalNotificationsPlugin(LocalNotificationsOptions options = {});
    ~LocalNotificationsPlugin() override;

    void handle(const QString& method, const QVariant& arguments, const engine::ChannelReply& reply);

    // Shows everything due, drops it from the pending set and re-arms the timer.
    void checkDue();
    // How long the armed timer waits, or none when nothing is pending.
    std::optional<qint64> armedWaitMs() const;

private:
    void initialize(const QVariant& arguments, const engine::ChannelReply& reply);
    // Saves the new set and keeps it; the old set stays when the file cannot be written.
    bool commit(std::vector<PendingLocalNotification> pending);
    void arm();
    void present(qint64 id, const QString& title, const QString& body, const QString& payload);
    void onActivated(qint64 id);

    LocalNotificationsOptions m_options;
    std::unique_ptr<LocalNotificationsPresenter> m_presenter;
    std::unique_ptr<LocalNotificationsStore> m_store;
    std::vector<PendingLocalNotification> m_pending; // in moment order
    QHash<qint64, QString> m_shownPayloads;
    std::vector<engine::ChannelReply> m_tapWaiters;
    QStringList m_unclaimedTaps;
    QTimer m_timer;
};

// Registers the plugin on channels::kLocalNotifications; the registry's handler owns it.
void registerLocalNotificationsPlugin(engine::ChannelRegistry& registry, LocalNotificationsOptions options = {});

} // namespace pelorin::plugins
