#pragma once

#include "app/core/json_value.h"

#include <QString>
#include <chrono>

#include <qcoro/qcorotask.h>

namespace pelorin {

// The one client of the crew cloud function crewAccess: an operation name and an argument
// object in, the function's result object out. No cache, no retry, no state between calls.
class CrewAccessService {
public:
    static constexpr std::chrono::seconds kTimeout{35};

    static CrewAccessService& instance();

    // Sends {"data": {"op": op, ...arguments}} with the signed-in user's ID token. Fails with a
    // StateError: "Sign in first.", "Sign in again." (no token), "The signed-in account changed.
    // Open the boat again." (the account changed while the token was fetched), the function's
    // own message or "Crew request failed.", "Crew service unavailable. Check server
    // deployment." (not a JSON object) or "Crew service unavailable (<status>)."; a time-out
    // and a transport failure arrive as their own errors.
    QCoro::Task<JsonValue> call(QString op, JsonValue arguments = JsonValue::object());

private:
    CrewAccessService() = default;
};

} // namespace pelorin
