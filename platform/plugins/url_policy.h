#pragma once

#include <QUrl>

namespace pelorin::plugins {

// The addresses the URL launcher hands to the desktop: http and https with a host, mailto and
// tel with a target, and file addresses of existing local files. Anything else (other schemes
// would start arbitrary handlers) is refused.
bool isLaunchableUrl(const QUrl& url);

} // namespace pelorin::plugins
