#include "app/charters/zip_module.h"

#include "app/core/module_library.h"

namespace pelorin {

const ZipModule* ZipModule::load()
{
    // Tried once: a module that failed to load stays missing for the rest of the process.
    static const ZipModule* const loaded = [] {
        const auto entry = reinterpret_cast<ZipModuleEntry>(
            moduleEntry(QStringLiteral("pelorin_zip"), kZipModuleEntrySymbol));
        return entry ? entry() : nullptr;
    }();
    return loaded;
}

} // namespace pelorin
