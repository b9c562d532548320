#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelorin {

// Choosing files through the file picker plugin. The call waits as long as the user keeps the
// dialog open; a plugin failure raises PlatformError. Each dialog opens in the folder last
// used for its kind of file (`folderKind`, such as "receipts"), else in the user's Pictures
// (pictures only) or Documents, else in the home folder; never in the program's working folder.
class FilePicker {
public:
    // The chosen file, or nothing when cancelled. extensions are without the dot.
    static QCoro::Task<std::optional<QString>> pickFile(QStringList extensions, QString folderKind);
    // Writes bytes where the user chooses (any kind of file) and gives that place, or nothing
    // when cancelled; a failed write raises PlatformError.
    static QCoro::Task<std::optional<QString>> saveFile(QByteArray bytes, QString fileName, QString title,
                                                        QString folderKind);

    // Where the next dialog for that kind of file opens: the folder of the last file chosen for
    // it while that folder still exists, else Pictures when every extension is a picture's,
    // else Documents, else home (a standard folder counts only when it exists).
    static QString startFolder(const QString& folderKind, const QStringList& extensions = {});
    // Keeps the folder of path as the one the next dialog for that kind of file opens in.
    static void remember(const QString& folderKind, const QString& path);
};

} // namespace pelorin
