/*
 * Carries a browser sign-in from the client configuration file to the stored tokens. signInWindows
 * and authorizeAccount share authorizeInBrowser, which reads the configuration, probes the
 * service, opens the page, waits on the loopback listener and trades the code for tokens. They
 * differ in how they learn the account: the first signs in to the cloud with the access token, the
 * second asks the token endpoint and compares the answer with the expected account. The tokens
 * travel in a GoogleTokens value and reach the shared stores through keepTokens, after that
 * account check.
 */
#include "app/account/browser_sign_in.h"

#include "app/account/cloud_authentication.h"
#include "app/account/cloud_service_error.h"
#include "app/account/current_user.h"
#include "app/account/google_token_refresher.h"
#include "app/account/loopback_redirect_listener.h"
#include "app/account/web_auth_token_store.h"
#include "app/core/clock.h"
#include "app/core/cloud_endpoints.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/http_client.h"
#include "app/core/json_value.h"
#include "app/core/paths.h"
#include "app/core/platform_channels.h"
#include "app/core/url_launcher.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QUrlQuery>
#include <openssl/rand.h>

namespace pelorin {

// Named (not anonymous): it lives in a coroutine frame.
namespace sign_in_detail {

// The secret may be empty: readOAuthClientConfig accepts a file without one, and exchangeBody then
// leaves the field out.
struct OAuthClientConfig {
    QString clientId;
    QString clientSecret;
};

// Keeps the client configuration beside the tokens because keepTokens hands the refresher both:
// the refresh token is remembered with the client id and secret it was obtained with.
struct GoogleTokens {
    OAuthClientConfig config;
    QString accessToken;
    QString refreshToken; // empty when none came
    QDateTime expiresAt; // null when the answer gave no lifetime
};

// Marks the control as waiting for the browser while it lives.
class BrowserWaitMark {
public:
    explicit BrowserWaitMark(QPointer<BrowserSignInControl> control) : m_control(std::move(control))
    {
        if (m_control)
            m_control->setWaiting(true);
    }
    ~BrowserWaitMark()
    {
        // Runs on every way out of the scope, exceptions included, so a failed browser launch or a
        // time-out cannot leave the control marked as waiting.
        if (m_control)
            m_control->setWaiting(false);
    }
    // A copy would clear the mark when it died, while the original was still waiting.
    BrowserWaitMark(const BrowserWaitMark&) = delete;
    BrowserWaitMark& operator=(const BrowserWaitMark&) = delete;

private:
    // A QPointer because the control belongs to the caller and may be destroyed while the
    // coroutine is suspended; it turns null then, which is why the constructor and the destructor
    // each test it.
    QPointer<BrowserSignInControl> m_control;
};

} // namespace sign_in_detail

namespace {

using sign_in_detail::BrowserWaitMark;
using sign_in_detail::GoogleTokens;
using sign_in_detail::OAuthClientConfig;

// Reads the client id and the optional secret from the "installed" object of the file. An
// unreadable file is a StateError, a file of the wrong shape a FormatError.
OAuthClientConfig readOAuthClientConfig(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw StateError(QStringLiteral("Windows OAuth configuration cannot be read."),
                         QStringLiteral("Οι ρυθμίσεις σύνδεσης OAuth δεν διαβάζονται."));
    const JsonValue document = JsonValue::parse(file.readAll());
    // A document that is no object becomes an empty JsonValue, so the single isObject test below
    // covers a wrong top level as well as a wrong "installed".
    const JsonValue installed = document.isObject() ? document.value(QStringLiteral("installed")) : JsonValue();
    if (!installed.isObject())
        throw FormatError(QStringLiteral("The Windows OAuth configuration has no \"installed\" object."));
    const JsonValue clientId = installed.value(QStringLiteral("client_id"));
    if (!clientId.isString())
        throw FormatError(QStringLiteral("The Windows OAuth configuration's \"client_id\" is not a text."));
    // find tells a missing secret, which is allowed, from a secret of another kind, which is
    // refused.
    const JsonValue* clientSecret = installed.find(QStringLiteral("client_secret"));
    if (clientSecret && !clientSecret->isString())
        throw FormatError(QStringLiteral("The Windows OAuth configuration's \"client_secret\" is not a text."));
    return {clientId.toString(), clientSecret ? clientSecret->toString() : QString()};
}

QByteArray base64Url(const QByteArray& bytes)
{
    // The URL alphabet uses - and _ in place of + and /, and PKCE wants the challenge without =
    // padding, so both options are needed.
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// Only the hash of the verifier goes through the browser. The verifier itself is first sent in the
// token exchange, where the service compares the two.
QUrl authorizationUrl(const OAuthClientConfig& config, const QString& redirectUri, const QString& state,
                      const QString& challenge)
{
    QUrl url = CloudEndpoints::url(CloudEndpoint::OAuthAuthorize);
    // StrictMode makes QUrl take the encoded query as it stands and refuse a malformed one instead
    // of repairing it. The select_account prompt makes Google show its account chooser even when
    // the browser already has a session.
    url.setQuery(QString::fromLatin1(formEncode({
                     {QStringLiteral("client_id"), config.clientId},
                     {QStringLiteral("redirect_uri"), redirectUri},
                     {QStringLiteral("response_type"), QStringLiteral("code")},
                     {QStringLiteral("scope"), BrowserSignIn::scopes()},
                     {QStringLiteral("state"), state},
                     {QStringLiteral("code_challenge"), challenge},
                     {QStringLiteral("code_challenge_method"), QStringLiteral("S256")},
                     {QStringLiteral("prompt"), QStringLiteral("select_account")},
                 })),
                 QUrl::StrictMode);
    return url;
}

// The token endpoint's form: the secret only when there is one.
QByteArray exchangeBody(const OAuthClientConfig& config, const QString& code, const QString& verifier,
                        const QString& redirectUri)
{
    // Starts with the client id alone, so a configuration without a secret sends no client_secret
    // field at all rather than an empty one.
    std::vector<std::pair<QString, QString>> fields{{QStringLiteral("client_id"), config.clientId}};
    if (!config.clientSecret.isEmpty())
        fields.emplace_back(QStringLiteral("client_secret"), config.clientSecret);
    fields.emplace_back(QStringLiteral("code"), code);
    // The plain verifier whose SHA-256 went out as code_challenge; a different value here would
    // make the service refuse the code.
    fields.emplace_back(QStringLiteral("code_verifier"), verifier);
    // OAuth requires the same redirect URI here as in the authorization request, port included, so
    // the caller passes one string to both.
    fields.emplace_back(QStringLiteral("redirect_uri"), redirectUri);
    fields.emplace_back(QStringLiteral("grant_type"), QStringLiteral("authorization_code"));
    return formEncode(fields);
}

// Any answer of the authorization page will do: only a request that gets none means the
// browser would be sent to a service it cannot reach either.
QCoro::Task<> ensureSignInReachable()
{
    HttpRequest probe;
    probe.url = CloudEndpoints::url(CloudEndpoint::OAuthAuthorize);
    probe.timeout = BrowserSignIn::kReachTimeout;
    try {
        // The answer is awaited but its status is not looked at: even an HTTP 400 for this request
        // without parameters proves that the service can be reached.
        QCoro::Task<HttpResponse> answer = HttpClient::instance().send(std::move(probe));
        co_await std::move(answer);
    } catch (const TransportError& error) {
        // A transport failure and a time-out end in the same SignInUnreachableError, so the caller
        // has one case to handle; the difference is kept only in the debug line.
        debugLine(QStringLiteral("The sign-in service is unreachable: ") + error.text());
        throw SignInUnreachableError();
    } catch (const TimeoutError& error) {
        debugLine(QStringLiteral("The sign-in service is unreachable: ") + error.text());
        throw SignInUnreachableError();
    }
}

// Takes the URL by value because the coroutine still needs it after a suspension. A launcher that
// answers false and one that raises PlatformError both end in the StateError at the bottom.
QCoro::Task<> openInBrowser(QUrl url)
{
    bool opened = false;
    // Which page was opened, for whoever watches the program's output; its state value is a
    // secret of this sign-in and stays out of the line.
    QUrl shown = url;
    // The state is removed from a copy; the browser gets the full URL, without which the listener
    // could not match the redirect.
    QUrlQuery shownQuery(shown);
    shownQuery.removeAllQueryItems(QStringLiteral("state"));
    shown.setQuery(shownQuery);
    debugLine(QStringLiteral("Opening the sign-in page: ") + QString::fromLatin1(shown.toEncoded()));
    try {
        QCoro::Task<bool> launching = UrlLauncher::openExternal(url);
        opened = co_await std::move(launching);
    } catch (const PlatformError& error) {
        // Swallowed on purpose: opened is still false, so the check below reports the failure.
        debugLine(QStringLiteral("The URL launcher failed: ") + error.code());
    }
    if (!opened)
        throw StateError(QStringLiteral("Could not open the browser."),
                         QStringLiteral("Δεν ήταν δυνατό να ανοίξει ο περιηγητής."));
}

// The browser part of every sign-in: the code from the redirect, exchanged for the tokens. None
// when the control called it off.
QCoro::Task<std::optional<GoogleTokens>> authorizeInBrowser(std::chrono::milliseconds browserTimeout,
                                                            QPointer<BrowserSignInControl> control)
{
    // Tested before the path is built, because an empty folder would make configurationPath start
    // at the root of the drive.
    if (AppPaths::localAppData().isEmpty())
        throw StateError(QStringLiteral("LOCALAPPDATA is unavailable."),
                         QStringLiteral("Ο φάκελος LOCALAPPDATA δεν είναι διαθέσιμος."));
    const QString path = BrowserSignIn::configurationPath();
    if (!QFileInfo::exists(path))
        throw StateError(QStringLiteral("Windows OAuth configuration is missing."),
                         QStringLiteral("Λείπουν οι ρυθμίσεις σύνδεσης OAuth."));
    GoogleTokens result;
    result.config = readOAuthClientConfig(path);
    // Two independent random values with different jobs: the verifier ties the code to this
    // exchange, the state ties the redirect to this request. Both are made anew for each sign-in.
    const QString verifier = BrowserSignIn::randomToken();
    const QString state = BrowserSignIn::randomToken();
    const QString challenge = BrowserSignIn::codeChallenge(verifier);

    // Done before the listener opens and the control is marked, so an offline user gets an error
    // at once and no dead browser page.
    QCoro::Task<> reach = ensureSignInReachable();
    co_await std::move(reach);

    // Closed on every path below when the frame goes.
    auto listener = std::make_unique<LoopbackRedirectListener>(state);
    // listen() gives the port, which has to be known before the authorization URL can be built.
    // The listener must also be up before the browser opens, or an early redirect would find
    // nobody there.
    const QString redirectUri = QStringLiteral("http://127.0.0.1:%1/").arg(listener->listen());
    std::optional<QString> code;
    {
        // The block limits the mark to the browser's part: when the token exchange starts the
        // control is no longer waiting, and cancel() has no effect from then on.
        const BrowserWaitMark waiting(control);
        // The listener is the receiver, so Qt drops the connection when it is destroyed and a
        // later signal cannot reach a dead object.
        if (control)
            QObject::connect(control, &BrowserSignInControl::cancelRequested, listener.get(),
                             &LoopbackRedirectListener::cancel);
        QCoro::Task<> opening = openInBrowser(authorizationUrl(result.config, redirectUri, state, challenge));
        co_await std::move(opening);
        QCoro::Task<std::optional<QString>> answer = listener->waitForCode(browserTimeout);
        code = co_await std::move(answer);
    }
    // No code means the listener was cancelled. That is an ordinary outcome, passed up as an empty
    // optional; a denial or a time-out arrives as an exception instead.
    if (!code)
        co_return std::nullopt;

    HttpRequest exchange;
    exchange.method = "POST";
    exchange.url = CloudEndpoints::url(CloudEndpoint::OAuthToken);
    exchange.headers.insert(QStringLiteral("Content-Type"), QStringLiteral("application/x-www-form-urlencoded"));
    exchange.body = exchangeBody(result.config, *code, verifier, redirectUri);
    exchange.timeout = BrowserSignIn::kExchangeTimeout;
    const HttpResponse response = co_await HttpClient::instance().send(std::move(exchange));
    // Only the status goes into the error shown to the user; the service's reason goes to the
    // debug output.
    if (response.status != 200) {
        debugLine(QStringLiteral("Google token exchange refused: HTTP %1 %2")
                      .arg(response.status)
                      .arg(CloudServiceError::fromResponse(QStringLiteral("Google token"), response).reason()));
        throw StateError(
            QStringLiteral("Google token exchange failed (%1).").arg(response.status),
            QStringLiteral("Η ανταλλαγή του κωδικού σύνδεσης με τη Google απέτυχε (%1).").arg(response.status));
    }
    const JsonValue tokens = JsonValue::parse(response.body);
    // A body that is no object, a missing token, a token of another kind and an empty token all
    // end in the same error below. Past that check tokens is known to be an object, so the later
    // lookups need no guard.
    const JsonValue accessToken = tokens.isObject() ? tokens.value(QStringLiteral("access_token")) : JsonValue();
    if (!accessToken.isString() || accessToken.toString().isEmpty())
        throw StateError(QStringLiteral("Missing Google access token."),
                         QStringLiteral("Λείπει το διακριτικό πρόσβασης της Google."));
    // Read once the answer is in, as the lifetime is counted from now: an expires_in of 3600 at
    // 12:00:00 gives an expiresAt of 13:00:00.
    const QDateTime obtainedAt = Clock::instance().nowUtc();
    result.accessToken = accessToken.toString();
    const JsonValue refreshToken = tokens.value(QStringLiteral("refresh_token"));
    result.refreshToken = refreshToken.isString() ? refreshToken.toString() : QString();
    const JsonValue expiresIn = tokens.value(QStringLiteral("expires_in"));
    // A missing or non-integer lifetime leaves expiresAt null, which keepTokens passes on as it
    // is.
    if (expiresIn.isInteger())
        result.expiresAt = obtainedAt.addSecs(expiresIn.toInt());
    std::optional<GoogleTokens> obtained = std::move(result);
    co_return obtained;
}

// The account an access token was granted for, asked of the token endpoint; empty when the grant
// carries no e-mail.
QCoro::Task<QString> tokenEmail(QString accessToken)
{
    // Sends the access token in a form body with POST, which keeps it out of the URL.
    HttpRequest request;
    request.method = "POST";
    request.url = CloudEndpoints::url(CloudEndpoint::OAuthTokenInfo);
    request.headers.insert(QStringLiteral("Content-Type"), QStringLiteral("application/x-www-form-urlencoded"));
    QUrlQuery form;
    form.addQueryItem(QStringLiteral("access_token"), accessToken);
    request.body = form.toString(QUrl::FullyEncoded).toUtf8();
    request.timeout = BrowserSignIn::kExchangeTimeout;
    const HttpResponse response = co_await HttpClient::instance().send(std::move(request));
    // Any other status is raised as a CloudServiceError, so a refused token is not mistaken for a
    // grant without an e-mail, which gives an empty text.
    if (response.status != 200)
        throw CloudServiceError::fromResponse(QStringLiteral("Google token"), response);
    const JsonValue info = JsonValue::parse(response.body);
    const JsonValue email = info.isObject() ? info.value(QStringLiteral("email")) : JsonValue();
    co_return email.isString() ? email.toString() : QString();
}

// The tokens of the account now signed in, for the drive and calendar clients.
void keepTokens(const GoogleTokens& tokens, const QString& email)
{
    // Callers must have settled whose tokens these are before calling this, since the e-mail and
    // the access token are stored as a pair.
    WebAuthTokenStore& store = WebAuthTokenStore::instance();
    store.setEmail(email);
    store.setAccessToken(tokens.accessToken);
    // The refresh token may be empty here; it is handed over regardless, together with the client
    // id and secret.
    GoogleTokenRefresher::Grant grant;
    grant.refreshToken = tokens.refreshToken;
    grant.clientId = tokens.config.clientId;
    grant.clientSecret = tokens.config.clientSecret;
    GoogleTokenRefresher::instance().remember(grant, tokens.expiresAt);
}

} // namespace

SignInUnreachableError::SignInUnreachableError()
    : TransportError(QStringLiteral("The sign-in service cannot be reached. Check your connection."))
{
}

void BrowserSignInControl::cancel()
{
    // The signal goes out only while a BrowserWaitMark is alive, so a late click after the
    // redirect came in changes nothing.
    if (m_waiting)
        emit cancelRequested();
}

void BrowserSignInControl::setWaiting(bool waiting)
{
    // Repeated values are dropped, so waitingForBrowserChanged is emitted only on a real change.
    if (m_waiting == waiting)
        return;
    // Stored before the signal, so a slot that asks isWaitingForBrowser() sees the new value.
    m_waiting = waiting;
    emit waitingForBrowserChanged(waiting);
}

QString BrowserSignIn::configurationPath()
{
    return AppPaths::localAppData() + QStringLiteral("/Pelorin/OAuth/google_oauth_windows.json");
}

QString BrowserSignIn::scopes()
{
    // OAuth separates scopes by spaces. The e-mail scope must stay: both sign-in paths fail with
    // "Google account email missing." when no address comes back.
    return QStringLiteral("openid email profile https://www.googleapis.com/auth/drive.file "
                          "https://www.googleapis.com/auth/calendar.events.owned");
}

QString BrowserSignIn::randomToken()
{
    // RAND_bytes fills the array in place, so it must already have its full size. Any result but 1
    // is a failure, and the bytes must not be used then.
    QByteArray bytes(32, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), int(bytes.size())) != 1)
        throw StateError(QStringLiteral("The system's secure random source failed."),
                         QStringLiteral("Η ασφαλής πηγή τυχαίων αριθμών του συστήματος απέτυχε."));
    return QString::fromLatin1(base64Url(bytes));
}

