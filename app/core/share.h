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
    // What goes with the files into a message: its subject, its text and the recipient.
    struct Message {
        QString subject;
        QString text;
        QString to;
    };

    // language is the code the dialog speaks ("el" Greek, anything else English).
    static QCoro::Task<Outcome> shareFiles(const QStringList& paths, const QString& language, const Message& message = {});
};

} // namespace pelorin
