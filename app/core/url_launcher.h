#pragma once

#include <QUrl>
#include <qcoro/qcorotask.h>

namespace pelorin {

// Opening an address in the desktop's own program (browser, mail), through the URL launcher
// plugin.
class UrlLauncher {
public:
    // True when the desktop accepted the address; a plugin failure raises PlatformError.
    static QCoro::Task<bool> openExternal(const QUrl& url);
};

} // namespace pelorin