QString BrowserSignIn::codeChallenge(const QString& verifier)
{
    // Hashes the text of the verifier, not the 32 bytes behind it, because the service computes
    // the hash from the text it receives in code_verifier.
    return QString::fromLatin1(base64Url(QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256)));
}

QCoro::Task<std::optional<UserCredential>> BrowserSignIn::signInWindows(std::chrono::milliseconds browserTimeout,
                                                                        QPointer<BrowserSignInControl> control)
{
    // The control moves into the browser part; nothing after the redirect uses it.
    QCoro::Task<std::optional<GoogleTokens>> authorizing = authorizeInBrowser(browserTimeout, std::move(control));
    const std::optional<GoogleTokens> tokens = co_await std::move(authorizing);
    if (!tokens)
        co_return std::nullopt;
    // The cloud sign-in comes before keepTokens, so when it fails the stores still hold what they
    // held before.
    const UserCredential credential = co_await CloudAuthentication::instance().signInWithGoogleAccessToken(
        tokens->accessToken);
    if (!credential.user || credential.user->email.isEmpty())
        throw StateError(QStringLiteral("Google account email missing."),
                         QStringLiteral("Λείπει το email του λογαριασμού Google."));
    keepTokens(*tokens, credential.user->email);
    std::optional<UserCredential> signedIn = credential;
    co_return signedIn;
}

