#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelorin {

// Choosing files through the file picker plugin. The call waits as long as the user keeps the
// dialog open; a plugin failure raises PlatformError.
class FilePicker {
public:
    // The chosen file, or nothing when cancelled. extensions are without the dot.
    static QCoro::Task<std::optional<QString>> pickFile(const QStringList& extensions);
    // Writes bytes where the user chooses (any kind of file) and gives that place, or nothing
    // when cancelled; a failed write raises PlatformError.
    static QCoro::Task<std::optional<QString>> saveFile(QByteArray bytes, QString fileName,
                                                        QString title);
};

} // namespace pelorin
