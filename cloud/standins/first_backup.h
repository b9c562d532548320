#pragma once

#include <QByteArray>
#include <QString>

namespace pelorin::cloud {

// The whole-account backup of an empty account that the drive stand-in can place on a new
// account's drive (--seed-first-backup): the program restores at sign-in from a backup another
// device made, and a local run has no other device. The folder and file names are the ones the
// program looks for.
struct FirstBackup {
    static inline const QString appFolderName = QStringLiteral("Pelorin - DO NOT DELETE");
    static inline const QString backupsFolderName = QStringLiteral("Backups");
    static inline const QString fileName = QStringLiteral("Pelorin_Backup.json");
    static inline const QString mimeType = QStringLiteral("application/json");

    // The document's compact UTF-8 JSON, as the program itself writes it.
    static QByteArray document();
};

} // namespace pelorin::cloud
