#pragma once

#include "app/core/http_client.h"
#include "app/core/json_value.h"

#include <QString>
#include <chrono>

#include <qcoro/qcorotask.h>

namespace pelorin {

// The request of one operation of a function that takes its operation in "op" (europe-west1):
// POST {"data": {"op": op, ...every other argument}} with the ID token as bearer. An "op" among
// the arguments never replaces the operation.
HttpRequest operationRequest(const QString& function, const QString& op, const JsonValue& arguments,
                             const QString& idToken, std::chrono::seconds timeout);

// The signed-in user's ID token for a function call. Throws StateError "Sign in first." when no
// one is signed in or no token comes, before any request is made.
QCoro::Task<QString> signedInIdToken();

} // namespace pelorin
