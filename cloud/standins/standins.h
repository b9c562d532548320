#pragma once

#include "cloud/host_registry.h"
#include "cloud/standins/calendar_events.h"
#include "cloud/standins/calendar_standin.h"
#include "cloud/standins/drive_files.h"
#include "cloud/standins/drive_standin.h"
#include "cloud/standins/firestore_documents.h"
#include "cloud/standins/firestore_standin.h"
#include "cloud/standins/google_oauth_standin.h"
#include "cloud/standins/google_oauth_store.h"
#include "cloud/standins/identity_standin.h"
#include "cloud/standins/identity_users.h"
#include "cloud/standins/path_router.h"
#include "cloud/standins/secure_token_standin.h"
#include "cloud/standins/standin_settings.h"
#include "cloud/standins/vies_standin.h"

namespace pelorin::cloud {

// Every vendor stand-in of pelorin-cloud with its storage: Google OAuth (accounts.google.com,
// oauth2.googleapis.com), identity (identitytoolkit.googleapis.com), secure token
// (securetoken.googleapis.com), drive and calendar (both www.googleapis.com, told apart by
// path), the document database (firestore.googleapis.com) and the EU VAT register
// (ec.europa.eu).
class Standins {
public:
    Standins(CloudStore& store, const TokenIssuer& issuer, const TokenVerifier& verifier, const QString& project,
             const StandinSettings& settings);
    Standins(const Standins&) = delete;
    Standins& operator=(const Standins&) = delete;

    void mountOn(HostRegistry& hosts);

    const StandinSettings& settings() const { return m_settings; }
    GoogleOAuthStore& googleAccounts() { return m_google; }
    IdentityUsers& identityUsers() { return m_users; }
    DriveFiles& driveFiles() { return m_driveFiles; }
    FirestoreDocuments& documents() { return m_documents; }
    CalendarEvents& calendarEvents() { return m_calendarEvents; }
    const DriveStandin& drive() const { return m_drive; }

    // Every OAuth access token stops working now (refresh tokens keep working).
    void expireAccessTokens();

private:
    const StandinSettings& m_settings;
    GoogleOAuthStore m_google;
    IdentityUsers m_users;
    DriveFiles m_driveFiles;
    FirestoreDocuments m_documents;
    CalendarEvents m_calendarEvents;
    GoogleOAuthStandin m_oauth;
    IdentityStandin m_identity;
    SecureTokenStandin m_secureToken;
    DriveStandin m_drive;
    FirestoreStandin m_firestore;
    CalendarStandin m_calendar;
    ViesStandin m_vies;
    PathRouter m_googleApis;
};

} // namespace pelorin::cloud
