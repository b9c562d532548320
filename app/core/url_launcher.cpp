/*
 * Sends the address, fully percent-encoded, to the launcher plugin and waits for its reply; a
 * reply that does not convert to true, such as an empty one, counts as false.
 */
#include "app/core/url_launcher.h"

#include "app/core/platform_channels.h"
#include "platform/engine/channel_names.h"

#include <QVariantMap>

namespace pelorin {

QCoro::Task<bool> UrlLauncher::openExternal(const QUrl& url)
{
    QVariantMap arguments;
    arguments.insert(QStringLiteral("url"), url.toString(QUrl::FullyEncoded));
    const QVariant answer = co_await PlatformChannels::instance().invoke(channels::kUrlLauncher,
                                                                         channels::url_launcher::kLaunch, arguments);
    co_return answer.toBool();
}

} // namespace pelorin
