/*
 * Holds a Google refresh token in memory and trades it for new access tokens at the OAuth token
 * endpoint. remember() and forget() replace or drop the grant and raise a generation number.
 * refresh() queues refreshNow(), which checks the store, sends the request and writes the new
 * token to WebAuthTokenStore. The generation is compared after the wait, so an answer for an
 * earlier grant is not stored.
 */
#include "app/account/google_token_refresher.h"

#include "app/account/cloud_service_error.h"
#include "app/account/web_auth_token_store.h"
#include "app/core/clock.h"
#include "app/core/cloud_endpoints.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/http_client.h"
#include "app/core/json_value.h"

namespace pelorin {

namespace {

HttpRequest refreshRequest(const GoogleTokenRefresher::Grant& grant)
{
    std::vector<std::pair<QString, QString>> fields{{QStringLiteral("client_id"), grant.clientId}};
    if (!grant.clientSecret.isEmpty())
        fields.emplace_back(QStringLiteral("client_secret"), grant.clientSecret);
    fields.emplace_back(QStringLiteral("refresh_token"), grant.refreshToken);
    fields.emplace_back(QStringLiteral("grant_type"), QStringLiteral("refresh_token"));
    HttpRequest request;
    request.method = "POST";
    request.url = CloudEndpoints::url(CloudEndpoint::OAuthToken);
    request.headers.insert(QStringLiteral("Content-Type"), QStringLiteral("application/x-www-form-urlencoded"));
    request.body = formEncode(fields);
    return request;
}

} // namespace

GoogleTokenRefresher& GoogleTokenRefresher::instance()
{
    static GoogleTokenRefresher refresher;
    return refresher;
}

GoogleTokenRefresher::GoogleTokenRefresher()
{
    connect(&WebAuthTokenStore::instance(), &WebAuthTokenStore::cleared, this, &GoogleTokenRefresher::forget);
}

void GoogleTokenRefresher::remember(Grant grant, const QDateTime& accessTokenExpiryUtc)
{
    // A refresh still waiting for its answer sees the changed generation and fails, instead of
    // storing a token for the previous grant.
    ++m_generation;
    m_grant = std::move(grant);
    // Read from the store, so the new account's e-mail must be there already. With none stored the
    // e-mail stays empty and canRefresh() answers false.
    m_grantEmail = WebAuthTokenStore::instance().email().value_or(QString());
    m_expiry = accessTokenExpiryUtc;
}

void GoogleTokenRefresher::forget()
{
    ++m_generation;
    m_grant.reset();
    m_grantEmail.clear();
    m_expiry = QDateTime();
}

bool GoogleTokenRefresher::canRefresh() const
{
    const WebAuthTokenStore& store = WebAuthTokenStore::instance();
    // The grant counts only for the account it was remembered for: once the store names another
    // e-mail, or none, it can't be used.
    return m_grant && !m_grant->refreshToken.isEmpty() && store.hasToken() && !m_grantEmail.isEmpty()
        && store.email() == m_grantEmail;
}

bool GoogleTokenRefresher::isDue() const
{
    // With a 60-second margin, a token expiring at 12:00:00 is due from 11:59:00 on. An unknown
    // expiry is never due.
    return m_expiry.isValid() && Clock::instance().nowUtc().addSecs(kExpiryMargin.count()) >= m_expiry;
}

QCoro::Task<> GoogleTokenRefresher::refresh(QString staleToken)
{
    // The comparison with staleToken happens inside the queued job. When two callers report the
    // same stale token, the second job finds the first one's new token in the store and ends
    // without a request.
    return m_queue.run<void>([this, staleToken]() { return refreshNow(staleToken); });
}

QCoro::Task<> GoogleTokenRefresher::refreshNow(QString staleToken)
{
    WebAuthTokenStore& store = WebAuthTokenStore::instance();
    if (store.accessToken() != staleToken)
        co_return;
    if (!canRefresh())
        throw AuthError(QStringLiteral("Google access has expired. Sign in with Google again."),
                        QStringLiteral("Η πρόσβαση στη Google έληξε. Συνδέσου ξανά με τη Google."));

    // Taken before the wait, during which remember() or forget() may run. The request is also
    // built from the grant before suspending; afterwards m_grant may be dereferenced only because
    // an equal generation shows it was not reset.
    const quint64 generation = m_generation;
    const HttpResponse response = co_await HttpClient::instance().send(refreshRequest(*m_grant));

    // Signed out or signed in anew while waiting: this answer belongs to nobody now.
    if (generation != m_generation)
        throw StateError(QStringLiteral("Account changed during request."),
                         QStringLiteral("Ο λογαριασμός άλλαξε κατά τη διάρκεια του αιτήματος."));
    if (response.status != 200) {
        const CloudServiceError error = CloudServiceError::fromResponse(QStringLiteral("Google token"), response);
        debugLine(QStringLiteral("Google token refresh refused: HTTP %1 %2").arg(response.status).arg(error.reason()));
        // The refresh token itself is refused, so the grant goes and later calls fail in
        // canRefresh() without a request. Other refusals keep the grant, so a later call can try
        // again.
        if (error.reason() == QLatin1String("invalid_grant")) {
            forget();
            throw AuthError(QStringLiteral("Google access has expired. Sign in with Google again."),
                            QStringLiteral("Η πρόσβαση στη Google έληξε. Συνδέσου ξανά με τη Google."));
        }
        throw StateError(QStringLiteral("Google token refresh failed (%1).").arg(response.status),
                         QStringLiteral("Η ανανέωση της πρόσβασης στη Google απέτυχε (%1).").arg(response.status));
    }
    const JsonValue answer = JsonValue::parse(response.body);
    // Checked before anything is changed: an answer without a usable token leaves the expiry, the
    // grant and the store as they were.
    const JsonValue accessToken = answer.isObject() ? answer.value(QStringLiteral("access_token")) : JsonValue();
    if (!accessToken.isString() || accessToken.toString().isEmpty())
        throw StateError(QStringLiteral("Missing Google access token."),
                         QStringLiteral("Λείπει το διακριτικό πρόσβασης της Google."));
    const JsonValue expiresIn = answer.value(QStringLiteral("expires_in"));
    // An expires_in of 3600 received at 10:00 gives an expiry of 11:00, so isDue() turns true at
    // 10:59. A missing or non-integer value makes the expiry unknown.
    m_expiry = expiresIn.isInteger() ? Clock::instance().nowUtc().addSecs(expiresIn.toInt()) : QDateTime();
    // The answer may carry a new refresh token, which then replaces the old one for the next
    // refresh; without one the old token stays in use.
    const JsonValue rotated = answer.value(QStringLiteral("refresh_token"));
    if (rotated.isString() && !rotated.toString().isEmpty())
        m_grant->refreshToken = rotated.toString();
    store.setAccessToken(accessToken.toString());
}

} // namespace pelorin
