/*
 * Answers the calendar's event requests over HTTP from the events in the server's store. A request
 * passes path, token, scope and calendar checks in turn before the method and the presence of an
 * event id choose a handler. Handlers refuse by throwing, and serve() turns what they throw into
 * the answer. Events are checked and stamped before they are stored, and the listing relies on
 * that: it copies the stored text straight into its output. A listing validates its parameters
 * first and then goes out one event at a time, ending with a token when more events match.
 */
#include "cloud/standins/calendar_standin.h"

#include "cloud/page_tokens.h"
#include "cloud/request_json.h"
#include "cloud/standins/vendor_http.h"
#include "cloud/streamed_answer.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace pelorin::cloud {

// What a handler needs once the caller is known. The request is held by reference, so a Call must
// not outlive it; the account is a copy.
struct CalendarStandin::Call {
    const httplib::Request& http;
    GoogleAccount account;
};

namespace {

// A refusal in the calendar's own words; serve() turns it into the answer.
struct CalendarFailure {
    int code;
    std::string message;
    std::string reason;
};

constexpr int calendarMaxOverrides = 5;
constexpr qint64 calendarMaxReminderMinutes = 40320; // four weeks
constexpr int calendarMaxResults = 2500;

void answerCalendarFailure(httplib::Response& response, const CalendarFailure& failure)
{
    vendor::answerJson(
        response, failure.code,
        vendor::apiError(failure.code, failure.message, vendor::statusForHttp(failure.code), failure.reason));
    // A 401 also carries the Bearer challenge, whether the token was absent or not accepted.
    if (failure.code == 401)
        response.set_header("WWW-Authenticate",
                            "Bearer realm=\"https://accounts.google.com/\", error=\"invalid_token\"");
}

[[noreturn]] void failCalendarInvalid(const std::string& message)
{
    throw CalendarFailure{400, message, "invalid"};
}

Json calendarBody(const httplib::Request& http)
{
    Json body = parseRequestJson(http.body);
    // Valid JSON that is not an object, such as an array, is refused like broken text, so that
    // handlers can look up, erase and merge members freely.
    if (body.is_discarded() || !body.is_object())
        throw CalendarFailure{400, "Parse Error", "parseError"};
    return body;
}

// Looks only for the presence of a time, for timed events ("dateTime") or all-day ones ("date");
// the value itself is not examined. A missing, null or non-object member counts as no time.
bool calendarHasTime(const Json& resource, const char* key)
{
    const auto it = resource.find(key);
    return it != resource.end() && it->is_object() && (it->contains("dateTime") || it->contains("date"));
}

// What the service checks before it stores an event.
void checkCalendarEvent(const Json& resource)
{
    if (!calendarHasTime(resource, "start"))
        throw CalendarFailure{400, "Missing start time.", "required"};
    if (!calendarHasTime(resource, "end"))
        throw CalendarFailure{400, "Missing end time.", "required"};
    if (const auto reminders = resource.find("reminders"); reminders != resource.end()) {
        if (!reminders->is_object())
            failCalendarInvalid("Invalid value for: reminders");
        // A null list of overrides counts as none, whereas a null "reminders" has already been
        // refused above.
        if (const auto overrides = reminders->find("overrides");
            overrides != reminders->end() && !overrides->is_null()) {
            if (!overrides->is_array())
                failCalendarInvalid("Invalid value for: reminders.overrides");
            if (overrides->size() > calendarMaxOverrides)
                failCalendarInvalid("Cannot specify more than 5 reminder overrides.");
            for (const Json& item : *overrides) {
                // find() on an item that is not an object returns end() instead of throwing, so
                // the lookups may come before the is_object() test. That test must still precede
                // any use of the iterators.
                const auto minutes = item.find("minutes");
                const auto method = item.find("method");
                if (!item.is_object() || minutes == item.end() || !minutes->is_number_integer())
                    throw CalendarFailure{400, "Missing reminder minutes.", "required"};
                // Both ends are allowed: 0 and 40320 (4 x 7 x 24 x 60) pass, 40321 does not. An
                // unsigned number too large for qint64 turns negative in the conversion and is
                // refused as well.
                if (minutes->get<qint64>() < 0 || minutes->get<qint64>() > calendarMaxReminderMinutes)
                    failCalendarInvalid("Invalid reminder minutes: must be between 0 and 40320.");
                if (method == item.end() || !method->is_string() || (*method != "popup" && *method != "email"))
                    failCalendarInvalid("Invalid reminder method.");
            }
        }
    }
    if (const auto properties = resource.find("extendedProperties"); properties != resource.end()) {
        if (!properties->is_object())
            failCalendarInvalid("Invalid value for: extendedProperties");
        // Both maps must be objects with string values. calendarMatches() depends on this, since
        // it calls value() on the stored members and that throws on a non-object.
        for (const char* scope : {"private", "shared"}) {
            const auto map = properties->find(scope);
            if (map == properties->end())
                continue;
            if (!map->is_object())
                failCalendarInvalid(std::string("Invalid value for: extendedProperties.") + scope);
            for (auto it = map->begin(); it != map->end(); ++it)
                if (!it.value().is_string())
                    failCalendarInvalid("Invalid extended property value: " + vendor::echoed(it.key()));
        }
    }
}

// Patch semantics: objects merge member by member, anything else (arrays too) replaces.
void mergeCalendarPatch(Json& target, const Json& patch)
{
    // With {"useDefault":false,"overrides":[A]} stored under "reminders", a patch of
    // {"overrides":[B]} there keeps useDefault and leaves only B in the list. A member the target
    // lacks, or holds as something other than an object, is set whole.
    for (auto it = patch.begin(); it != patch.end(); ++it) {
        if (it.value().is_object() && target.contains(it.key()) && target[it.key()].is_object())
            mergeCalendarPatch(target[it.key()], it.value());
        else
            target[it.key()] = it.value();
    }
}

// Derives the etag and the update time from the same instant: 1714557600000 gives the etag
// "1714557600000", quotes included, and 2024-05-01T10:00:00.000Z. Each handler that writes calls
// this just before storing, so a change also changes these two members.
void stampCalendarEvent(Json& resource, qint64 nowMs)
{
    resource["kind"] = "calendar#event";
    // Appended piece by piece: GCC 12 misreads "\"" + std::string as an overflow when optimising.
    std::string etag(1, '"');
    etag += std::to_string(nowMs);
    etag += '"';
    resource["etag"] = etag;
    resource["updated"] = vendor::rfc3339Millis(nowMs);
}

// Whether the event carries every "name=value" of the filters among its private properties.
bool calendarMatches(const Json& resource, const std::vector<std::pair<std::string, std::string>>& filters)
{
    if (filters.empty())
        return true;
    // The defaults make an event without private properties an empty map, which fails the first
    // filter. The resource itself must be an object, which the caller checks beforehand.
    const Json properties = resource.value("extendedProperties", Json::object()).value("private", Json::object());
    for (const auto& [name, value] : filters) {
        const auto found = properties.find(name);
        // All filters must hold, so two filters with the same name and different values match no
        // event.
        if (found == properties.end() || !found->is_string() || found->get<std::string>() != value)
            return false;
    }
    return true;
}

// A page of a listing, written out an event at a time as the owner's events are read from a
// snapshot, in creation order: those that match, up to the page's size, then the token of the
// next page when another matches. The text is the listing dumped whole, with "nextPageToken"
// after the items.
struct CalendarListAnswer {
    // Owns the snapshot being read, which therefore lasts as long as this answer.
    std::unique_ptr<CalendarEventRows> rows;
    std::string head; // the answer up to its items
    std::vector<std::pair<std::string, std::string>> filters;
    bool showDeleted = false;
    std::size_t pageSize = 0;
    // The key of this account, its filters and showDeleted, built by list(); the token is encoded
    // with it and decoded against the same key on the next request.
    std::string listing;
    std::size_t written = 0;
    // The position of the last event written, not of the last one read; the next page starts after
    // it.
    qint64 lastPosition = 0;
    bool started = false;

