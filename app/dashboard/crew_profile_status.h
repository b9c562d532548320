#pragma once

#include "app/core/json_value.h"

#include <optional>

#include <qcoro/qcorotask.h>

namespace pelorin {

// Whether a private crew profile holds what a crew manifest needs: first and last name and the
// document number (trimmed, not empty), sex "M" or "F", a nationality of three capital letters
// and a real birth date written "YYYY-MM-DD".
bool isCrewProfileComplete(const JsonValue& profile);

// Asks the private crew profile function for the signed-in user's profile and judges it. None
// when the call fails or its answer has no profile map; the debug line
// "Crew profile status unavailable: " then says why.
QCoro::Task<std::optional<bool>> fetchCrewProfileComplete();

} // namespace pelorin
