#pragma once

#include "app/core/network_module.h"

namespace pelorin {

// The loopback listener of the network module, over QTcpServer.
std::unique_ptr<LoopbackServer> makeQtLoopbackServer(LoopbackServer::Events events);

} // namespace pelorin
