/*
 * Sends one callable-function request for the signed-in user and unpacks the answer. call() notes
 * the account, obtains a token through signedInIdToken(), posts the JSON body and checks that the
 * account is still the same before it looks at the answer. A result is returned as it is;
 * everything else becomes an exception with an English and a Greek text.
 */
#include "app/account/platform_callable.h"

#include "app/account/cloud_app.h"
#include "app/core/cloud_endpoints.h"
#include "app/account/current_user.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/http_client.h"
#include "app/core/service_failure_text.h"
#include "app/account/operation_request.h"

#include <QUrl>

namespace pelorin {

QCoro::Task<JsonValue> PlatformCallable::call(std::optional<JsonValue> arguments) const
{
    // Read before the first wait, so that a change of account while the token is being fetched is
    // noticed as well as one during the request.
    const QString uid = CurrentUser::instance().uid();
    const QString token = co_await signedInIdToken();

    JsonValue body = JsonValue::object();
    body.insert(QStringLiteral("data"), arguments.value_or(JsonValue()));
    HttpRequest request;
    request.method = "POST";
    // Encoding keeps the name within one path segment: "a/b" becomes "a%2Fb".
    request.url = CloudEndpoints::url(CloudEndpoint::Functions, QString::fromLatin1(QUrl::toPercentEncoding(m_name)),
                                      CloudApp::instance().options().projectId);
    request.headers.insert(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + token);
    request.headers.insert(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
    request.body = body.serialize();
    request.timeout = m_timeout;
    const HttpResponse response = co_await HttpClient::instance().send(std::move(request));

    // An answer meant for one account is never handed to the next.
    if (CurrentUser::instance().uid() != uid)
        throw StateError(QStringLiteral("Account changed during request."),
                         QStringLiteral("Ο λογαριασμός άλλαξε κατά τη διάρκεια του αιτήματος."));

    const JsonValue answer = JsonValue::parse(response.body);
    if (!answer.isObject())
        throw FormatError(QStringLiteral("The callable response is not a JSON object."),
                          QStringLiteral("Η απάντηση της υπηρεσίας δεν έχει έγκυρη μορφή."));
    // find() tells an absent member from a null one, which value() would blur: a null "result" is
    // a valid answer, a missing one is not. An "error" member counts as a failure even with status
    // 200.
    const JsonValue* error = answer.find(QStringLiteral("error"));
    if (response.status == 200 && !error) {
        const JsonValue* result = answer.find(QStringLiteral("result"));
        if (!result)
            throw StateError(QStringLiteral("Invalid callable response."),
                             QStringLiteral("Μη έγκυρη απάντηση της υπηρεσίας."));
        JsonValue value = *result;
        co_return value;
    }
    // Only the error's status word is logged, not its message or details; a status that is not a
    // string is logged as "no status".
    if (error && error->isObject())
        debugLine(QStringLiteral("Callable %1 answered HTTP %2 with %3")
                      .arg(m_name)
                      .arg(response.status)
                      .arg(error->value(QStringLiteral("status")).isString()
                               ? error->value(QStringLiteral("status")).toString()
                               : QStringLiteral("no status")));
    // An "error" member in a 200 answer ends here too, so the text can read "failed (HTTP 200)".
    throw StateError(QStringLiteral("Callable %1 failed (HTTP %2).").arg(m_name).arg(response.status),
                     QStringLiteral("Η υπηρεσία %1 απέτυχε (HTTP %2): %3")
                         .arg(m_name)
                         .arg(response.status)
                         .arg(greekServiceFailure(response.status)));
}

} // namespace pelorin
