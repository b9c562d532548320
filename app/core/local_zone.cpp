/*
 * Points TZ at the system zone file on Linux when unset or empty.
 */
#include "app/core/local_zone.h"

#include <QtGlobal>

namespace pelorin {

void readLocalZoneOnce()
{
#ifdef Q_OS_LINUX
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", ":/etc/localtime");
#endif
}

} // namespace pelorin
