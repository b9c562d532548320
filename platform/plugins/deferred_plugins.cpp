#include "platform/plugins/deferred_plugins.h"

#include "platform/engine/channel_names.h"

#include <QLibrary>
#include <memory>

namespace pelorin::plugins {

void registerDeferredPlugins(engine::ChannelRegistry& registry, const QString& modulePath)
{
    // One load for all their channels, by whichever is called first.
    auto loaded = std::make_shared<bool>(false);
    for (const QString channel : {channels::kGeolocation, channels::kPdf, channels::kPrinting, channels::kAlertSound}) {
        registry.setHandler(channel,
                            [&registry, channel, modulePath, loaded](const QString& method, const QVariant& arguments,
                                                                     engine::ChannelReply reply) {
            // Still here once the module is in: it did not take this channel over.
            if (*loaded) {
                reply(engine::ChannelFailure{QStringLiteral("missing-plugin"),
                                             QStringLiteral("%1 has no plugin for %2").arg(modulePath, channel)});
                return;
            }
            // The library stays loaded for the rest of the process: its handlers live there.
            QLibrary module(modulePath);
            const auto entry = reinterpret_cast<DeferredPluginsEntry>(module.resolve(kDeferredPluginsEntrySymbol));
            if (!entry) {
                reply(engine::ChannelFailure{
                    QStringLiteral("missing-plugin"),
                    QStringLiteral("The plugin of %1 cannot be loaded: %2").arg(channel, module.errorString())});
                return;
            }
            *loaded = true;
            entry(&registry);
            registry.invoke(channel, method, arguments, std::move(reply));
        });
    }
}

} // namespace pelorin::plugins
