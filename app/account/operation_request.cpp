/*
 * Builds the request for one operation of a callable function and obtains the ID token that such a
 * request needs.
 */
#include "app/account/operation_request.h"

#include "app/account/callable_function.h"
#include "app/account/current_user.h"
#include "app/account/id_token_source.h"
#include "app/core/errors.h"

namespace pelorin {

HttpRequest operationRequest(const QString& function, const QString& op, const JsonValue& arguments,
                             const QString& idToken, std::chrono::seconds timeout)
{
    JsonValue data = JsonValue::object();
    data.insert(QStringLiteral("op"), op);
    // With op "list", the arguments {"op": "x", "id": 5} give {"op": "list", "id": 5}. Arguments
    // that are not an object add nothing.
    if (arguments.isObject()) {
        for (const auto& [key, value] : arguments.members()) {
            if (key != QLatin1String("op"))
                data.insert(key, value);
        }
    }
    return callableRequest(function, data, idToken, timeout);
}

QCoro::Task<QString> signedInIdToken()
{
    std::optional<QString> token;
    if (!CurrentUser::instance().uid().isEmpty()) {
        // With no source installed the token stays empty, which ends in the same error as nobody
        // being signed in.
        if (IdTokenSource* source = IdTokenSource::installed())
            token = co_await source->idToken(false);
    }
    if (!token || token->isEmpty())
        throw StateError(QStringLiteral("Sign in first."), QStringLiteral("Συνδέσου πρώτα."));
    co_return *token;
}

} // namespace pelorin
