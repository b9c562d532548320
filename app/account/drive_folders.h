#pragma once

#include "app/account/drive_api.h"

#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelorin {

// The authorised drive client and the program's own folders on the user's drive. Folder lookups
// are chained process-wide, so no two of them ever create the same folder.
// The account arguments are the platform sign-in account, which is always none on the desktop.
class DriveFolders {
public:
    using Account = std::optional<QString>;

    static inline const QString kAppFolderName = QStringLiteral("Pelorin - DO NOT DELETE");
    static inline const QString kBackupsFolderName = QStringLiteral("Backups");
    static inline const QString kRemindersFolderName = QStringLiteral("Reminders");

    // A fresh client of the browser sign-in's session; AppError "Google Drive authorization is
    // required." without one.
    static QCoro::Task<DriveApi> getDriveApi(Account account = std::nullopt);
    // The drive user's e-mail, trimmed; StateError when the drive gives none.
    static QCoro::Task<QString> authorizedEmail(Account account = std::nullopt);
    // The one folder of that name under the parent (the drive's root when none), created when
    // missing; two of them fail as ambiguous. Calls for the same (parent, name) run one after
    // another in the process.
    static QCoro::Task<QString> findOrCreateFolder(DriveApi& drive, QString name,
                                                   std::optional<QString> parentId = std::nullopt);
    static QCoro::Task<QString> ensureAppFolder(DriveApi& drive);
    static QCoro::Task<QString> ensureBackupsFolder(DriveApi& drive);
    static QCoro::Task<QString> ensureRemindersFolder(DriveApi& drive);

    // Forgets the folder chains between tests.
    static void resetForTesting();
};

} // namespace pelorin
