/*
 * Signs a user in to the cloud with a Google access token and keeps the session's ID token fresh
 * for the other cloud clients. The user, the session and a serial number are the shared state: the
 * serial grows with each sign-in and each dropped session, and coroutines compare it after a wait
 * to notice that the account changed under them. Calls to the identity service go through
 * identityCall, while renewals go to the secure-token service through idToken, renewInTurn and
 * renew. CurrentUser is kept in step both ways: changes here are written to it, and a change made
 * there drops the session here.
 */
#include "app/account/cloud_authentication.h"

#include "app/account/cloud_service_error.h"
#include "app/core/clock.h"
#include "app/account/cloud_app.h"
#include "app/core/cloud_endpoints.h"
#include "app/account/current_user.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/http_client.h"
#include "app/core/json_value.h"

namespace pelorin {

namespace {

// Used both in the request and in the credential given back, so the two name the same provider.
const QString kGoogleProvider = QStringLiteral("google.com");

QString authText(const JsonValue& object, const QString& key)
{
    // A missing key, a value that is no text and a parent that is no object all give an empty
    // text; callers treat empty as missing.
    const JsonValue* value = object.isObject() ? object.find(key) : nullptr;
    return value && value->isString() ? value->toString() : QString();
}

// The services send seconds as a JSON text ("3600"); accept a number too.
qint64 authSeconds(const JsonValue& object, const QString& key)
{
    const JsonValue value = object.value(key);
    if (value.isInteger())
        return value.toInt();
    bool ok = false;
    // "3600" gives 3600. "abc" leaves ok false, "0" fails the range test, and a missing value
    // never sets ok, so each of these raises the error.
    const qint64 seconds = value.isString() ? value.toString().toLongLong(&ok) : 0;
    if (!ok || seconds <= 0)
        throw FormatError(QStringLiteral("The authentication service answered no token lifetime."),
                          QStringLiteral("Η υπηρεσία ταυτοποίησης δεν έδωσε διάρκεια διακριτικού."));
    return seconds;
}

CloudUser userFromRecord(const JsonValue& record)
{
    CloudUser user;
    user.uid = authText(record, QStringLiteral("localId"));
    // The uid is required because the session is matched against CurrentUser by it; the other
    // fields may be empty.
    if (user.uid.isEmpty())
        throw FormatError(QStringLiteral("The authentication service answered a user without id."),
                          QStringLiteral("Η υπηρεσία ταυτοποίησης έδωσε χρήστη χωρίς αναγνωριστικό."));
    user.email = authText(record, QStringLiteral("email"));
    user.displayName = authText(record, QStringLiteral("displayName"));
    user.photoUrl = authText(record, QStringLiteral("photoUrl"));
    const JsonValue verified = record.value(QStringLiteral("emailVerified"));
    // Counts as verified only when the service sends a real true; a missing field or the text
    // "true" gives false.
    user.emailVerified = verified.isBool() && verified.toBool();
    const JsonValue providers = record.value(QStringLiteral("providerUserInfo"));
    // Without a provider list the user simply has no providers; that is no error.
    if (providers.isArray())
        for (const JsonValue& info : providers.items()) {
            CloudUserProvider provider;
            provider.providerId = authText(info, QStringLiteral("providerId"));
            provider.uid = authText(info, QStringLiteral("rawId"));
            provider.email = authText(info, QStringLiteral("email"));
            provider.displayName = authText(info, QStringLiteral("displayName"));
            provider.photoUrl = authText(info, QStringLiteral("photoUrl"));
            user.providers.push_back(provider);
        }
    return user;
}

// The service's message, e.g. "USER_DISABLED" or "INVALID_IDP_RESPONSE : details".
QString authMessage(const HttpResponse& response)
{
    // Tries the service's error form first and falls back to a text with the HTTP status. That
    // fallback matches none of the codes in endsSession, so a gateway's error page does not sign
    // the user out.
    try {
        const JsonValue body = JsonValue::parse(response.body);
        const JsonValue error = body.isObject() ? body.value(QStringLiteral("error")) : JsonValue();
        const QString message = authText(error, QStringLiteral("message"));
        if (!message.isEmpty())
            return message;
    } catch (const FormatError&) {
        // Not the service's error form; the status says what there is to say.
    }
    return QStringLiteral("Cloud authentication failed (HTTP %1).").arg(response.status);
}

// Answers after which the session is worthless: the vendor's client signs the user out.
bool endsSession(const QString& message)
{
    // A code matches alone or followed by a space, since details may follow it: "USER_DISABLED :
    // details" matches, a longer code such as "USER_DISABLED_X" does not.
    for (const char* code :
         {"TOKEN_EXPIRED", "USER_DISABLED", "USER_NOT_FOUND", "INVALID_REFRESH_TOKEN", "INVALID_ID_TOKEN"})
        if (message == QLatin1String(code) || message.startsWith(QLatin1String(code) + QLatin1String(" ")))
            return true;
    return false;
}

// The service's codes are for developers; a Greek screen says what they mean for the user.
QString authMessageInGreek(const QString& message)
{
    // Matches codes the same way as endsSession. The expired and invalid token codes share one
    // text, because the user's remedy is the same: sign in again.
    const auto is = [&message](const char* code) {
        return message == QLatin1String(code) || message.startsWith(QLatin1String(code) + QLatin1String(" "));
    };
    if (is("USER_DISABLED"))
        return QStringLiteral("Ο λογαριασμός έχει απενεργοποιηθεί.");
    if (is("USER_NOT_FOUND"))
        return QStringLiteral("Ο λογαριασμός δεν βρέθηκε.");
    if (is("TOKEN_EXPIRED") || is("INVALID_REFRESH_TOKEN") || is("INVALID_ID_TOKEN"))
        return QStringLiteral("Η σύνδεση έληξε. Συνδέσου ξανά.");
    return QStringLiteral("Η ταυτοποίηση απέτυχε. Συνδέσου ξανά.");
}

QUrl authUrl(CloudEndpoint endpoint, const QString& method)
{
    QUrl url = CloudEndpoints::url(endpoint, method);
    // The API key goes into the query. options() throws before CloudApp is initialised, so no
    // request can be built until then.
    url.setQuery(QString::fromLatin1(formEncode({{QStringLiteral("key"), CloudApp::instance().options().apiKey}})),
                 QUrl::StrictMode);
    return url;
}

HttpRequest identityRequest(const QString& method, const JsonValue& body)
{
    HttpRequest request;
    request.method = "POST";
    request.url = authUrl(CloudEndpoint::Identity, method);
    request.headers.insert(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
    request.body = body.serialize();
    return request;
}

// A credential of the Google provider that carries only the OAuth access token.
JsonValue googleSignInBody(const QString& accessToken)
{
    JsonValue body = JsonValue::object();
    // The provider's credential is itself a form-encoded text, placed as one string inside the
    // JSON body.
    body.insert(QStringLiteral("postBody"),
                QString::fromLatin1(formEncode(
                    {{QStringLiteral("access_token"), accessToken}, {QStringLiteral("providerId"), kGoogleProvider}})));
    body.insert(QStringLiteral("requestUri"), QStringLiteral("http://localhost"));
    body.insert(QStringLiteral("returnIdpCredential"), true);
    // Asks for the ID token and the refresh token, without which signInWithGoogleAccessToken
    // reports that no session came.
    body.insert(QStringLiteral("returnSecureToken"), true);
    return body;
}

HttpRequest renewalRequest(const QString& refreshToken)
{
    HttpRequest request;
    request.method = "POST";
    // This endpoint takes a form rather than JSON and names its answer's fields id_token,
    // refresh_token and expires_in, unlike the camel-case names of the sign-in answer.
    request.url = authUrl(CloudEndpoint::SecureToken, QStringLiteral("token"));
    request.headers.insert(QStringLiteral("Content-Type"), QStringLiteral("application/x-www-form-urlencoded"));
    request.body = formEncode({{QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
                               {QStringLiteral("refresh_token"), refreshToken}});
    return request;
}

} // namespace

CloudAuthentication& CloudAuthentication::instance()
{
    static CloudAuthentication authentication;
    return authentication;
}

CloudAuthentication::CloudAuthentication()
{
    // Makes this object the program's source of ID tokens; it happens with the first instance()
    // call.
    IdTokenSource::install(this);
    connect(&CurrentUser::instance(), &CurrentUser::changed, this, &CloudAuthentication::onCurrentUserChanged);
}

void CloudAuthentication::onCurrentUserChanged()
{
    // Reacts only when CurrentUser names somebody other than this session's user. CurrentUser
    // already holds the new state, hence the false: setting it to signed out here would overwrite
    // it.
    if (m_user && CurrentUser::instance().uid() != m_user->uid)
        dropSession(false);
}

void CloudAuthentication::dropSession(bool syncCurrentUser)
{
    // Remembered before the reset, so the signals go out only if somebody really was signed in.
    const bool wasSignedIn = m_user.has_value();
    m_user.reset();
    m_session.reset();
    // Raised even when nobody is signed in, so a sign-in still under way finds a different serial
    // and gives up.
    ++m_serial;
    // Comes after the reset: when CurrentUser reports the change, onCurrentUserChanged finds no
    // user and does not drop the session a second time.
    if (syncCurrentUser)
        CurrentUser::instance().setSignedOut();
    if (wasSignedIn) {
        emit authStateChanged();
        emit userChanged();
    }
}

void CloudAuthentication::signOut()
{
    dropSession(true);
}

QCoro::Task<JsonValue> CloudAuthentication::identityCall(QString method, JsonValue body)
{
    const HttpResponse response = co_await HttpClient::instance().send(identityRequest(method, body));
    if (response.status != 200) {
        // The raw code becomes the error's message, which reload() later tests with endsSession;
        // the Greek text is only for display.
        const QString message = authMessage(response);
        debugLine(QStringLiteral("Cloud authentication refused %1: HTTP %2").arg(method).arg(response.status));
        throw AuthError(message, authMessageInGreek(message));
    }
    const JsonValue answer = JsonValue::parse(response.body);
    if (!answer.isObject())
        throw FormatError(QStringLiteral("The authentication service answered no object."),
                          QStringLiteral("Η απάντηση της υπηρεσίας ταυτοποίησης δεν έχει έγκυρη μορφή."));
    co_return answer;
}

QCoro::Task<CloudUser> CloudAuthentication::lookup(QString idToken)
{
    JsonValue body = JsonValue::object();
    body.insert(QStringLiteral("idToken"), idToken);
    const JsonValue answer = co_await identityCall(QStringLiteral("accounts:lookup"), body);
    const JsonValue users = answer.value(QStringLiteral("users"));
    // An empty list is reported with the service's own code for an unknown user, so reload()
    // treats it like that answer and signs out.
    if (!users.isArray() || users.size() == 0)
        throw AuthError(QStringLiteral("USER_NOT_FOUND"), authMessageInGreek(QStringLiteral("USER_NOT_FOUND")));
    co_return userFromRecord(users.at(0));
}

QCoro::Task<UserCredential> CloudAuthentication::signInWithGoogleAccessToken(QString accessToken)
{
    // Taken before the first wait. If it is 4 and a sign-out makes it 5 while the requests run,
    // the check below throws and nothing of this sign-in is stored.
    const quint64 serial = m_serial;
    const JsonValue answer = co_await identityCall(QStringLiteral("accounts:signInWithIdp"),
                                                   googleSignInBody(accessToken));
    Session session;
    session.idToken = authText(answer, QStringLiteral("idToken"));
    session.refreshToken = authText(answer, QStringLiteral("refreshToken"));
    // Both are needed: the ID token for calls now, the refresh token to renew it later.
    if (session.idToken.isEmpty() || session.refreshToken.isEmpty())
        throw FormatError(QStringLiteral("The authentication service answered no session."),
                          QStringLiteral("Η υπηρεσία ταυτοποίησης δεν έδωσε συνεδρία."));
    // Counted from the sign-in answer, before the lookup adds its own delay: 3600 seconds from
    // 12:00:00 gives 13:00:00.
    session.expiresAt = Clock::instance().nowUtc().addSecs(authSeconds(answer, QStringLiteral("expiresIn")));
    const CloudUser user = co_await lookup(session.idToken);
    // Another sign-in or a sign-out finished first: that one stands.
    if (serial != m_serial)
        throw StateError(QStringLiteral("Account changed during request."),
                         QStringLiteral("Ο λογαριασμός άλλαξε κατά τη διάρκεια του αιτήματος."));

    // Worked out before m_user is overwritten. Signing in again to the same account emits
    // userChanged alone.
    const bool accountChanged = !m_user || m_user->uid != user.uid;
    // The session keeps the serial it began with; renew() compares it to tell this session from a
    // later one.
    session.serial = ++m_serial;
    m_session = session;
    // Must be set before CurrentUser is: its change signal runs onCurrentUserChanged, which would
    // drop the new session if m_user still named the previous account.
    m_user = user;
    CurrentUser::instance().setSignedIn(user.uid, user.email);
    if (accountChanged)
        emit authStateChanged();
    emit userChanged();

    UserCredential credential;
    credential.user = user;
    credential.providerId = kGoogleProvider;
    const JsonValue isNewUser = answer.value(QStringLiteral("isNewUser"));
    credential.isNewUser = isNewUser.isBool() && isNewUser.toBool();
    co_return credential;
}

QCoro::Task<> CloudAuthentication::reload()
{
    // May renew the token first, and that can itself end the session; an empty result means nobody
    // is signed in.
    const std::optional<QString> token = co_await idToken(false);
    if (!token)
        throw StateError(QStringLiteral("Sign in first."), QStringLiteral("Συνδέσου πρώτα."));
    // Taken after the token, so it belongs to the session whose token is sent.
    const quint64 serial = m_serial;
    CloudUser user;
    try {
        user = co_await lookup(*token);
    } catch (const AuthError& error) {
        // Signs out only if the refused token's session is still the current one; a late refusal
        // must not end a newer sign-in. The error is passed on either way.
        if (serial == m_serial && endsSession(error.message()))
            signOut();
        throw;
    }
    if (serial != m_serial || !m_user)
        throw StateError(QStringLiteral("Account changed during request."),
                         QStringLiteral("Ο λογαριασμός άλλαξε κατά τη διάρκεια του αιτήματος."));
    // An unchanged profile causes no write to CurrentUser and no signal.
    if (user == *m_user)
        co_return;
    m_user = user;
    CurrentUser::instance().setSignedIn(user.uid, user.email);
    emit userChanged();
}

bool CloudAuthentication::isDue() const
{
    // Due once the time left is no more than the margin. With a margin of 300 seconds, a token
    // expiring at 13:00:00 would be due from 12:55:00. Without a session it is false.
    return m_session
        && Clock::instance().nowUtc().addSecs(std::chrono::seconds(kRenewMargin).count()) >= m_session->expiresAt;
}

QCoro::Task<std::optional<QString>> CloudAuthentication::idToken(bool forceRefresh)
{
    if (!m_session)
        co_return std::nullopt;
    // Passes along the token seen now, so that renew() can tell whether another caller has
    // replaced it in the meantime.
    if (forceRefresh || isDue())
        co_await renewInTurn(forceRefresh, m_session->idToken);
    // Tested again because the session may have been dropped during the wait.
    if (!m_session)
        co_return std::nullopt;
    // A copy: QCoro's promise moves from whatever lvalue it is given.
    std::optional<QString> token = m_session->idToken;
    co_return token;
}

QCoro::Task<> CloudAuthentication::renewInTurn(bool force, QString seenToken)
{
    // The lambda captures its values by copy: this function is no coroutine, so its parameters are
    // gone once it returns the task.
    return m_renewals.run<void>([this, force, seenToken]() { return renew(force, seenToken); });
}

// If two callers both saw token A and the first has renewed it to B, the second finds B instead of
// A and returns without a request, even when it asked for a forced renewal.
QCoro::Task<> CloudAuthentication::renew(bool force, QString seenToken)
{
    // Renewed by an earlier caller meanwhile, or signed out: nothing to do.
    if (!m_session || m_session->idToken != seenToken || (!force && !isDue()))
        co_return;
    const quint64 serial = m_session->serial;
    const HttpResponse response = co_await HttpClient::instance().send(renewalRequest(m_session->refreshToken));
    // Checked before the answer is read, so a refusal meant for the old session cannot sign out
    // the new one, nor its tokens land there.
    if (!m_session || m_session->serial != serial)
        throw StateError(QStringLiteral("Account changed during request."),
                         QStringLiteral("Ο λογαριασμός άλλαξε κατά τη διάρκεια του αιτήματος."));
    if (response.status != 200) {
        const QString message = authMessage(response);
        debugLine(QStringLiteral("ID token renewal refused: HTTP %1").arg(response.status));
        // Only codes that make the session worthless sign the user out; after other refusals the
        // session stays and a later call can try again.
        if (endsSession(message))
            signOut();
        throw AuthError(message, authMessageInGreek(message));
    }
    const JsonValue answer = JsonValue::parse(response.body);
    const QString idToken = authText(answer, QStringLiteral("id_token"));
    if (idToken.isEmpty())
        throw FormatError(QStringLiteral("The secure-token service answered no ID token."),
                          QStringLiteral("Η υπηρεσία ταυτοποίησης δεν έδωσε διακριτικό ταυτότητας."));
    m_session->idToken = idToken;
    // The service may leave out the refresh token, in which case the one in use is kept.
    const QString refreshToken = authText(answer, QStringLiteral("refresh_token"));
    if (!refreshToken.isEmpty())
        m_session->refreshToken = refreshToken;
    m_session->expiresAt = Clock::instance().nowUtc().addSecs(authSeconds(answer, QStringLiteral("expires_in")));
}

QCoro::Task<IdTokenResult> CloudAuthentication::idTokenResult(bool forceRefresh)
{
    const std::optional<QString> token = co_await idToken(forceRefresh);
    if (!token)
        throw StateError(QStringLiteral("Sign in first."), QStringLiteral("Συνδέσου πρώτα."));
    // The claims come from the token just fetched, so a forced refresh also brings in claims
    // changed on the server.
    co_return decodeIdToken(*token);
}

IdTokenResult CloudAuthentication::decodeIdToken(const QString& token)
{
    const QStringList parts = token.split(QLatin1Char('.'));
    // An ID token is header, payload and signature joined by dots; the claims are in the middle
    // part.
    if (parts.size() != 3)
        throw FormatError(QStringLiteral("The ID token is malformed."),
                          QStringLiteral("Το διακριτικό ταυτότητας δεν είναι έγκυρο."));
    QByteArray payload = parts[1].toLatin1();
    // Tokens drop the = padding, so it is put back up to a multiple of four: a payload of 43
    // characters gets one, one of 44 gets none, as the outer % 4 turns 4 into 0.
    payload.append(QByteArray((4 - payload.size() % 4) % 4, '='));
    // Without the abort option Qt would skip characters outside the alphabet and decode a damaged
    // payload to something else.
    const auto decoded = QByteArray::fromBase64Encoding(
        payload, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw FormatError(QStringLiteral("The ID token is malformed."),
                          QStringLiteral("Το διακριτικό ταυτότητας δεν είναι έγκυρο."));
    IdTokenResult result;
    result.token = token;
    result.claims = JsonValue::parse(*decoded);
    if (!result.claims.isObject())
        throw FormatError(QStringLiteral("The ID token is malformed."),
                          QStringLiteral("Το διακριτικό ταυτότητας δεν είναι έγκυρο."));
    const JsonValue issued = result.claims.value(QStringLiteral("iat"));
    const JsonValue expires = result.claims.value(QStringLiteral("exp"));
    // Seconds since the epoch, read as UTC. A missing or non-integer claim leaves the time null
    // and is no error.
    if (issued.isInteger())
        result.issuedAt = QDateTime::fromSecsSinceEpoch(issued.toInt(), Qt::UTC);
    if (expires.isInteger())
        result.expiresAt = QDateTime::fromSecsSinceEpoch(expires.toInt(), Qt::UTC);
    // The provider sits in a nested object; authText gives an empty text when that object or the
    // field is missing.
    result.signInProvider = authText(result.claims.value(QStringLiteral("firebase")),
                                     QStringLiteral("sign_in_provider"));
    return result;
}

} // namespace pelorin
