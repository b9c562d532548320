/*
 * Builds the POST request of a callable cloud function and turns its answer into a value or a
 * CloudFunctionError. callableRequest needs an initialised CloudApp for the project id;
 * callCallable sends such a request and checks the answer in a fixed order: time-out, unreadable
 * body, the function's own error, then the result.
 */
#include "app/account/callable_function.h"

#include "app/account/cloud_app.h"
#include "app/core/cloud_endpoints.h"

namespace pelorin {

namespace {

// "INVALID_ARGUMENT" -> "invalid-argument", as the callable client names its codes.
QString callableClientCode(const JsonValue& status)
{
    // A status that is no text gives the general code "internal".
    if (!status.isString())
        return QStringLiteral("internal");
    return status.toString().toLower().replace(QLatin1Char('_'), QLatin1Char('-'));
}

} // namespace

HttpRequest callableRequest(const QString& function, const JsonValue& data, const QString& idToken,
                            std::chrono::milliseconds timeout)
{
    JsonValue body = JsonValue::object();
    body.insert(QStringLiteral("data"), data);
    HttpRequest request;
    request.method = "POST";
    request.url = CloudEndpoints::url(CloudEndpoint::Functions, function, CloudApp::instance().options().projectId);
    request.headers.insert(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + idToken);
    request.headers.insert(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
    request.body = body.serialize();
    request.timeout = timeout;
    return request;
}

QCoro::Task<JsonValue> callCallable(HttpRequest request, CallableFailureTexts texts)
{
    HttpResponse response;
    try {
        response = co_await HttpClient::instance().send(std::move(request));
    } catch (const TimeoutError&) {
        // Only the time-out is translated; other transport errors pass through unchanged.
        throw CloudFunctionError(QStringLiteral("deadline-exceeded"), texts.timedOut);
    }

    JsonValue answer;
    try {
        answer = JsonValue::parse(response.body);
    } catch (const FormatError&) {
        // For example, an HTML page sent with HTTP 502 does not parse, and 502 takes the place of
        // %1 in the text.
        throw CloudFunctionError(QStringLiteral("internal"), texts.unreadable.arg(response.status));
    }
    // Looked at before the HTTP status, because a function's error comes with a status other than
    // 200 and would otherwise be reported as unreadable.
    if (const JsonValue* error = answer.isObject() ? answer.find(QStringLiteral("error")) : nullptr;
        error && error->isObject()) {
        const JsonValue message = error->value(QStringLiteral("message"));
        throw CloudFunctionError(callableClientCode(error->value(QStringLiteral("status"))),
                                 message.isString() ? message.toString() : texts.failed);
    }
    const JsonValue* result = answer.isObject() ? answer.find(QStringLiteral("result")) : nullptr;
    // Both are needed: a 200 without "result" is as unreadable as a "result" sent with another
    // status.
    if (response.status != 200 || !result)
        throw CloudFunctionError(QStringLiteral("internal"), texts.unreadable.arg(response.status));
    // result points into answer, which dies with this coroutine, so the value is copied out.
    JsonValue copy = *result;
    co_return copy;
}

} // namespace pelorin
