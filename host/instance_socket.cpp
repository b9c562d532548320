#include "host/instance_socket.h"

#include <QLibrary>

namespace pelorin {

const InstanceSocketModule* InstanceSocketModule::load(const QString& path, QString* problem)
{
    // The library stays loaded for the rest of the process: the table points into it.
    QLibrary module(path);
    const auto entry = reinterpret_cast<InstanceSocketModuleEntry>(module.resolve(kInstanceSocketModuleEntrySymbol));
    if (!entry) {
        *problem = module.errorString();
        return nullptr;
    }
    return entry();
}

} // namespace pelorin
