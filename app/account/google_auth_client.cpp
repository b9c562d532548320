/*
 * Sends requests with the session's authorization header and keeps that header current. Before
 * each send renewHeaders adopts a newer stored token or refreshes a due one; after a 401 it is
 * called again with force, and the request is repeated only if the header really changed. A client
 * built directly from headers has no bound account, so its headers stay as given.
 */
#include "app/account/google_auth_client.h"

#include "app/account/google_session.h"
#include "app/account/google_token_refresher.h"
#include "app/account/web_auth_token_store.h"
#include "app/core/errors.h"

namespace pelorin {

namespace {

const QString kAuthorizationHeader = QStringLiteral("Authorization");
const QString kBearerPrefix = QStringLiteral("Bearer ");

// The session still gives headers, and for the account the client was made for.
bool sessionStillFor(const std::optional<QString>& account)
{
    return GoogleSession::instance().headers() && WebAuthTokenStore::instance().email() == account;
}

} // namespace

GoogleAuthClient::GoogleAuthClient(HttpHeaders headers, HttpClient& inner)
    : m_headers(std::move(headers)), m_inner(&inner)
{
}

std::optional<GoogleAuthClient> GoogleAuthClient::forSession(HttpClient& inner)
{
    const std::optional<HttpHeaders> headers = GoogleSession::instance().headers();
    if (!headers)
        return std::nullopt;
    GoogleAuthClient client(*headers, inner);
    client.m_account = WebAuthTokenStore::instance().email();
    return client;
}

QCoro::Task<bool> GoogleAuthClient::renewHeaders(bool force)
{
    if (!m_account)
        co_return false;
    const WebAuthTokenStore& store = WebAuthTokenStore::instance();
    if (!sessionStillFor(m_account))
        co_return false;
    const QString used = m_headers.value(kAuthorizationHeader);
    GoogleTokenRefresher& refresher = GoogleTokenRefresher::instance();
    // Refreshes only while the store still holds the token this client used. If it was already
    // replaced elsewhere, the newer one is simply adopted below.
    if (kBearerPrefix + store.accessToken().value_or(QString()) == used && (force || refresher.isDue())) {
        if (!refresher.canRefresh())
            co_return false;
        co_await refresher.refresh(used.mid(kBearerPrefix.size()));
        // The user can change during the refresh, so the account is checked again before a token
        // is taken over.
        if (!sessionStillFor(m_account))
            co_return false;
    }
    // The headers can be dereferenced because sessionStillFor has just confirmed them, with no
    // suspension in between.
    const QString current = GoogleSession::instance().headers()->value(kAuthorizationHeader);
    // False for an unchanged token makes send() return the 401 instead of repeating a request with
    // the same header.
    if (current == used)
        co_return false;
    m_headers.insert(kAuthorizationHeader, current);
    co_return true;
}

QCoro::Task<HttpResponse> GoogleAuthClient::send(HttpRequest request)
{
    if (m_closed)
        throw StateError(QStringLiteral("The Google client is closed."),
                         QStringLiteral("Η σύνδεση με τη Google έχει κλείσει."));
    co_await renewHeaders(false);
    // The first attempt is moved away, so the original is kept for a possible second one.
    HttpRequest first = request;
    for (auto it = m_headers.cbegin(); it != m_headers.cend(); ++it)
        first.headers.insert(it.key(), it.value());
    HttpResponse response = co_await m_inner->send(std::move(first));
    if (response.status != 401 || !(co_await renewHeaders(true)))
        co_return response;
    for (auto it = m_headers.cbegin(); it != m_headers.cend(); ++it)
        request.headers.insert(it.key(), it.value());
    co_return co_await m_inner->send(std::move(request));
}

} // namespace pelorin