    // Appends the next piece and returns true while more is to come; false means the closing text
    // is in place. A call that meets an event left out of the listing returns true, adding nothing
    // after the head. With a page size of 2 and matches at positions 3, 7 and 9, it writes 3 and
    // 7, then on reaching 9 closes with a token for 7, so the next page begins with 9.
    bool next(std::string& out)
    {
        // The head goes out once and before any row is read, so an empty listing still forms a
        // complete object.
        if (!std::exchange(started, true))
            out += head;
        if (!rows->next()) {
            out += "]}";
            return false;
        }
        const QByteArrayView text = rows->resource();
        const Json event = Json::parse(text.begin(), text.end(), nullptr, false);
        if (!event.is_object() || (!showDeleted && event.value("status", std::string()) == "cancelled")
            || !calendarMatches(event, filters))
            return true;
        // This test comes after the filters, so a token is given only when another matching event
        // exists. A page that is exactly full with nothing matching behind it ends through the
        // branch above, without a token.
        if (written == pageSize) {
            out += "],\"nextPageToken\":" + Json(page_tokens::encode(lastPosition, listing)).dump() + "}";
            return false;
        }
        if (written++ > 0)
            out += ',';
        // Stored as the service answers it.
        out.append(text.data(), size_t(text.size()));
        lastPosition = rows->position();
        return true;
    }
};

} // namespace

