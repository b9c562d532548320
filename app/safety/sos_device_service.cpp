/*
 * Supplies one shared instance whose sign-out coroutine finishes without waiting for anything.
 */
#include "app/safety/sos_device_service.h"

namespace pelorin {

SosDeviceService& SosDeviceService::instance()
{
    static SosDeviceService service;
    return service;
}

QCoro::Task<> SosDeviceService::signOut()
{
    co_return;
}

} // namespace pelorin
