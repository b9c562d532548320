/*
 * Decides by scheme, then by a check suited to that scheme, whether an address may be opened;
 * other schemes are refused.
 */
#include "platform/plugins/url_policy.h"

#include <QFileInfo>

namespace pelorin::plugins {

bool isLaunchableUrl(const QUrl& url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    // The path holds the recipient or number, so "mailto:?subject=x" is refused.
    if (scheme == QLatin1String("mailto") || scheme == QLatin1String("tel"))
        return !url.path().trimmed().isEmpty();
    if (scheme == QLatin1String("file"))
        return url.isLocalFile() && QFileInfo::exists(url.toLocalFile());
    return false;
}

} // namespace pelorin::plugins
