#pragma once

#include "app/core/json_value.h"

#include <QString>
#include <chrono>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelorin {

// Calls one of the project's cloud functions (region europe-west1) in the callable-function
// protocol, with the signed-in user's ID token. Holds only the function's name; calls are
// independent and are never retried.
class PlatformCallable {
public:
    explicit PlatformCallable(QString name, std::chrono::seconds timeout = std::chrono::seconds(30))
        : m_name(std::move(name)), m_timeout(timeout)
    {
    }

    const QString& name() const { return m_name; }

    // Sends {"data": arguments} ({"data": null} without arguments) and answers the response's
    // "result", null included. Throws StateError "Sign in first." (no request made),
    // TimeoutError after the time-out (30 seconds unless given), the transport's error,
    // StateError "Account changed during request." when the signed-in account changed
    // meanwhile, FormatError for a body that is not a JSON object, StateError "Invalid callable response." for a 200 without "result",
    // and StateError "Callable <name> failed (HTTP <status>)." for any other status or an
    // "error" member.
    QCoro::Task<JsonValue> call(std::optional<JsonValue> arguments = std::nullopt) const;

private:
    QString m_name;
    std::chrono::seconds m_timeout;
};

} // namespace pelorin
