#pragma once

#include "app/core/errors.h"
#include "app/core/http_client.h"
#include "app/core/json_value.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace pelorin {

// A failure answered by a cloud function: its code in the callable-client form ("invalid-argument",
// "permission-denied", "deadline-exceeded", ...) and its message as the function wrote it.
class CloudFunctionError : public AppError {
public:
    CloudFunctionError(QString code, QString message) : AppError(std::move(message)), m_code(std::move(code)) { }
    const QString& code() const { return m_code; }

private:
    QString m_code;
};

// What a function's client says when the function did not answer in time, or answered
// something that is no callable answer ("%1" is the HTTP status), and when its error had no message.
struct CallableFailureTexts {
    QString timedOut;
    QString unreadable;
    QString failed;
};

// POST {"data": data} to the function of the region europe-west1 with the ID token as bearer.
HttpRequest callableRequest(const QString& function, const JsonValue& data, const QString& idToken,
                            std::chrono::milliseconds timeout);

// Sends the request and gives the function's "result", whatever its kind. The function's
// error, and a time-out ("deadline-exceeded"), raise CloudFunctionError; a transport failure
// arrives as its own error.
QCoro::Task<JsonValue> callCallable(HttpRequest request, CallableFailureTexts texts);

} // namespace pelorin
