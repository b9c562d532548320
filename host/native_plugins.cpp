/*
 * Fills the engine's channel registry in one pass. The host window calls it once the engine's
 * controller exists, before the view is embedded and the first frame requested.
 */
#include "host/native_plugins.h"

#include "platform/plugins/deferred_plugins.h"
#include "platform/plugins/local_notifications_plugin.h"
#include "platform/plugins/plugins.h"

namespace pelorin {

void registerNativePlugins(engine::ChannelRegistry& registry, const QString& deferredModule)
{
    plugins::registerDocumentDatabasePlugin(registry);
    plugins::registerFilePickerPlugin(registry);
    plugins::registerAppCheckPlugin(registry);
    plugins::registerAuthenticationPlugin(registry);
    plugins::registerCloudCorePlugin(registry);
    // Only this registration needs the module's path, already resolved by the caller.
    plugins::registerDeferredPlugins(registry, deferredModule);
    plugins::registerSharePlugin(registry);
    plugins::registerUrlLauncherPlugin(registry);
    plugins::registerLocalNotificationsPlugin(registry);
}

} // namespace pelorin