CalendarStandin::CalendarStandin(CalendarEvents& events, GoogleOAuthStore& google, const StandinSettings& settings)
    : m_events(events), m_google(google), m_settings(settings)
{
}

// Returns false, leaving the response alone, when the path has another shape; true means the
// request was answered, refusals included.
bool CalendarStandin::serve(const HostRequest& request, httplib::Response& response)
{
    // /calendar/v3/calendars/<calendar>/events[/<event>]
    const QStringList parts = QString::fromStdString(request.path).split(QLatin1Char('/'));
    // The leading slash makes parts[0] empty, so a path ending in "events" has 6 parts and one
    // with an event id has 7. A trailing slash gives a seventh, empty part, which is turned away
    // below.
    if (parts.size() < 6 || parts.size() > 7 || parts[3] != QLatin1String("calendars")
        || parts[5] != QLatin1String("events"))
        return false;
    const QString calendar = parts[4];
    const QString id = parts.size() == 7 ? parts[6] : QString();
    if (parts.size() == 7 && id.isEmpty())
        return false;

    try {
        const auto token = vendor::bearerToken(request.http);
        if (!token)
            throw CalendarFailure{
                401,
                "Request is missing required authentication credential. Expected OAuth 2 access token, login cookie or "
                "other valid authentication credential.",
                "required"};
        // Grants are looked up at the current time. The checks after this one all read the grant,
        // so it has to be established first.
        const auto grant = m_google.accessGrant(*token, vendor::nowMs());
        if (!grant)
            throw CalendarFailure{
                401,
                "Request had invalid authentication credentials. Expected OAuth 2 access token, login cookie or other "
                "valid authentication credential.",
                "authError"};
        // Any one of the three scopes is enough, for reading as well as for writing.
        if (!grant->hasScope(QStringLiteral("https://www.googleapis.com/auth/calendar"))
            && !grant->hasScope(QStringLiteral("https://www.googleapis.com/auth/calendar.events"))
            && !grant->hasScope(QStringLiteral("https://www.googleapis.com/auth/calendar.events.owned")))
            throw CalendarFailure{403, "Request had insufficient authentication scopes.", "insufficientPermissions"};
        // Only the account's own primary calendar exists here.
        if (calendar != QLatin1String("primary") && calendar.toLower() != grant->account.email)
            throw CalendarFailure{404, "Not Found", "notFound"};
        const Call call{request.http, grant->account};

        const std::string& method = request.http.method;
        if (id.isEmpty() && method == "GET")
            list(call, response);
        else if (id.isEmpty() && method == "POST")
            insert(call, response);
        else if (!id.isEmpty() && method == "GET")
            get(call, id, response);
        else if (!id.isEmpty() && method == "PATCH")
            patch(call, id, response);
        else if (!id.isEmpty() && method == "DELETE")
            remove(call, id, response);
        else
            throw CalendarFailure{405, "Method not allowed.", "httpMethodNotAllowed"};
    } catch (const CalendarFailure& failure) {
        // Starts from a fresh response, so nothing set before the exception mixes with the
        // refusal.
        response = httplib::Response();
        answerCalendarFailure(response, failure);
    } catch (const CalendarStorageFull&) {
        // The service's words for an account past its limits; nothing of the write was kept.
        response = httplib::Response();
        vendor::answerJson(response, 403,
                           Json{{"error",
                                 Json{{"code", 403},
                                      {"message", "Calendar usage limits exceeded."},
                                      {"errors",
                                       Json::array({Json{{"domain", "usageLimits"},
                                                         {"reason", "quotaExceeded"},
                                                         {"message", "Calendar usage limits exceeded."}}})},
                                      {"status", "PERMISSION_DENIED"}}}});
    }
    return true;
}

