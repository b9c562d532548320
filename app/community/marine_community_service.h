#pragma once

#include "app/core/json_value.h"

#include <QString>
#include <chrono>
#include <vector>

#include <qcoro/qcorotask.h>

namespace pelorin {

// The one client of the community cloud function marineCommunity. It shapes each operation's
// payload and checks the answer's shape; it keeps nothing between calls and never retries.
class MarineCommunityService {
public:
    static constexpr std::chrono::seconds kTimeout{60};

    static MarineCommunityService& instance();

    // Sends {"op": op, ...payload} with the signed-in user's ID token and answers the function's
    // map. Throws StateError "Sign in first." without an account or token, CommunityFunctionError
    // for the function's own failure (its code and message), FormatError when the answer is not
    // a map, and the transport's and time-out's own errors.
    QCoro::Task<JsonValue> call(QString op, JsonValue payload = JsonValue::object());

    // The signed-in user's community events in the server's order, without the user's own
    // "interest" events, also handed to the job-listing sound. Empty (and not handed on) when the
    // account changed (or signed out) during the call.
    QCoro::Task<std::vector<JsonValue>> notifications();

    QCoro::Task<> markNotificationRead(QString eventId);

private:
    MarineCommunityService() = default;
};

} // namespace pelorin
