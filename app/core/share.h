#pragma once

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

namespace pelorin {

// Handing files to the share plugin (on the desktop: save a copy where the user chooses). The
// call waits as long as the user keeps the dialog open; a plugin failure raises PlatformError.
class Share {
public:
    enum class Outcome { Shared, Dismissed };

    // language is the code the dialog speaks ("el" Greek, anything else English).
    static QCoro::Task<Outcome> shareFiles(const QStringList& paths, const QString& language);
    // The files with their MIME types (one per path), a subject, a text and the recipient the
    // message is addressed to (none when empty).
    static QCoro::Task<Outcome> shareFiles(QStringList paths, QStringList mimeTypes, QString subject, QString text,
                                           QString language, QString to = QString());
    // A text alone with its subject, such as details to paste into a message.
    static QCoro::Task<Outcome> shareText(QString text, QString subject, QString language);
};

} // namespace pelorin
