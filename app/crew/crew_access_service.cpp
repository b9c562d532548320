#include "app/crew/crew_access_service.h"

#include "app/account/current_user.h"
#include "app/core/errors.h"
#include "app/core/http_client.h"
#include "app/account/id_token_source.h"
#include "app/account/operation_request.h"

#include <exception>

namespace pelorin {

namespace {

// The function's own reason is what the user needs, on a Greek screen too; only a refusal
// without one has a Greek wording of its own.
StateError crewRefusal(const JsonValue& error)
{
    const JsonValue message = error.value(QStringLiteral("message"));
    if (message.isNull())
        return StateError(QStringLiteral("Crew request failed."), QStringLiteral("Το αίτημα πληρώματος απέτυχε."));
    const QString text = message.isString() ? message.toString() : QString::fromUtf8(message.serialize());
    return StateError(text, text);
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
        throw StateError(QStringLiteral("Sign in first."), QStringLiteral("Συνδέσου πρώτα."));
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
        throw StateError(QStringLiteral("The signed-in account changed. Open the boat again."),
                         QStringLiteral("Ο συνδεδεμένος λογαριασμός άλλαξε. Άνοιξε ξανά το σκάφος."));
    if (tokenFailure)
        std::rethrow_exception(tokenFailure);
    if (!token || token->isEmpty())
        throw StateError(QStringLiteral("Sign in again."), QStringLiteral("Συνδέσου ξανά."));

    HttpRequest request = operationRequest(QStringLiteral("crewAccess"), op, arguments, *token, kTimeout);
    const HttpResponse response = co_await HttpClient::instance().send(std::move(request));

    JsonValue answer;
    try {
        answer = JsonValue::parse(response.body);
    } catch (const FormatError&) {
        throw StateError(
            QStringLiteral("Crew service unavailable. Check server deployment."),
            QStringLiteral("Η υπηρεσία πληρώματος δεν είναι διαθέσιμη. Έλεγξε την εγκατάσταση του διακομιστή."));
    }
    if (!answer.isObject())
        throw StateError(
            QStringLiteral("Crew service unavailable. Check server deployment."),
            QStringLiteral("Η υπηρεσία πληρώματος δεν είναι διαθέσιμη. Έλεγξε την εγκατάσταση του διακομιστή."));
    if (const JsonValue* error = answer.find(QStringLiteral("error")); error && error->isObject())
        throw crewRefusal(*error);
    if (const JsonValue* result = answer.find(QStringLiteral("result"));
        response.status == 200 && result && result->isObject()) {
        JsonValue copy = *result;
        co_return copy;
    }
    throw StateError(QStringLiteral("Crew service unavailable (%1).").arg(response.status),
                     QStringLiteral("Η υπηρεσία πληρώματος δεν είναι διαθέσιμη (%1).").arg(response.status));
}

} // namespace pelorin
