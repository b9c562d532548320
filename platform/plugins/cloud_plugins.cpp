#include "platform/plugins/channel_names.h"
#include "platform/plugins/plugin_support.h"
#include "platform/plugins/plugins.h"

// The cloud plugins on this platform: the core answers its start-up call; the document
// database, authentication and app attestation have no native side here, so every method
// answers "unimplemented" and the application's clients report it.

namespace pelorin::plugins {

namespace {

engine::ChannelHandler unavailable(const QString& plugin)
{
    return [plugin](const QString& method, const QVariant&, engine::ChannelReply reply) {
        reply(unimplemented(plugin, method));
    };
}

} // namespace

void registerDocumentDatabasePlugin(engine::ChannelRegistry& registry)
{
    registry.setHandler(channels::kDocumentDatabase, unavailable(QStringLiteral("Cloud document database")));
}

void registerAppCheckPlugin(engine::ChannelRegistry& registry)
{
    registry.setHandler(channels::kAppCheck, unavailable(QStringLiteral("App Check")));
}

void registerAuthenticationPlugin(engine::ChannelRegistry& registry)
{
    registry.setHandler(channels::kAuthentication, unavailable(QStringLiteral("Cloud authentication")));
}

void registerCloudCorePlugin(engine::ChannelRegistry& registry)
{
    registry.setHandler(channels::kCloudCore, [](const QString& method, const QVariant&, engine::ChannelReply reply) {
        if (method == channels::cloud_core::kInitializeCore)
            reply(QVariant(QVariantList{}));
        else
            reply(unimplemented(QStringLiteral("Cloud core"), method));
    });
}

} // namespace pelorin::plugins
