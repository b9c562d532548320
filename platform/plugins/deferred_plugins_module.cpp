// The module of the plugins the program loads at their first call (deferred_plugins.h).

#include "platform/plugins/deferred_plugins.h"
#include "platform/plugins/plugins.h"

extern "C" Q_DECL_EXPORT void pelorin_register_deferred_plugins(pelorin::engine::ChannelRegistry* registry)
{
    pelorin::plugins::registerGeolocationPlugin(*registry);
    pelorin::plugins::registerPdfPlugin(*registry);
    pelorin::plugins::registerPrintingPlugin(*registry);
    pelorin::plugins::registerAlertSoundPlugin(*registry);
}
