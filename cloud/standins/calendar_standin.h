#pragma once

#include "cloud/host_registry.h"
#include "cloud/standins/calendar_events.h"
#include "cloud/standins/google_oauth_store.h"
#include "cloud/standins/standin_settings.h"

namespace pelorin::cloud {

// The calendar API (www.googleapis.com/calendar/v3) for the stand-in's OAuth access tokens, on
// the primary calendar of each account: events list (privateExtendedProperty filters, all of
// which must match; showDeleted; maxResults; pageToken), get, insert, patch and delete. A
// deleted event stays as "cancelled": get still answers it, list shows it only with
// showDeleted=true, and a further delete or patch answers 410. Reminder overrides are checked
// as the service checks them (at most 5, minutes 0 to 40320).
class CalendarStandin {
public:
    CalendarStandin(CalendarEvents& events, GoogleOAuthStore& google, const StandinSettings& settings);

    static constexpr const char* pathPrefix = "/calendar/v3/";
    bool serve(const HostRequest& request, httplib::Response& response);

private:
    struct Call;
    void list(const Call& call, httplib::Response& response);
    void get(const Call& call, const QString& id, httplib::Response& response);
    void insert(const Call& call, httplib::Response& response);
    void patch(const Call& call, const QString& id, httplib::Response& response);
    void remove(const Call& call, const QString& id, httplib::Response& response);

    CalendarEvents& m_events;
    GoogleOAuthStore& m_google;
    const StandinSettings& m_settings;
};

} // namespace pelorin::cloud
