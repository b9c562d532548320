/*
 * Carries the outcome of a backup attempt as a status with optional details, built through three
 * factories that take just the details their case has.
 */
#pragma once

#include <QString>
#include <optional>

namespace pelorin {

enum class BackupStatus { success, conflict, failure };

// The outcome of one backup attempt.
struct BackupResult {
    // A default-built result reads as a failure without a message.
    BackupStatus status = BackupStatus::failure;
    std::optional<QString> fileId;
    std::optional<QString> version;
    std::optional<QString> message;

    static BackupResult success(QString fileId, QString version)
    {
        return {BackupStatus::success, std::move(fileId), std::move(version), std::nullopt};
    }
    static BackupResult conflict(QString message, QString fileId, QString version)
    {
        // The message comes first in the arguments but last in the fields; all three are QStrings,
        // so a swap would still compile.
        return {BackupStatus::conflict, std::move(fileId), std::move(version), std::move(message)};
    }
    static BackupResult failure(QString message)
    {
        return {BackupStatus::failure, std::nullopt, std::nullopt, std::move(message)};
    }
};

} // namespace pelorin