void CalendarStandin::list(const Call& call, httplib::Response& response)
{
    auto answer = std::make_shared<CalendarListAnswer>();
    std::string listed = call.account.sub.toStdString();
    // The parameter may be repeated, and each occurrence is one more condition. The split is at
    // the first '=': "a=b=c" asks for the value "b=c" under "a", "a=" asks for an empty value, and
    // "=x" is refused.
    for (std::size_t i = 0; i < call.http.get_param_value_count("privateExtendedProperty"); ++i) {
        const std::string filter = call.http.get_param_value("privateExtendedProperty", i);
        const auto equals = filter.find('=');
        if (equals == std::string::npos || equals == 0)
            failCalendarInvalid("Invalid value for: privateExtendedProperty");
        answer->filters.emplace_back(filter.substr(0, equals), filter.substr(equals + 1));
        // The filters join the listing's key in the order given, so a token is checked against the
        // same account and filters.
        listed += '\n' + filter;
    }
    const std::string showDeleted = call.http.get_param_value("showDeleted");
    if (!showDeleted.empty() && showDeleted != "true" && showDeleted != "false")
        failCalendarInvalid("Invalid value for: showDeleted");
    answer->showDeleted = showDeleted == "true";
    int pageSize = m_settings.calendarPageSize;
    if (const std::string maxResults = call.http.get_param_value("maxResults"); !maxResults.empty()) {
        bool ok = false;
        // toInt() reports failure for text that is no number and for one that overflows, so both
        // are refused like 0. A larger valid number is lowered instead: 5000 becomes 2500.
        pageSize = QString::fromStdString(maxResults).toInt(&ok);
        if (!ok || pageSize < 1)
            failCalendarInvalid("Invalid value for: maxResults");
        pageSize = std::min(pageSize, calendarMaxResults);
    }
    answer->pageSize = std::size_t(pageSize);
    // The page size is not part of the key, so a caller may change maxResults between pages.
    answer->listing = page_tokens::listingKey({"events", listed, answer->showDeleted ? "deleted" : ""});
    qint64 after = 0;
    if (const std::string token = call.http.get_param_value("pageToken"); !token.empty()) {
        // A token that does not decode for this listing, or holds anything but a non-negative
        // integer, is refused here, before it can reach the query.
        const std::optional<Json> position = page_tokens::decode(token, answer->listing);
        if (!position || !position->is_number_integer() || position->get<qint64>() < 0)
            failCalendarInvalid("Invalid page token value.");
        after = position->get<qint64>();
    }

    Json head = Json::object();
    head["kind"] = "calendar#events";
    head["summary"] = call.account.email.toStdString();
    head["updated"] = vendor::rfc3339Millis(vendor::nowMs());
    head["timeZone"] = "UTC";
    head["accessRole"] = "owner";
    head["defaultReminders"] = Json::array();
    answer->head = head.dump();
    // Removes the closing brace of the dumped head so that the items can follow as one more
    // member; CalendarListAnswer::next() writes the closing bracket and brace.
    answer->head.pop_back();
    answer->head += ",\"items\":[";
    answer->rows = m_events.rowsAfter(call.account.sub, after);
    // The callback shares ownership of the answer, which keeps the snapshot and its statement
    // alive after this method returns.
    answerStreamed(response, 200, "application/json; charset=UTF-8",
                   [answer](std::string& out) { return answer->next(out); });
}

