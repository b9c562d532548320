#pragma once

#include "cloud/cloud_store.h"
#include "cloud/function_registry.h"
#include "cloud/guarded_server.h"
#include "cloud/functions/account_access_functions.h"
#include "cloud/functions/crew_access_functions.h"
#include "cloud/functions/crew_manifest_functions.h"
#include "cloud/functions/marivo_chat_functions.h"
#include "cloud/functions/marine_community_functions.h"
#include "cloud/functions/private_crew_profile_functions.h"
#include "cloud/functions/vat_check_functions.h"
#include "cloud/functions/vhf_channels_functions.h"
#include "cloud/functions/marine_public_services_functions.h"
#include "cloud/functions/marine_advertisements_functions.h"
#include "cloud/functions_router.h"
#include "cloud/host_registry.h"
#include "cloud/request_limits.h"
#include "cloud/standins/fault_hooks.h"
#include "cloud/standins/standin_settings.h"
#include "cloud/standins/standins.h"
#include "cloud/token_issuer.h"
#include "cloud/token_revocations.h"
#include "cloud/token_verifier.h"
#include "cloud/vendor_calls.h"

#include <httplib.h>

#include <QByteArray>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

namespace pelorin::cloud {

struct CloudServiceOptions {
    QString dataDir; // created when missing; holds cloud.db
    QString project = QStringLiteral("pelorin-local");
    QByteArray tokenSecret; // see TokenSecret
    // Receives one line per request: method, path without query, status. Never headers,
    // bodies, query strings or tokens.
    std::function<void(const QString&)> requestLog;
    StandinSettings standins;
    // Larger drive uploads are answered 413 without being kept (see defaultMaxBodyBytes); the
    // other routes have caps of their own (routeBodyCap).
    size_t maxBodyBytes = defaultMaxBodyBytes;
    // A request's line and headers must arrive within this time.
    std::chrono::milliseconds headTimeout = defaultRequestHeadTimeout;
    // Where the functions' own vendor calls go.
    VendorCalls vendorCalls;
    // What a workspace or an account may keep (see StoreQuotas).
    StoreQuotas quotas;
    // An answer must be read whole within this time (and at minAnswerBytesPerSecond after its first second).
    std::chrono::milliseconds answerTimeout = defaultAnswerTimeout;
    // A kept-alive connection waits this long for its next request.
    std::chrono::milliseconds idleTimeout = defaultIdleTimeout;
};

// pelorin-cloud: the storage, the token keys, the function and host registries, the vendor
// stand-ins, Pelorin's own functions and the HTTP listener. Requests arrive as
// http://HOST:PORT/<vendor host>/<vendor path>: the functions hosts go to the callable-function
// router, other hosts to the stand-in mounted for them, anything else is 404. A body above its
// route's cap is answered 413 and one nested too deep or too large in members or values 400
// before anything reads it; faults that tests inject apply after those checks and before either.
class CloudService {
public:
    // Opens the storage; throws AppError (folder, database) or ArgumentError (short secret).
    explicit CloudService(CloudServiceOptions options);
    // Stops serving; the thread that called run() must have returned from it first.
    ~CloudService();
    CloudService(const CloudService&) = delete;
    CloudService& operator=(const CloudService&) = delete;

    // Binds the listener and returns its port (port 0 picks a free one). Connections wait in
    // the queue until run(). Throws StateError when the address cannot be bound.
    int bind(const QString& host, int port);
    // Serves requests on worker threads until stop(); returns false when listening failed.
    bool run();
    // Callable from any thread (and before run() has started); waiting connections are closed,
    // reads and writes in flight cut short, and run() returns once the handlers running end.
    void stop();

    FunctionRegistry& functions() { return m_functions; }
    HostRegistry& hosts() { return m_hosts; }
    CloudStore& store() { return m_store; }
    Standins& standins() { return *m_standins; }
    FaultHooks& faults() { return m_faults; }
    const TokenIssuer& tokenIssuer() const { return m_issuer; }
    const TokenVerifier& tokenVerifier() const { return m_verifier; }
    const QString& project() const { return m_options.project; }
    // The host of this project's functions, e.g. "europe-west1-pelorin-local.cloudfunctions.net".
    QString functionsHost(const QString& region = QStringLiteral("europe-west1")) const;

    // Every ID token and OAuth access token issued so far stops working now; refresh tokens
    // keep working, so clients can renew theirs.
    void expireAllTokens();

    static QString databaseFileName() { return QStringLiteral("cloud.db"); }

private:
    // Reads the body of a POST, PUT, PATCH or DELETE, at most its route's cap of it (a drive
    // upload's into a spool file as it arrives), then dispatches.
    void receive(const httplib::Request& request, httplib::Response& response, const httplib::ContentReader& reader);
    // upload: a drive upload's body, spooled by receive().
    void dispatch(const httplib::Request& request, httplib::Response& response, const UploadSpool* upload = nullptr);
    void logBeforeAnswer(const httplib::Request& request, const httplib::Response& response) const;
    void logRequest(const httplib::Request& request, int status) const;
    void logRequest(const std::string& method, const std::string& path, int status) const;

    CloudServiceOptions m_options;
    TokenRevocations m_revocations;
    TokenIssuer m_issuer;
    TokenVerifier m_verifier;
    CloudStore m_store;
    FunctionRegistry m_functions;
    HostRegistry m_hosts;
    FunctionsRouter m_router;
    FaultHooks m_faults;
    std::unique_ptr<Standins> m_standins;
    std::unique_ptr<AccountAccessFunctions> m_accountAccess;
    std::unique_ptr<CrewAccessFunctions> m_crewAccess;
    std::unique_ptr<MarivoChatFunctions> m_marivoChat;
    std::unique_ptr<VhfChannelsFunctions> m_vhfChannels;
    std::unique_ptr<MarinePublicServicesFunctions> m_marinePublicServices;
    std::unique_ptr<MarineAdvertisementsFunctions> m_marineAdvertisements;
    std::unique_ptr<PrivateCrewProfileFunctions> m_privateCrewProfile;
    std::unique_ptr<CrewManifestFunctions> m_crewManifest;
    std::unique_ptr<MarineCommunityFunctions> m_marineCommunity;
    std::unique_ptr<VatCheckFunctions> m_vatCheck;
    GuardedServer m_server;
    std::atomic<bool> m_stopRequested = false;
    std::atomic<bool> m_running = false;
};

} // namespace pelorin::cloud
