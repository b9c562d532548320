#pragma once

#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

namespace pelorin {

// Attachments an import or a restore writes wait in "<documents folder>/.temp/<operation>_<uuid>"
// under the file names their records give, and move into the documents folder only after the
// records committed. A process ended before that leaves them behind; the sweep at the start of
// a signed-in session finishes the move of a file that a record names and that is not in place
// yet, and removes every other file there.
class StagedAttachmentSweep {
public:
    // A new, empty staging folder for one operation ("restore", "transfer") in documentsFolder.
    // FileSystemError when it cannot be made.
    static QString makeStagingFolder(const QString& documentsFolder, const QString& operation);
    // The folder and its files, and ".temp" above it when nothing else is left there.
    static void removeStagingFolder(const QString& stagingFolder);

    // Both documents folders of the signed-in account, against the file names its document
    // records point to. The number of files moved into place; failures are logged only.
    static QCoro::Task<int> sweep();
    // One documents folder against the file names records point to: files moved into place.
    static int sweepFolder(const QString& documentsFolder, const QSet<QString>& namedFiles);
};

} // namespace pelorin
