#include "app/boats/media_module.h"

#include "app/core/module_library.h"

namespace pelorin {

const MediaModule* MediaModule::load()
{
    // Tried once: a module that failed to load stays missing for the rest of the process.
    static const MediaModule* const loaded = [] {
        const auto entry = reinterpret_cast<MediaModuleEntry>(
            moduleEntry(QStringLiteral("pelorin_media"), kMediaModuleEntrySymbol));
        return entry ? entry() : nullptr;
    }();
    return loaded;
}

} // namespace pelorin
