#pragma once

#include "app/core/http_client.h"
#include "app/core/json_value.h"

#include <QString>
#include <chrono>

namespace pelorin {

// The request of one operation of a function that takes its operation in "op" (europe-west1):
// POST {"data": {"op": op, ...every other argument}} with the ID token as bearer. An "op" among
// the arguments never replaces the operation.
HttpRequest operationRequest(const QString& function, const QString& op, const JsonValue& arguments,
                             const QString& idToken, std::chrono::seconds timeout);

} // namespace pelorin
