#include "platform/engine/channel_names.h"
#include "platform/plugins/plugin_support.h"
#include "platform/plugins/plugins.h"
#include "platform/plugins/url_policy.h"

#include <QDesktopServices>

namespace pelorin::plugins {

void registerUrlLauncherPlugin(engine::ChannelRegistry& registry)
{
    registry.setHandler(channels::kUrlLauncher, [](const QString& method, const QVariant& arguments, engine::ChannelReply reply) {
        namespace names = channels::url_launcher;
        if (method != names::kCanLaunch && method != names::kLaunch)
            return reply(unimplemented(QStringLiteral("URL launcher"), method));
        answer(reply, [&]() -> QVariant {
            const QUrl url(Arguments(arguments).requiredText(QStringLiteral("url")), QUrl::StrictMode);
            const bool launchable = isLaunchableUrl(url);
            if (method == names::kCanLaunch)
                return launchable;
            if (!launchable)
                throw PluginFailure(QStringLiteral("unsupported-url"), QStringLiteral("This address cannot be opened."));
            return QDesktopServices::openUrl(url);
        });
    });
}

} // namespace pelorin::plugins
