#include "app/safety/marivo_alerts.h"

namespace pelorin {

MarivoAlerts& MarivoAlerts::instance()
{
    static MarivoAlerts alerts;
    return alerts;
}

void MarivoAlerts::start()
{
    m_started = true;
}

} // namespace pelorin
