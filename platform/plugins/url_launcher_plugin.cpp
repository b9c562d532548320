/*
 * Answers the URL launcher channel's two methods, one asking whether an address can be opened and
 * one opening it. Both apply isLaunchableUrl(), so their verdicts follow the same rule.
 */
#include "platform/engine/channel_names.h"
#include "platform/plugins/desktop_opener.h"
#include "platform/plugins/plugin_support.h"
#include "platform/plugins/plugins.h"
#include "platform/plugins/url_policy.h"

namespace pelorin::plugins {

void registerUrlLauncherPlugin(engine::ChannelRegistry& registry)
{
    registry.setHandler(channels::kUrlLauncher,
                        [](const QString& method, const QVariant& arguments, engine::ChannelReply reply) {
        namespace names = channels::url_launcher;
        if (method != names::kCanLaunch && method != names::kLaunch)
            return reply(unimplemented(QStringLiteral("URL launcher"), method));
        QUrl url;
        try {
            // Strict parsing leaves a malformed address invalid instead of repairing it, and
            // isLaunchableUrl() then refuses it.
            url = QUrl(Arguments(arguments).requiredText(QStringLiteral("url")), QUrl::StrictMode);
        } catch (const PluginFailure& failure) {
            return reply(failure.failure());
        }
        const bool launchable = isLaunchableUrl(url);
        if (method == names::kCanLaunch)
            return reply(QVariant(launchable));
        // The same address that gives a plain false when only asked about gives a failure here, so
        // false from a launch means the desktop did not open it.
        if (!launchable)
            return reply(engine::ChannelFailure{QStringLiteral("unsupported-url"),
                                                QStringLiteral("This address cannot be opened.")});
        // Answered once the desktop has taken the address, or failed to.
        DesktopOpener::open(url, [reply](bool opened) { reply(QVariant(opened)); });
    });
}

} // namespace pelorin::plugins
