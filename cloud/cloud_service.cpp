#include "cloud/cloud_service.h"

#include "app/core/errors.h"
#include "app/core/paths.h"
#include "cloud/body_buffer.h"
#include "cloud/body_nesting_gate.h"
#include "cloud/route_caps.h"
#include "cloud/standins/vendor_http.h"
#include "cloud/token_secret.h"
#include "cloud/upload_spool.h"

#include <QByteArray>
#include <QDir>

#include <cctype>
#include <thread>
#include <utility>

namespace pelorin::cloud {

namespace {

QString storePath(const QString& dataDir)
{
    if (dataDir.isEmpty())
        throw ArgumentError(QStringLiteral("The cloud server needs a data folder."));
    AppPaths::ensureFolder(dataDir);
    return QDir(dataDir).filePath(CloudService::databaseFileName());
}

// "/<host>/<path>" -> host (lower case) and "/<path>"; nullopt without a host.
std::optional<std::pair<std::string, std::string>> splitVendorTarget(const std::string& target)
{
    if (target.size() < 2 || target.front() != '/')
        return std::nullopt;
    const size_t slash = target.find('/', 1);
    std::string host = target.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
    if (host.empty())
        return std::nullopt;
    for (char& c : host)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return std::pair{host, slash == std::string::npos ? std::string("/") : target.substr(slash)};
}

void answerInternalError(httplib::Response& response)
{
    response = httplib::Response();
    response.status = 500;
    response.set_content("Internal Server Error", "text/plain; charset=utf-8");
}

void answerNotFound(httplib::Response& response)
{
    response.status = 404;
    response.set_content("Not Found", "text/plain; charset=utf-8");
}

// A line break in a decoded path must not split the log line.
QString printable(const std::string& text)
{
    QString out = QString::fromStdString(text);
    for (QChar& c : out) {
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char('?');
    }
    return out;
}

GuardedServerLimits serverLimits(const CloudServiceOptions& options)
{
    return {options.headTimeout, options.maxBodyBytes, options.answerTimeout, options.idleTimeout};
}

// Set by a handler that logged its request; the listener's logger then skips it. The listener
// runs a request's handler and its logger on one thread.
thread_local bool t_loggedBeforeAnswer = false;

} // namespace

CloudService::CloudService(CloudServiceOptions options)
    : m_options(std::move(options)),
      m_issuer(TokenSecret::checked(m_options.tokenSecret, QStringLiteral("the server's options")), m_options.project,
               &m_revocations),
      m_verifier(m_options.tokenSecret, m_options.project, &m_revocations), m_store(storePath(m_options.dataDir)),
      m_router(m_functions, m_verifier),
      m_server(serverLimits(m_options), [this](const std::string& method, const std::string& path, int status) {
          logRequest(method, path, status);
      })
{
    m_store.setQuotas(m_options.quotas);
    m_standins = std::make_unique<Standins>(m_store, m_issuer, m_verifier, m_options.project, m_options.standins);
    m_accountAccess = std::make_unique<AccountAccessFunctions>(m_store, m_standins->identityUsers());
    m_crewAccess = std::make_unique<CrewAccessFunctions>(m_store);
    m_marivoChat = std::make_unique<MarivoChatFunctions>(m_store);
    m_vhfChannels = std::make_unique<VhfChannelsFunctions>(m_store);
    m_marinePublicServices = std::make_unique<MarinePublicServicesFunctions>(m_store);
    m_marineAdvertisements = std::make_unique<MarineAdvertisementsFunctions>(m_store, m_options.project);
    m_marineCommunity = std::make_unique<MarineCommunityFunctions>(m_store, m_standins->identityUsers());
    m_privateCrewProfile = std::make_unique<PrivateCrewProfileFunctions>(m_store);
    m_crewManifest = std::make_unique<CrewManifestFunctions>(m_store);
    m_vatCheck = std::make_unique<VatCheckFunctions>(m_options.vendorCalls);
    if (m_options.vendorCalls.toSelf) {
        m_vatCheck->answerInProcess([this](const std::string& target, const std::string& body) {
            httplib::Request request;
            request.method = "POST";
            request.path = target;
            request.set_header("Content-Type", "application/json");
            request.body = body;
            httplib::Response response;
            dispatch(request, response);
            logRequest(request, response.status);
            return std::pair{response.status, response.body};
        });
    }
    m_standins->mountOn(m_hosts);
    m_marineAdvertisements->mountBannersOn(m_hosts);
    m_accountAccess->registerIn(m_functions);
    m_router.refuseSuspended([this](const VerifiedCaller& caller) { return m_accountAccess->isSuspended(caller); });
    m_crewAccess->registerIn(m_functions);
    m_marivoChat->registerIn(m_functions);
    m_vhfChannels->registerIn(m_functions);
    m_marinePublicServices->registerIn(m_functions);
    m_marineAdvertisements->registerIn(m_functions);
    m_marineCommunity->registerIn(m_functions);
    m_privateCrewProfile->registerIn(m_functions);
    m_crewManifest->registerIn(m_functions);
    m_vatCheck->registerIn(m_functions);

    const auto dispatcher = [this](const httplib::Request& request, httplib::Response& response) {
        t_loggedBeforeAnswer = false;
        dispatch(request, response);
        logBeforeAnswer(request, response);
    };
    const auto receiver =
        [this](const httplib::Request& request, httplib::Response& response, const httplib::ContentReader& reader) {
        t_loggedBeforeAnswer = false;
        receive(request, response, reader);
        logBeforeAnswer(request, response);
    };
    const std::string everyPath = "/.*";
    m_server.Get(everyPath, dispatcher);
    m_server.Post(everyPath, receiver);
    m_server.Put(everyPath, receiver);
    m_server.Patch(everyPath, receiver);
    m_server.Delete(everyPath, receiver);
    m_server.Options(everyPath, dispatcher);
    // Answers the listener gives without a handler (413 while reading, 400) are logged after sending.
    m_server.set_logger([this](const httplib::Request& request, const httplib::Response& response) {
        if (!std::exchange(t_loggedBeforeAnswer, false))
            logRequest(request, response.status);
    });
}

CloudService::~CloudService()
{
    stop();
    m_store.close();
}

int CloudService::bind(const QString& host, int port)
{
    const std::string address = host.toStdString();
    const int bound = port == 0 ? m_server.bind_to_any_port(address)
                                : (m_server.bind_to_port(address, port) ? port : -1);
    if (bound <= 0)
        throw StateError(QStringLiteral("Cannot listen on %1 port %2.").arg(host).arg(port));
    return bound;
}

bool CloudService::run()
{
    m_running = true;
    const bool ok = m_stopRequested || m_server.serve();
    m_running = false;
    return ok;
}

void CloudService::stop()
{
    m_stopRequested = true;
    m_faults.shutdown();
    // run() may sit between its check and the listener's start: wait those few steps out, since
    // the listener ignores a stop that comes before it runs.
    while (m_running && !m_server.is_running())
        std::this_thread::yield();
    m_server.halt();
}

void CloudService::expireAllTokens()
{
    m_revocations.expireAll();
    m_standins->expireAccessTokens();
}

QString CloudService::functionsHost(const QString& region) const
{
    return region + QLatin1Char('-') + m_options.project + QStringLiteral(".cloudfunctions.net");
}

void CloudService::receive(const httplib::Request& request, httplib::Response& response,
                           const httplib::ContentReader& reader)
{
    // Form uploads would go to the listener's own parser, and no service here takes them.
    if (request.is_multipart_form_data()) {
        response.status = 415;
        response.set_content("Unsupported Media Type", "text/plain; charset=utf-8");
        return;
    }
    // A drive upload's body is a file, parsed by nothing: its token is checked before it is read,
    // and it goes to a file of its own as it arrives.
    const auto target = splitVendorTarget(request.path);
    const bool upload = target && target->first == DriveStandin::host
        && DriveStandin::carriesFileContent(target->second);
    if (upload && m_standins->drive().refuseUnauthorized(request, response))
        return;
    const size_t cap = routeBodyCap(request.path, m_options.maxBodyBytes);
    std::optional<UploadSpool> spool;
    try {
        if (upload)
            spool.emplace(m_options.dataDir, cap);
    } catch (const StateError&) {
        return answerInternalError(response);
    }
    bool tooLarge = false;
    bool complete = false;
    std::string body;
    bool lengthOk = false;
    const qulonglong declared
        = QByteArray::fromStdString(request.get_header_value("Content-Length")).toULongLong(&lengthOk);
    if (spool) {
        complete = reader([&](const char* data, size_t length) { return spool->append(data, length); })
            && spool->finish();
        tooLarge = spool->tooLarge();
    } else if (lengthOk) {
        // The front refused a declared length above the cap: hold the body in one allocation.
        tooLarge = declared > cap;
        if (!tooLarge) {
            body.reserve(size_t(declared));
            complete = reader([&](const char* data, size_t length) {
                tooLarge = length > cap - body.size();
                if (!tooLarge)
                    body.append(data, length);
                return !tooLarge;
            });
        }
    } else {
        // Chunked and unframed bodies have no length to check up front: stop reading at the cap.
        BodyBuffer collected(cap);
        complete = reader([&](const char* data, size_t length) {
            tooLarge = !collected.append(data, length);
            return !tooLarge;
        });
        if (complete)
            body = collected.take();
    }
    if (tooLarge || response.status == 413) {
        response.status = 413;
        response.set_content("Payload Too Large", "text/plain; charset=utf-8");
        return;
    }
    // The body's own file could not take it: the server's fault, not the caller's.
    if (spool && spool->failed())
        return answerInternalError(response);
    if (!complete) {
        response.status = 400;
        response.set_content("Bad Request", "text/plain; charset=utf-8");
        return;
    }
    // The request is the listener's own, which reads no more of its body after the handler: the
    // body moves in rather than the whole request (every header) being copied around it.
    httplib::Request& withBody = const_cast<httplib::Request&>(request);
    withBody.body = std::move(body);
    dispatch(withBody, response, spool ? &*spool : nullptr);
}

void CloudService::dispatch(const httplib::Request& request, httplib::Response& response, const UploadSpool* upload)
{
    const auto target = splitVendorTarget(request.path);
    if (!target)
        return answerNotFound(response);
    try {
        const HostRequest hostRequest{request, target->first, target->second, upload};
        if (refuseHostileJsonBody(hostRequest, response))
            return;
        const FaultHooks::Plan faults = m_faults.take(hostRequest.host, request.method, hostRequest.path, request.body);
        if (faults.delay.count() > 0)
            m_faults.hold(faults.delay);
        if (faults.failStatus && faults.answer) {
            response.status = *faults.failStatus;
            response.set_content(faults.answer->first, faults.answer->second);
        } else if (faults.failStatus) {
            const int status = *faults.failStatus;
            vendor::answerJson(response, status,
                               vendor::apiError(status, "Injected failure.", vendor::statusForHttp(status)));
        } else if (FunctionsRouter::servesHost(hostRequest.host)) {
            m_router.handle(hostRequest, response);
        } else {
            const auto handler = m_hosts.find(hostRequest.host);
            if (!handler || !(*handler)(hostRequest, response)) {
                response = httplib::Response();
                answerNotFound(response);
            }
        }
        for (const auto& action : faults.after)
            action();
    } catch (const Json::exception&) {
        // A stand-in read a member of the caller's body as the wrong type: the caller's fault.
        answerInvalidJsonBody(target->first, "Invalid JSON payload received. A value has the wrong type.", response);
    } catch (...) {
        // Details stay on the server; the caller sees a plain failure.
        answerInternalError(response);
    }
}

void CloudService::logBeforeAnswer(const httplib::Request& request, const httplib::Response& response) const
{
    // Logged before the answer leaves, so whoever got the answer finds its line already there.
    // The listener turns an unset status into 200, or 206 for a range request.
    const int status = response.status != -1 ? response.status : request.ranges.empty() ? 200 : 206;
    logRequest(request, status);
    t_loggedBeforeAnswer = true;
}

void CloudService::logRequest(const httplib::Request& request, int status) const
{
    logRequest(request.method, request.path, status);
}

void CloudService::logRequest(const std::string& method, const std::string& path, int status) const
{
    if (m_options.requestLog)
        m_options.requestLog(QStringLiteral("%1 %2 %3").arg(printable(method), printable(path)).arg(status));
}

} // namespace pelorin::cloud
