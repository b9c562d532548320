#include "host/native_plugins.h"

#include "platform/plugins/local_notifications_plugin.h"
#include "platform/plugins/plugins.h"

namespace pelorin {

void registerNativePlugins(engine::ChannelRegistry& registry)
{
    plugins::registerDocumentDatabasePlugin(registry);
    plugins::registerFilePickerPlugin(registry);
    plugins::registerAppCheckPlugin(registry);
    plugins::registerAuthenticationPlugin(registry);
    plugins::registerCloudCorePlugin(registry);
    plugins::registerGeolocationPlugin(registry);
    plugins::registerPdfPlugin(registry);
    plugins::registerPrintingPlugin(registry);
    plugins::registerSharePlugin(registry);
    plugins::registerUrlLauncherPlugin(registry);
    plugins::registerLocalNotificationsPlugin(registry);
}

} // namespace pelorin
