#pragma once

#include "app/core/json_value.h"
#include "app/core/serial_queue.h"

#include <QString>
#include <vector>

#include <qcoro/qcorotask.h>

namespace pelorin {

// Sounds once when new job listings arrive among the signed-in user's community notifications,
// if the user switched the sound on and the application is in the foreground. Per user it is
// off, primed (switched on, nothing seen yet: the next fetch is stored silently) or watching
// (new unread jobs sound once per fetch). A seen list from before the board named its events by
// their posts is primed again once, so jobs already heard do not sound under their new names.
// Every check and switch runs on one chain, so two fetches ending together never sound twice
// for the same job.
class JobNotificationSound {
public:
    static JobNotificationSound& instance();
    // A fresh chain for the next test.
    static void resetForTesting();

    // Queues one check of the fetched events; its failures are dropped.
    void observe(const QString& uid, std::vector<JsonValue> events);
    bool isEnabled(const QString& uid) const;
    // Switching on from off forgets the seen jobs. Completes when the step has run.
    QCoro::Task<> setEnabled(QString uid, bool enabled);

private:
    JobNotificationSound() = default;
    QCoro::Task<> check(QString uid, std::vector<JsonValue> events);
    static bool isForegroundUser(const QString& uid);

    SerialQueue m_chain;
};

} // namespace pelorin
