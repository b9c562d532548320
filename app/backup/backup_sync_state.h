#pragma once

#include "app/core/preference_key.h"

#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelorin {

// The drive backup file and version that this machine last restored or wrote and verified,
// one record per signed-in account and drive e-mail in the preferences store. The backup
// writer overwrites the drive backup only while the drive still shows exactly this pair.
class BackupSyncState {
public:
    struct Record {
        QString fileId;
        QString version;
    };

    // None when nothing is stored. Throws ArgumentError "Drive account identity is required."
    // for an empty e-mail, FormatError for a stored text that is not a complete record.
    static QCoro::Task<std::optional<Record>> read(QString email);
    // Stores the trimmed id and version with the content hash (null when none is given).
    static QCoro::Task<> saveVerified(QString email, QString fileId, QString version,
                                      std::optional<QString> contentHash = std::nullopt);

    // After this machine moved the file of the baseline (which gives it a new drive version):
    // the baseline follows to the new version, keeping its content hash, when it still names
    // that file at the version before the move; otherwise it stays.
    static QCoro::Task<> followOwnMove(QString email, QString fileId, QString fromVersion, QString toVersion);

    // PreferenceKeys::backupSyncState of the signed-in account and the normalised e-mail.
    static PreferenceKey<std::optional<QString>> key(const QString& email);
};

// The record of a backup upload in progress (from just before the current drive file is
// overwritten until the upload was verified), per signed-in account and drive e-mail.
class PendingDriveUpload {
public:
    // PreferenceKeys::pendingDriveUpload of the signed-in account and the e-mail.
    static PreferenceKey<std::optional<QString>> key(const QString& normalizedEmail);
    // False when the preferences store did not keep it.
    static bool store(const PreferenceKey<std::optional<QString>>& key, const QString& fileId,
                      const QString& baseVersion, const QString& hash);
    static void remove(const PreferenceKey<std::optional<QString>>& key);
};

} // namespace pelorin
