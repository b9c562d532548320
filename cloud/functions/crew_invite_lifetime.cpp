/*
 * Measures an invitation's age against the server clock anew on each call; one created exactly at
 * the cutoff is still open.
 */
#include "cloud/functions/crew_invite_lifetime.h"

#include "cloud/server_support.h"

namespace pelorin::cloud {

qint64 crewInviteOpenSinceMs()
{
    return server::nowMs() - kCrewInviteLifetimeMs;
}

bool crewInviteOpen(qint64 createdMs)
{
    return createdMs >= crewInviteOpenSinceMs();
}

} // namespace pelorin::cloud
