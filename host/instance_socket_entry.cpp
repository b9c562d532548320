// The entry of data/libpelorin_instance_socket.so: the table of what it offers.

#include "host/instance_socket.h"
#include "host/local_instance_socket.h"

extern "C" Q_DECL_EXPORT const pelorin::InstanceSocketModule* pelorin_instance_socket_module()
{
    static const pelorin::InstanceSocketModule table{&pelorin::listenOnLocalInstanceSocket,
                                                     &pelorin::askLocalInstanceToRaise};
    return &table;
}
