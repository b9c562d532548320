#pragma once

#include "app/account/google_auth_client.h"
#include "app/core/json_value.h"

#include <QString>
#include <chrono>
#include <utility>
#include <vector>

#include <qcoro/qcorotask.h>

namespace pelorin {

class CloudServiceError;

struct CalendarEventPage {
    std::vector<JsonValue> items;
    QString nextPageToken; // empty on the last page
};

// "name=value" filters on the events' private extended properties; all must match.
using CalendarPropertyFilters = std::vector<std::pair<QString, QString>>;

// The events of the user's primary calendar through the Google Calendar API v3. Error answers
// throw CloudServiceError (service "Google Calendar"); every call gives up after kTimeout.
class CalendarApi {
public:
    static constexpr std::chrono::seconds kTimeout{30};

    explicit CalendarApi(GoogleAuthClient client) : m_client(std::move(client)) { }

    // A client with the session's authorization of this moment; throws AuthError "Google
    // Calendar authorization is required." without one.
    static CalendarApi forSession();

    QCoro::Task<JsonValue> get(QString eventId);
    // One page of the events that are not deleted (showDeleted false).
    QCoro::Task<CalendarEventPage> list(CalendarPropertyFilters filters, QString pageToken = {});
    // Every page in turn; a page token that comes back a second time ends the listing with what
    // was found so far instead of looping.
    QCoro::Task<std::vector<JsonValue>> listAll(CalendarPropertyFilters filters);
    QCoro::Task<JsonValue> insert(JsonValue event);
    QCoro::Task<JsonValue> patch(QString eventId, JsonValue event);
    QCoro::Task<> remove(QString eventId);

    // The service's answer for an event that does not exist or no longer exists (404, 410).
    static bool isGone(const CloudServiceError& error);

private:
    QCoro::Task<JsonValue> call(QByteArray method, QString path, std::vector<std::pair<QString, QString>> parameters,
                                std::optional<JsonValue> body);

    GoogleAuthClient m_client;
};

} // namespace pelorin
