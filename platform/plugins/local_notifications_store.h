#pragma once

#include <QDateTime>
#include <QString>
#include <vector>

namespace pelorin::plugins {

struct PendingLocalNotification {
    qint64 id = 0;
    QString title;
    QString body;
    QString payload;
    QDateTime at; // UTC
};

// The pending set in one JSON file, so reminders outlive the program as the system's own
// scheduled notifications would. Written atomically on every change.
class LocalNotificationsStore {
public:
    explicit LocalNotificationsStore(QString folder);

    QString filePath() const;
    // A missing file is an empty set; an unreadable one too, after a diagnostic line, so one
    // damaged file never stops the program from starting.
    std::vector<PendingLocalNotification> load() const;
    // Returns false (after a diagnostic line) when the file cannot be written.
    bool save(const std::vector<PendingLocalNotification>& pending) const;

private:
    QString m_folder;
};

} // namespace pelorin::plugins
