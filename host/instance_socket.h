#pragma once

#include <QString>
#include <functional>
#include <memory>

namespace pelorin {

// The single-instance socket is on Qt's network library, which the first frame does not need: it
// lives in data/libpelorin_instance_socket.so, loaded once the window has shown its first frame
// (to listen) or when another start holds the lock (to ask it).

// Listening on the socket; closes it when destroyed.
class InstanceListener {
public:
    virtual ~InstanceListener() = default;
};

struct InstanceSocketModule {
    // Answers raise requests on the socket of that name, calling raiseRequested for each; null
    // with the reason in *problem when it cannot listen.
    std::unique_ptr<InstanceListener> (*listen)(const QString& name, std::function<void()> raiseRequested,
                                                QString* problem);
    // One request to the process listening on that name, given timeoutMs in all; true when it
    // said it brought its window to the front.
    bool (*askToRaise)(const QString& name, int timeoutMs);

    // Loads the module at path once; null with the reason in *problem when it cannot be loaded.
    static const InstanceSocketModule* load(const QString& path, QString* problem);
};

// The module's one exported function gives its table.
using InstanceSocketModuleEntry = const InstanceSocketModule* (*)();
inline constexpr char kInstanceSocketModuleEntrySymbol[] = "pelorin_instance_socket_module";

} // namespace pelorin
