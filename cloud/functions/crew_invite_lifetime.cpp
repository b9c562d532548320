#include "cloud/functions/crew_invite_lifetime.h"

#include "cloud/standins/vendor_http.h"

namespace pelorin::cloud {

qint64 crewInviteOpenSinceMs()
{
    return vendor::nowMs() - kCrewInviteLifetimeMs;
}

bool crewInviteOpen(qint64 createdMs)
{
    return createdMs >= crewInviteOpenSinceMs();
}

} // namespace pelorin::cloud
