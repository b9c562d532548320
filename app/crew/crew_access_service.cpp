#include "app/crew/crew_access_service.h"

#include "app/account/current_user.h"
#include "app/core/errors.h"
#include "app/core/http_client.h"
#include "app/account/id_token_source.h"
#include "app/account/operation_request.h"

#include <exception>

namespace pelorin {

namespace {

// What the crew service says is one English wording, shown as it is on a Greek screen too.
StateError crewFailure(const QString& message)
{
    return StateError(message, message);
}

// The function's own reason is what the user needs; a refusal without one says only that.
StateError crewRefusal(const JsonValue& error)
{
    const JsonValue message = error.value(QStringLiteral("message"));
    if (message.isNull())
        return crewFailure(QStringLiteral("Crew request failed."));
    return crewFailure(message.isString() ? message.toString() : QString::fromUtf8(message.serialize()));
}

} // namespace

CrewAccessService& CrewAccessService::instance()
{
    static CrewAccessService service;
    return service;
}

QCoro::Task<JsonValue> CrewAccessService::call(QString op, JsonValue arguments)
{
    const QString uid = CurrentUser::instance().uid();
    if (uid.isEmpty())
        throw crewFailure(QStringLiteral("Sign in first."));
    std::optional<QString> token;
    std::exception_ptr tokenFailure;
    try {
        if (IdTokenSource* source = IdTokenSource::installed())
            token = co_await source->idToken(false);
    } catch (...) {
        tokenFailure = std::current_exception();
    }
    // A sign-out or another sign-in during the wait is named as such, whatever the token
    // source made of it.
    if (CurrentUser::instance().uid() != uid)
        throw crewFailure(QStringLiteral("The signed-in account changed. Open the boat again."));
    if (tokenFailure)
        std::rethrow_exception(tokenFailure);
    if (!token || token->isEmpty())
        throw crewFailure(QStringLiteral("Sign in again."));

    HttpRequest request = operationRequest(QStringLiteral("crewAccess"), op, arguments, *token, kTimeout);
    const HttpResponse response = co_await HttpClient::instance().send(std::move(request));

    JsonValue answer;
    try {
        answer = JsonValue::parse(response.body);
    } catch (const FormatError&) {
        throw crewFailure(QStringLiteral("Crew service unavailable. Check server deployment."));
    }
    if (!answer.isObject())
        throw crewFailure(QStringLiteral("Crew service unavailable. Check server deployment."));
    if (const JsonValue* error = answer.find(QStringLiteral("error")); error && error->isObject())
        throw crewRefusal(*error);
    if (const JsonValue* result = answer.find(QStringLiteral("result"));
        response.status == 200 && result && result->isObject()) {
        JsonValue copy = *result;
        co_return copy;
    }
    throw crewFailure(QStringLiteral("Crew service unavailable (%1).").arg(response.status));
}

} // namespace pelorin
