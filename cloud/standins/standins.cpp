#include "cloud/standins/standins.h"

#include "cloud/standins/vendor_http.h"

namespace pelorin::cloud {

Standins::Standins(CloudStore& store, const TokenIssuer& issuer, const TokenVerifier& verifier, const QString& project,
                   const StandinSettings& settings)
    : m_settings(settings), m_google(store), m_users(store), m_driveFiles(store, settings.seedFirstBackup),
      m_documents(store), m_calendarEvents(store), m_oauth(m_google, settings),
      m_identity(m_users, m_google, issuer, verifier, settings), m_secureToken(m_users, issuer, settings),
      m_drive(m_driveFiles, m_google), m_firestore(m_documents, verifier, project),
      m_calendar(m_calendarEvents, m_google, settings)
{
    const HostHandler drive = [this](const HostRequest& request, httplib::Response& response) {
        return m_drive.serve(request, response);
    };
    // Prefixes match from the start of the path, so uploads need their own entry:
    // /upload/drive/v3/files does not begin with /drive/v3/.
    m_googleApis.add("/drive/v3/", drive);
    m_googleApis.add("/upload/drive/v3/", drive);
    m_googleApis.add(CalendarStandin::pathPrefix, [this](const HostRequest& request, httplib::Response& response) {
        return m_calendar.serve(request, response);
    });
}

// The mounted handlers capture this object, so it must live as long as the registry can call them.
void Standins::mountOn(HostRegistry& hosts)
{
    hosts.mount(GoogleOAuthStandin::authorizationHost, [this](const HostRequest& request, httplib::Response& response) {
        return m_oauth.serveAuthorization(request, response);
    });
    hosts.mount(GoogleOAuthStandin::tokenHost, [this](const HostRequest& request, httplib::Response& response) {
        return m_oauth.serveToken(request, response);
    });
    hosts.mount(IdentityStandin::host, [this](const HostRequest& request, httplib::Response& response) {
        return m_identity.serve(request, response);
    });
    hosts.mount(SecureTokenStandin::host, [this](const HostRequest& request, httplib::Response& response) {
        return m_secureToken.serve(request, response);
    });
    hosts.mount(DriveStandin::host, [this](const HostRequest& request, httplib::Response& response) {
        return m_googleApis.serve(request, response);
    });
    hosts.mount(FirestoreStandin::host, [this](const HostRequest& request, httplib::Response& response) {
        return m_firestore.serve(request, response);
    });
    hosts.mount(ViesStandin::host, [this](const HostRequest& request, httplib::Response& response) {
        return m_vies.serve(request, response);
    });
}

void Standins::expireAccessTokens()
{
    m_google.expireAccessTokens(vendor::nowMs());
}

} // namespace pelorin::cloud
