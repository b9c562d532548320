#pragma once

#include <QtGlobal>

namespace pelorin::cloud {

// An invitation may be answered for seven days after it was sent, by this server's clock; after
// that it is expired: no longer pending for anyone, and its e-mail may be invited again.
constexpr qint64 kCrewInviteLifetimeMs = qint64(7) * 24 * 60 * 60 * 1000;

// The oldest created_ms of an invitation that is still open now.
qint64 crewInviteOpenSinceMs();

// Whether an invitation sent at createdMs is still open now.
bool crewInviteOpen(qint64 createdMs);

} // namespace pelorin::cloud
