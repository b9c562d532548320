/*
 * Formats dates and checks the typed delete word for the backup screen, as pure functions of their
 * arguments and the local time zone.
 */
#include "app/backup/backup_screen_rules.h"

#include "app/core/texts.h"

namespace pelorin::BackupScreenRules {

QString backupTime(const QDateTime& moment)
{
    return moment.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

QString formatRemoteBackupDate(const QString& text)
{
    if (text.isEmpty())
        return QStringLiteral("-");
    // At UTC+2, "2025-03-05T07:07:00Z" becomes "05/03/2025 09:07".
    const QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    return parsed.isValid() ? backupTime(parsed) : text;
}

QString deleteWord(const QString& language)
{
    return pickText(language, "ΔΙΑΓΡΑΦΗ", "DELETE");
}

bool confirmsDelete(const QString& language, const QString& typed)
{
    // Case counts: " DELETE " passes, "delete" does not.
    return typed.trimmed() == deleteWord(language);
}

} // namespace pelorin::BackupScreenRules
