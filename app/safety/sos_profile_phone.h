#pragma once

#include <QString>
#include <chrono>

#include <qcoro/qcorotask.h>

namespace pelorin {

// How long a request for help waits for the phone of the assistance profile.
inline constexpr std::chrono::seconds kSosProfilePrefillLimit{3};

// The assistance profile's "phone", trimmed, as the request dialog starts with it: empty when
// the profile has none, fails, or takes longer than limit (the request never waits longer).
QCoro::Task<QString> sosProfilePhone(std::chrono::milliseconds limit);

} // namespace pelorin