QCoro::Task<bool> BrowserSignIn::authorizeAccount(QString email, std::chrono::milliseconds browserTimeout)
{
    // No control is passed, so this flow cannot be called off and marks nothing as waiting.
    QCoro::Task<std::optional<GoogleTokens>> authorizing = authorizeInBrowser(browserTimeout, {});
    const std::optional<GoogleTokens> tokens = co_await std::move(authorizing);
    if (!tokens)
        co_return false;
    // Asks the token endpoint instead of signing in to the cloud, which would replace the
    // program's current user.
    QCoro::Task<QString> asking = tokenEmail(tokens->accessToken);
    const QString granted = co_await std::move(asking);
    if (granted.isEmpty())
        throw StateError(QStringLiteral("Google account email missing."),
                         QStringLiteral("Λείπει το email του λογαριασμού Google."));
    // Also refused when another account signed in while the browser was out.
    const QString wanted = WebAuthTokenStore::normalizeEmail(email);
    // Both the browser's account and the current user must equal the wanted one after normalizing.
    // If A was asked for and B was picked in the browser, or A signed out meanwhile, the result is
    // false and the new tokens are dropped.
    if (WebAuthTokenStore::normalizeEmail(granted) != wanted
        || WebAuthTokenStore::normalizeEmail(CurrentUser::instance().email()) != wanted)
        co_return false;
    keepTokens(*tokens, granted);
    co_return true;
}

} // namespace pelorin
