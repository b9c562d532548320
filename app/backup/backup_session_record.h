#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <optional>

namespace pelorin {

// When a drive backup of each drive account was last confirmed in this run of the program, so
// the backup screen tells the same whenever it is opened again.
class BackupSessionRecord {
public:
    static BackupSessionRecord& instance();
    static void resetForTesting();

    void noteConfirmed(const QString& driveAccount, const QDateTime& at);
    std::optional<QDateTime> lastConfirmed(const QString& driveAccount) const;

private:
    BackupSessionRecord() = default;
    QHash<QString, QDateTime> m_confirmed;
};

} // namespace pelorin
