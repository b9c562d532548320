/*
 * Keeps one lazily created record per process, mapping a normalised drive account to its last
 * confirmed backup time.
 */
#include "app/backup/backup_session_record.h"

#include <memory>

namespace pelorin {

namespace {

// Shared by instance() and resetForTesting(). A reset destroys the record, so references taken
// earlier dangle, and the next instance() starts empty.
std::unique_ptr<BackupSessionRecord>& backupSessionRecordStorage()
{
    static std::unique_ptr<BackupSessionRecord> record;
    return record;
}

} // namespace

BackupSessionRecord& BackupSessionRecord::instance()
{
    auto& record = backupSessionRecordStorage();
    if (!record)
        record.reset(new BackupSessionRecord());
    return *record;
}

void BackupSessionRecord::resetForTesting()
{
    backupSessionRecordStorage().reset();
}

void BackupSessionRecord::noteConfirmed(const QString& driveAccount, const QDateTime& at)
{
    // Trimmed and lowercased as in lastConfirmed(), so " ABC " and "abc" share one entry; a later
    // time replaces the earlier.
    m_confirmed.insert(driveAccount.trimmed().toLower(), at);
}

std::optional<QDateTime> BackupSessionRecord::lastConfirmed(const QString& driveAccount) const
{
    const auto found = m_confirmed.constFind(driveAccount.trimmed().toLower());
    return found == m_confirmed.cend() ? std::nullopt : std::optional<QDateTime>(*found);
}

} // namespace pelorin
