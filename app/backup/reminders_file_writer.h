#pragma once

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

namespace pelorin {

class DriveApi;

// The reminders file in the drive's "Reminders" folder: the documents and medical items of the
// account that carry an expiry date, with the e-mail reminder flag and the recipient. Written
// after every successful backup for other tools to read; this program never reads it back.
class RemindersFileWriter {
public:
    static inline const QString kFileName = QStringLiteral("Pelorin_Reminders.json");
    static inline const QString kMimeType = QStringLiteral("application/json");

    // The file's content from the account's records, as of now.
    static QCoro::Task<QByteArray> buildReminderSnapshot(QString email);
    // Replaces the one reminders file in the folder, or creates it. Two files of that name
    // throw StateError "Ambiguous reminders inside the reminders folder; no file was changed."
    // and change nothing; drive errors pass on.
    static QCoro::Task<> _uploadReminderSnapshot(DriveApi& drive, QString email);
};

} // namespace pelorin
