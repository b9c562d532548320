#pragma once

#include "host/instance_socket.h"

namespace pelorin {

// The single-instance socket of the module, over QLocalServer and QLocalSocket: one line
// "raise" asked, one line "raised" answered.
std::unique_ptr<InstanceListener> listenOnLocalInstanceSocket(const QString& name, std::function<void()> raiseRequested,
                                                              QString* problem);
bool askLocalInstanceToRaise(const QString& name, int timeoutMs);

} // namespace pelorin
