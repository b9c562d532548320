/*
 * Lists, saves and deletes public services through one cloud function, with the operation named in
 * each request. All three methods go through callMarinePublicServices(), which gets the sign-in
 * token, builds the request and awaits the answer. The class keeps nothing between calls, and
 * failures reach the awaiting caller as exceptions.
 */
#include "app/marine_services/marine_public_services_service.h"

#include "app/account/callable_function.h"
#include "app/account/operation_request.h"
#include "app/core/errors.h"
#include "app/marine_services/marine_directory_values.h"

#include <QSet>

#include <iterator>

namespace pelorin {

namespace {

QCoro::Task<JsonValue> callMarinePublicServices(QString op, JsonValue arguments)
{
    // Asked for on every call, so each page of a long listing goes out with a token obtained for
    // that page.
    const QString token = co_await signedInIdToken();
    // The timeout applies to one request: a listing of three pages can take longer than 30 seconds
    // in all.
    HttpRequest request = operationRequest(QStringLiteral("marinePublicServices"), op, arguments, token,
                                           MarinePublicServicesService::kTimeout);
    QCoro::Task<JsonValue> calling = callCallable(std::move(request),
                                                  {QStringLiteral("The public services did not answer in time."),
                                                   QStringLiteral("The public services answered unreadably (HTTP %1)."),
                                                   QStringLiteral("The public services refused the request.")});
    co_return co_await std::move(calling);
}

} // namespace

QCoro::Task<std::vector<JsonValue>> MarinePublicServicesService::list() const
{
    std::vector<JsonValue> items;
    JsonValue arguments = JsonValue::object();
    QSet<QString> seenTokens;
    // The first request has no pageToken. If the answers name "a", then "b", then nothing, three
    // requests go out and their items are joined in that order. A failure on a later page throws,
    // so no partial list is returned.
    while (true) {
        QCoro::Task<JsonValue> calling = callMarinePublicServices(QStringLiteral("list"), arguments);
        const JsonValue answer = co_await std::move(calling);
        std::vector<JsonValue> page = marineAnswerItems(answer);
        std::move(page.begin(), page.end(), std::back_inserter(items));
        const JsonValue next = answer.value(QStringLiteral("nextPageToken"));
        if (!next.isString() || next.toString().isEmpty())
            co_return items;
        // A token that comes back would list the same page for ever.
        if (seenTokens.contains(next.toString()))
            throw StateError(QStringLiteral("The public services repeated a page."),
                             QStringLiteral("Οι δημόσιες υπηρεσίες επανέλαβαν μια σελίδα."));
        // All earlier tokens are kept, not just the last, so a cycle such as "a", "b", "a" is
        // caught too.
        seenTokens.insert(next.toString());
        arguments.insert(QStringLiteral("pageToken"), next.toString());
    }
}

QCoro::Task<> MarinePublicServicesService::save(JsonValue item) const
{
    QCoro::Task<JsonValue> calling = callMarinePublicServices(
        QStringLiteral("save"), JsonValue(JsonValue::Members{{QStringLiteral("item"), std::move(item)}}));
    co_await std::move(calling);
}

QCoro::Task<> MarinePublicServicesService::remove(QString id) const
{
    QCoro::Task<JsonValue> calling = callMarinePublicServices(
        QStringLiteral("delete"), JsonValue(JsonValue::Members{{QStringLiteral("id"), id}}));
    co_await std::move(calling);
}

} // namespace pelorin
