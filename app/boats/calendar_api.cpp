/*
 * Turns event operations into HTTP requests to the calendar service and their answers into JSON
 * values. The public operations differ only in verb, path, parameters and body; they meet in call,
 * which sends the request through the GoogleAuthClient and throws on an error status. A listing is
 * read page by page, each answer giving the token for the next request. An object is normally
 * obtained from forSession, which refuses to build one without authorization.
 */
#include "app/boats/calendar_api.h"

#include "app/account/cloud_service_error.h"
#include "app/core/cloud_endpoints.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"

#include <QSet>
#include <QUrl>
#include <algorithm>
#include <iterator>

namespace pelorin {

namespace {

const QString kCalendarService = QStringLiteral("Google Calendar");
const QString kCalendarEvents = QStringLiteral("calendars/primary/events");

QString calendarEventPath(const QString& eventId)
{
    // An empty id would leave the path of the event collection with a trailing slash instead of
    // naming one event.
    if (eventId.isEmpty())
        throw ArgumentError(QStringLiteral("A calendar event id is required."),
                            QStringLiteral("Χρειάζεται αναγνωριστικό συμβάντος ημερολογίου."));
    // Encoding keeps the id a single path segment: "a/b" becomes "a%2Fb".
    return kCalendarEvents + QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(eventId));
}

} // namespace

CalendarApi CalendarApi::forSession()
{
    auto client = GoogleAuthClient::forSession();
    // A client that has no headers to send counts as not authorized, just like a missing one.
    if (!client || client->headers().isEmpty())
        throw AuthError(QStringLiteral("Google Calendar authorization is required."),
                        QStringLiteral("Χρειάζεται εξουσιοδότηση του Google Calendar."));
    return CalendarApi(std::move(*client));
}

bool CalendarApi::isGone(const CloudServiceError& error)
{
    return error.status() == 404 || error.status() == 410;
}

QCoro::Task<JsonValue> CalendarApi::call(QByteArray method, QString path,
                                         std::vector<std::pair<QString, QString>> parameters,
                                         std::optional<JsonValue> body)
{
    HttpRequest request;
    request.method = method;
    request.url = CloudEndpoints::url(CloudEndpoint::Calendar, path);
    // StrictMode because the text is already encoded; the default mode would try to repair it.
    if (!parameters.empty())
        request.url.setQuery(QString::fromLatin1(formEncode(parameters)), QUrl::StrictMode);
    // Content-Type is set only along with a body, so reads and deletes carry neither.
    if (body) {
        request.headers.insert(QStringLiteral("Content-Type"), QStringLiteral("application/json; charset=UTF-8"));
        request.body = body->serialize();
    }
    request.timeout = kTimeout;
    const HttpResponse response = co_await m_client.send(std::move(request));
    if (!response.ok())
        throw CloudServiceError::fromResponse(kCalendarService, response);
    // A successful delete answers without a body. It becomes an empty object, so callers get a
    // JSON object and the parser is not handed empty text.
    co_return response.body.isEmpty() ? JsonValue::object() : JsonValue::parse(response.body);
}

QCoro::Task<JsonValue> CalendarApi::get(QString eventId)
{
    co_return co_await call("GET", calendarEventPath(eventId), {}, std::nullopt);
}

QCoro::Task<CalendarEventPage> CalendarApi::list(CalendarPropertyFilters filters, QString pageToken)
{
    std::vector<std::pair<QString, QString>> parameters;
    // The parameter is repeated once per filter; the pair "pelorin", "v1" is sent as
    // privateExtendedProperty with the value "pelorin=v1".
    for (const auto& [name, value] : filters)
        parameters.emplace_back(QStringLiteral("privateExtendedProperty"), name + QLatin1Char('=') + value);
    parameters.emplace_back(QStringLiteral("showDeleted"), QStringLiteral("false"));
    if (!pageToken.isEmpty())
        parameters.emplace_back(QStringLiteral("pageToken"), pageToken);
    const JsonValue answer = co_await call("GET", kCalendarEvents, parameters, std::nullopt);
    CalendarEventPage page;
    // A missing or oddly typed field leaves the page's default, so such an answer reads as an
    // empty or a last page and not as an error.
    if (const JsonValue* items = answer.find(QStringLiteral("items")); items && items->isArray())
        page.items = items->items();
    if (const JsonValue* token = answer.find(QStringLiteral("nextPageToken")); token && token->isString())
        page.nextPageToken = token->toString();
    co_return page;
}

QCoro::Task<std::vector<JsonValue>> CalendarApi::listAll(CalendarPropertyFilters filters)
{
    std::vector<JsonValue> events;
    QSet<QString> seenTokens;
    QString token;
    while (true) {
        CalendarEventPage page = co_await list(filters, token);
        std::move(page.items.begin(), page.items.end(), std::back_inserter(events));
        if (page.nextPageToken.isEmpty())
            break;
        // Remembering every token, not just the previous one, also catches longer loops. If the
        // answers carry the tokens A, B and A again, the listing stops after the third page and
        // keeps the events of those three.
        if (seenTokens.contains(page.nextPageToken)) {
            debugLine(QStringLiteral("Calendar listing stopped: the calendar repeated a page token."));
            break;
        }
        seenTokens.insert(page.nextPageToken);
        token = page.nextPageToken;
    }
    co_return events;
}

QCoro::Task<JsonValue> CalendarApi::insert(JsonValue event)
{
    co_return co_await call("POST", kCalendarEvents, {}, std::move(event));
}

QCoro::Task<JsonValue> CalendarApi::patch(QString eventId, JsonValue event)
{
    // PATCH changes the fields present in event and leaves the others of the stored event as they
    // are.
    co_return co_await call("PATCH", calendarEventPath(eventId), {}, std::move(event));
}

QCoro::Task<> CalendarApi::remove(QString eventId)
{
    co_await call("DELETE", calendarEventPath(eventId), {}, std::nullopt);
}

} // namespace pelorin
