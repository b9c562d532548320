#include "platform/engine/channel_names.h"
#include "platform/plugins/plugin_support.h"
#include "platform/plugins/plugins.h"

#include <QHash>
#include <memory>

// The cloud plugins on this platform. The core keeps the cloud apps the application
// initialises with its options. Authentication and the document database have no native side
// here: the application speaks their REST protocols itself, so their channels, like app
// attestation (which the application does not use), answer "unimplemented".

namespace pelorin::plugins {

namespace {

engine::ChannelHandler unavailable(const QString& plugin)
{
    return [plugin](const QString& method, const QVariant&, engine::ChannelReply reply) {
        reply(unimplemented(plugin, method));
    };
}

// Options of one cloud app, in the order the application sends them.
const char* const kCloudRequiredOptions[] = {"apiKey", "appId", "messagingSenderId", "projectId"};
const char* const kCloudOptionalOptions[] = {"authDomain", "storageBucket"};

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
    // The apps initialised so far, by name; they live as long as the handler.
    auto apps = std::make_shared<QHash<QString, QVariantMap>>();
    registry.setHandler(channels::kCloudCore,
                        [apps](const QString& method, const QVariant& arguments, engine::ChannelReply reply) {
        namespace names = channels::cloud_core;
        if (method == names::kInitializeCore)
            return reply(QVariant(QVariantList{}));
        if (method != names::kInitializeApp)
            return reply(unimplemented(QStringLiteral("Cloud core"), method));
        answer(reply, [&]() -> QVariant {
            const Arguments args(arguments);
            const QString name = args.requiredText(QStringLiteral("appName"));
            const QVariant given = arguments.toMap().value(QStringLiteral("options"));
            if (given.typeId() != QMetaType::QVariantMap)
                failArguments(QStringLiteral("\"options\" must be a map."));
            const Arguments optionArgs(given);
            QVariantMap options;
            for (const char* key : kCloudRequiredOptions)
                options.insert(QString::fromLatin1(key), optionArgs.requiredText(QString::fromLatin1(key)));
            for (const char* key : kCloudOptionalOptions) {
                const QString value = optionArgs.text(QString::fromLatin1(key));
                if (!value.isEmpty())
                    options.insert(QString::fromLatin1(key), value);
            }
            const auto existing = apps->constFind(name);
            if (existing != apps->cend() && *existing != options)
                throw PluginFailure(
                    QStringLiteral("duplicate-app"),
                    QStringLiteral("A cloud app named %1 already exists with other options.").arg(name));
            apps->insert(name, options);
            return QVariantMap{{QStringLiteral("name"), name}, {QStringLiteral("options"), options}};
        });
    });
}

} // namespace pelorin::plugins
