/*
 * Gives different spellings of one e-mail the same text, so that they compare equal as keys: " A@B
 * " and "a@b" both become "a@b".
 */
#include "app/backup/drive_account_identity.h"

#include "app/core/errors.h"

namespace pelorin {

QString DriveAccountIdentity::fromEmail(const QString& email)
{
    const QString normalized = email.trimmed().toLower();
    if (normalized.isEmpty() || !normalized.contains(QLatin1Char('@')))
        throw ArgumentError(QStringLiteral("A verified Google Drive email is required."),
                            QStringLiteral("Χρειάζεται επιβεβαιωμένο email του Google Drive."));
    return normalized;
}

} // namespace pelorin
