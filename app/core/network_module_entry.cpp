// The entry of data/libpelorin_network.so: the table of what it offers.

#include "app/core/network_module.h"
#include "app/core/qt_http_transfer.h"
#include "app/core/qt_loopback_server.h"

extern "C" Q_DECL_EXPORT const pelorin::NetworkModule* pelorin_network_module()
{
    static const pelorin::NetworkModule table{&pelorin::startQtHttpTransfer, &pelorin::makeQtLoopbackServer};
    return &table;
}
