#pragma once

#include <QDateTime>
#include <QString>

namespace pelorin {

// Small rules of the backup screen that do not need widgets.
namespace BackupScreenRules {

// day/month/year hour:minute in local time, e.g. "05/03/2025 09:07".
QString backupTime(const QDateTime& moment);
// "-" for an empty text; an ISO-8601 date-time in the format above; any other text unchanged.
QString formatRemoteBackupDate(const QString& text);
// "ΔΙΑΓΡΑΦΗ" for Greek, "DELETE" for any other language.
QString deleteWord(const QString& language);
// The typed text, without blanks around it, is exactly the word of the language.
bool confirmsDelete(const QString& language, const QString& typed);

} // namespace BackupScreenRules

} // namespace pelorin
