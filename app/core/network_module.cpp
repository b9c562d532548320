#include "app/core/network_module.h"

#include "app/core/module_library.h"

namespace pelorin {

const NetworkModule* NetworkModule::load()
{
    // Tried once: a module that failed to load stays missing for the rest of the process.
    static const NetworkModule* const loaded = [] {
        const auto entry = reinterpret_cast<NetworkModuleEntry>(
            moduleEntry(QStringLiteral("pelorin_network"), kNetworkModuleEntrySymbol));
        return entry ? entry() : nullptr;
    }();
    return loaded;
}

} // namespace pelorin