void CalendarStandin::get(const Call& call, const QString& id, httplib::Response& response)
{
    // Deleted events are found too: they are answered with status "cancelled", whereas patch() and
    // remove() refuse them with 410.
    const auto event = m_events.find(call.account.sub, id);
    if (!event)
        throw CalendarFailure{404, "Not Found", "notFound"};
    vendor::answerJson(response, 200, event->resource);
}

void CalendarStandin::insert(const Call& call, httplib::Response& response)
{
    Json resource = calendarBody(call.http);
    checkCalendarEvent(resource);
    // Drops what the caller may not choose. The stamp and the lines below set most of these again,
    // and CalendarEvents::insert() supplies id and iCalUID. The status is overwritten, so no event
    // starts out cancelled.
    for (const char* readOnly :
         {"id", "kind", "etag", "created", "updated", "htmlLink", "iCalUID", "creator", "organizer"})
        resource.erase(readOnly);
    const qint64 now = vendor::nowMs();
    resource["status"] = "confirmed";
    resource["created"] = vendor::rfc3339Millis(now);
    stampCalendarEvent(resource, now);
    resource["creator"] = {{"email", call.account.email.toStdString()}, {"self", true}};
    resource["organizer"] = {{"email", call.account.email.toStdString()}, {"self", true}};
    // The answer is built from the stored event because the id exists only after the insert.
    const CalendarEvent stored = m_events.insert(call.account.sub, std::move(resource));
    vendor::answerJson(response, 200, stored.resource);
}

void CalendarStandin::patch(const Call& call, const QString& id, httplib::Response& response)
{
    auto event = m_events.find(call.account.sub, id);
    if (!event)
        throw CalendarFailure{404, "Not Found", "notFound"};
    if (event->cancelled())
        throw CalendarFailure{410, "Resource has been deleted", "deleted"};
    Json changes = calendarBody(call.http);
    // Status is dropped here as well, so a patch can neither delete an event nor bring one back;
    // deletion goes through remove().
    for (const char* readOnly :
         {"id", "kind", "etag", "created", "updated", "htmlLink", "iCalUID", "creator", "organizer", "status"})
        changes.erase(readOnly);
    Json merged = event->resource;
    mergeCalendarPatch(merged, changes);
    // The merged event is checked, not the patch: {"summary":"x"} alone has no start or end and
    // would be refused. A patch that sets "start" to null is caught here too.
    checkCalendarEvent(merged);
    stampCalendarEvent(merged, vendor::nowMs());
    event->resource = std::move(merged);
    // May throw when the account is past its quota, so the success answer is written only
    // afterwards.
    m_events.store(*event);
    vendor::answerJson(response, 200, event->resource);
}

void CalendarStandin::remove(const Call& call, const QString& id, httplib::Response& response)
{
    auto event = m_events.find(call.account.sub, id);
    if (!event)
        throw CalendarFailure{404, "Not Found", "notFound"};
    if (event->cancelled())
        throw CalendarFailure{410, "Resource has been deleted", "deleted"};
    // Only the status and the stamp change; the other members stay, so a listing with showDeleted
    // can still filter on the private properties.
    event->resource["status"] = "cancelled";
    stampCalendarEvent(event->resource, vendor::nowMs());
    m_events.storeCancelled(*event);
    response.status = 204;
}

} // namespace pelorin::cloud
