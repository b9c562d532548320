/*
 * Runs four cloud functions as coroutines: one reads the caller's own access flags, the others
 * find, list and change accounts. Calls that need input build a JSON object first, then await
 * PlatformCallable. Apart from the update, an answer passes a shape check before it is used.
 * Nothing here catches, so an exception from a call reaches whoever awaits the task.
 */
#include "app/account/account_access_service.h"

#include "app/account/current_user.h"
#include "app/core/errors.h"
#include "app/account/platform_callable.h"

namespace pelorin {

namespace {

// Hands back the reference it was given, so the answer must outlive the result; callers hold it in
// a local and co_return copies from it.
const JsonValue& requireAccessObject(const JsonValue& answer, const char* function)
{
    if (!answer.isObject())
        throw FormatError(QStringLiteral("%1 answered something other than an object.").arg(QLatin1String(function)));
    return answer;
}

bool isJsonTrue(const JsonValue& object, const QString& key)
{
    // find yields a pointer that is null for a missing key, so the test order matters.
    const JsonValue* value = object.find(key);
    return value && value->isBool() && value->toBool();
}

} // namespace

AccountAccess AccountAccess::fromMap(const JsonValue& answer)
{
    // The values fill the struct by position, so they must stay in member order.
    return {isJsonTrue(answer, QStringLiteral("suspended")), isJsonTrue(answer, QStringLiteral("isAdmin"))};
}

AccountAccessService& AccountAccessService::instance()
{
    static AccountAccessService service;
    return service;
}

QCoro::Task<AccountAccess> AccountAccessService::getAccess()
{
    // Thrown inside a coroutine, so it surfaces when the task is awaited, and no request has been
    // sent.
    if (!CurrentUser::instance().isSignedIn())
        throw StateError(QStringLiteral("Sign in first."), QStringLiteral("Συνδέσου πρώτα."));
    const JsonValue answer = co_await PlatformCallable(QStringLiteral("getAccountAccess")).call();
    co_return AccountAccess::fromMap(requireAccessObject(answer, "getAccountAccess"));
}

QCoro::Task<std::optional<JsonValue>> AccountAccessService::findAccount(QString query)
{
    JsonValue arguments = JsonValue::object();
    arguments.insert(QStringLiteral("query"), query.trimmed());
    const JsonValue answer = co_await PlatformCallable(QStringLiteral("adminFindAccount")).call(arguments);
    const JsonValue user = requireAccessObject(answer, "adminFindAccount").value(QStringLiteral("user"));
    // Null means no match; any other value that is not an object, such as a text, is a
    // FormatError.
    if (user.isNull())
        co_return std::nullopt;
    co_return requireAccessObject(user, "adminFindAccount");
}

QCoro::Task<JsonValue> AccountAccessService::listAccounts(std::optional<QString> pageToken)
{
    JsonValue arguments = JsonValue::object();
    // For the first page the key is left out rather than sent as null.
    if (pageToken)
        arguments.insert(QStringLiteral("pageToken"), *pageToken);
    const JsonValue answer = co_await PlatformCallable(QStringLiteral("adminListAccounts")).call(arguments);
    co_return requireAccessObject(answer, "adminListAccounts");
}

QCoro::Task<> AccountAccessService::updateAccount(QString action, QString uid)
{
    JsonValue arguments = JsonValue::object();
    arguments.insert(QStringLiteral("uid"), uid);
    arguments.insert(QStringLiteral("action"), action);
    // The answer is dropped: returning without an exception is the success.
    co_await PlatformCallable(QStringLiteral("adminUpdateAccount")).call(arguments);
}

} // namespace pelorin
