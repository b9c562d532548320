#pragma once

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
};

} // namespace pelorin
